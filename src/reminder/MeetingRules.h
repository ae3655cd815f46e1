#pragma once
#include "common/db/Connection.h"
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
inline const QString kEmptyTable = QStringLiteral("הטבלה ריקה");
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
struct Due {
    qint64 rowid = 0;
    QString name;
    QVariant date, hour;
};
struct Purge {
    std::optional<Due> due;
    int dropped = 0;
};
// Throws db::Error; a task that cannot be deleted is passed over.
Purge purge(db::Connection& cn, scheduler::ReminderScheduler& agent, const QDateTime& now);

// Consumes one reminder as it was read: its row and its meeting's flag in one
// transaction, then its task. A row that is no longer there as read (another instance
// consumed it) counts as consumed and nothing more is touched. Throws db::Error.
void consume(db::Connection& cn, scheduler::ReminderScheduler& agent, const Due& reminder);

// The further reminder for the meeting of that stored name. With `wanted` the pickers'
// day and minute go through the one-minute postponement (announce shows its message)
// and become a job; without, the meeting's flag goes false. The earlier further
// reminder of the name goes first. Returns the text to warn with, or empty on success;
// a failure leaves no row without its task and no flag without its row.
QString setFurtherReminder(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name,
                           bool wanted, const QDate& day, const QTime& time,
                           const std::function<void(const QString&)>& announce);

} // namespace reminder
