#pragma once
#include "common/Texts.h"
#include "common/db/Connection.h"
#include "common/scheduler/JobMinute.h"
#include "common/scheduler/Scheduler.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <optional>

// What the reminder program reads and writes, without a window. Every write finds the
// meeting again by its stored name, so a meeting renamed or deleted by the main program
// meanwhile never takes another meeting's flag.
namespace reminder {

// The program's box titles and the texts of its own.
inline const QString kTitle = QStringLiteral("Meeting");
inline const QString kEmptyTable = common::texts::emptyTable();
inline const QString kMeetingGone = QStringLiteral("הפגישה לא נמצאה, ייתכן ששמה שונה או שנמחקה");

// A meeting row as the details view shows it; a day or hour that is empty or cannot be
// read has no value.
struct MeetingRow {
    QString name;
    QString type, address, phone1, phone2, details;
    std::optional<QDate> date;
    std::optional<QTime> hour;
    QVariant accomplished; // null, or a number (0 = false)
};
std::optional<MeetingRow> findMeeting(db::Connection& cn, const QString& name);

// "ביום ראשון, 5/3/25, בשעה 9:05": the weekday in Hebrew whatever the machine's locale.
// Empty when the day or the hour is missing.
QString timeLine(const std::optional<QDate>& date, const std::optional<QTime>& hour);

// The start: drops every reminder more than 60 seconds past (or whose day or time cannot
// be read) with its task and its meeting's flag, then takes the earliest remaining one
// when its moment has come. A reminder still to come keeps its row, task and flag.
// The reminder of `own`, the minute of the job that started the program, is never
// dropped: its moment is read in the time zone now in force, and once come it is due
// however late; still to come (the zone moved west since its job was made), it is
// handed back as ownAhead for its job to be made again. A reminder past by the wall clock
// whose job is still to run (the zone moved east) is left for that job.
struct Due {
    qint64 rowid = 0;
    QString name;
    QVariant date, hour;
};
struct Purge {
    std::optional<Due> due;
    int dropped = 0;
    std::optional<Due> ownAhead;
};
// Throws db::Error; a task that cannot be deleted is passed over. The rows and flags go
// in one transaction, then all the tasks in one pass of the scheduler.
Purge purge(db::Connection& cn, scheduler::ReminderScheduler& agent, const QDateTime& now,
            const std::optional<scheduler::JobMinute>& own = std::nullopt);

// Consumes one reminder as it was read: its row and its meeting's flag in one
// transaction, then its task. Returns whether this call took it: a row that is no longer
// there as read (another instance consumed it) is left alone and nothing more is touched.
// Throws db::Error.
bool consume(db::Connection& cn, scheduler::ReminderScheduler& agent, const Due& reminder);

// The whole start: the purge, then the consumption of the reminder due; when another
// instance took that one first, the purge again, so each instance shows only a reminder
// it consumed itself. The starting job's reminder still to come gets its job again.
struct Take {
    std::optional<Due> due; // the reminder to show
    bool consumed = false;  // false with a due reminder: its consumption failed
    QString failure;        // what to warn of (the consumption, or the job made again)
};
// Throws db::Error when the purge fails.
Take takeDue(db::Connection& cn, scheduler::ReminderScheduler& agent, const QDateTime& now,
             const std::optional<scheduler::JobMinute>& own);

// A failure's description as the user reads it: the engine's or a tool's own English
// detail after the Hebrew text is replaced by a Hebrew one.
QString userText(const common::Error& e);
QString userText(const QString& description);

// The further reminder for the meeting of that stored name. With `wanted` the pickers'
// day and minute go through the one-minute postponement (announce shows its message)
// and become a job; without, the meeting's flag goes false. The earlier further
// reminder of the name goes first. Returns the text to warn with, or empty on success;
// a failure leaves no row without its task and no flag without its row.
QString setFurtherReminder(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name,
                           bool wanted, const QDate& day, const QTime& time,
                           const std::function<void(const QString&)>& announce);

} // namespace reminder
