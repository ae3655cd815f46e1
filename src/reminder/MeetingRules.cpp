#include "reminder/MeetingRules.h"

#include "common/reminders/MeetingReminders.h"

#include "common/db/Transaction.h"
#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"
#include "common/scheduler/Moment.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace reminder {
namespace {

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Deletes the row as read; true when it was still there. Inside the caller's transaction.
bool deleteRowAsRead(db::Connection& cn, const Due& r)
{
    // IS rather than = lets a null name, date or hour match itself. Comparing the values as well
    // as the rowid spares a row that was changed since it was read.
    return cn.Execute("DELETE FROM Reminders WHERE rowid = ? AND \"Name\" IS ? AND \"Date\" IS ? AND \"Hour\" IS ?",
                      {r.rowid, r.name, r.date, r.hour})
           == 1;
}

// No two zones' clocks differ by more (UTC-12 to UTC+14): a reminder past by longer has
// no job still to run however the zone moved.
constexpr qint64 kWidestZoneGap = 26 * 3600;

// Whether the at layer holds a job for the name whose instant is still to come.
bool jobStillToRun(const QString& name, const QDateTime& now)
{
    const std::optional<scheduler::AtScheduler::Record> r = scheduler::AtScheduler::record(name);
    return r && r->job && r->moment.isValid() && r->moment > now;
}

void clearFlag(db::Connection& cn, const QString& name)
{
    cn.Execute("UPDATE Meetings SET \"Reminder\" = 0 WHERE \"Name\" = ?", {name});
}

} // namespace

std::optional<MeetingRow> findMeeting(db::Connection& cn, const QString& name)
{
    const std::vector<db::Row> rows =
        cn.Rows("SELECT \"Name\", \"Type\", \"Address\", \"Phone1\", \"Phone2\", \"Details\", \"Date\", \"Hour\", "
                "\"Accomplished\" FROM Meetings WHERE \"Name\" = ? LIMIT 1",
                {name});
    // An empty result is how callers learn that the meeting was renamed or deleted. The indexes
    // below follow the column order of the SELECT.
    if (rows.empty())
        return std::nullopt;
    const db::Row& r = rows.front();
    MeetingRow m;
    m.name = textOf(r[0]);
    m.type = textOf(r[1]);
    m.address = textOf(r[2]);
    m.phone1 = textOf(r[3]);
    m.phone2 = textOf(r[4]);
    m.details = textOf(r[5]);
    m.date = scheduler::parseDay(r[6]);
    m.hour = scheduler::parseMinute(r[7]);
    m.accomplished = r[8];
    return m;
}

QString timeLine(const std::optional<QDate>& date, const std::optional<QTime>& hour)
{
    if (!date || !hour)
        return QString();
    const QLocale hebrew(QLocale::Hebrew);
    return "ב" + hebrew.dayName(date->dayOfWeek(), QLocale::LongFormat) + ", " + scheduler::shownDay(*date)
           + ", בשעה " + scheduler::shownMinute(*hour);
}

Purge purge(db::Connection& cn, scheduler::ReminderScheduler& agent, const QDateTime& now,
            const std::optional<scheduler::JobMinute>& own)
{
    const std::vector<db::Row> rows =
        cn.Rows("SELECT rowid, \"Name\", \"Date\", \"Hour\" FROM Reminders ORDER BY \"Date\", \"Hour\"");
    std::vector<Due> stale;
    std::vector<std::pair<QDateTime, Due>> remaining;
    Purge result;
    for (const db::Row& row : rows) {
        Due r{row[0].toLongLong(), textOf(row[1]), row[2], row[3]};
        const auto day = scheduler::parseDay(r.date);
        const auto minute = scheduler::parseMinute(r.hour);
        const std::optional<QDateTime> moment =
            day && minute ? std::optional(scheduler::reminderMoment(*day, *minute)) : std::nullopt;
        const bool isOwn = own && moment && *day == own->day && *minute == own->time;
        if (isOwn && *moment > now) {
            result.ownAhead = r;
            remaining.emplace_back(*moment, r);
        } else if (isOwn) {
            // Its own job started us: shown however late the job ran.
            remaining.emplace_back(*moment, r);
        } else if (!moment || moment->secsTo(now) > 60) {
            // Past by the wall clock but its job still to run (the zone moved east since it
            // was made): left for that job to show.
            if (!(moment && moment->secsTo(now) < kWidestZoneGap && jobStillToRun(r.name, now)))
                stale.push_back(r);
        } else {
            remaining.emplace_back(*moment, r);
        }
    }

    if (!stale.empty()) {
        // One transaction for all the rows and flags; the tasks after it has committed,
        // in one pass of the scheduler, so a failed write leaves every reminder whole.
        QStringList gone;
        db::Transaction t(cn);
        for (const Due& r : stale) {
            if (deleteRowAsRead(cn, r)) {
                clearFlag(cn, r.name);
                gone << r.name;
            }
        }
        t.commit();
        if (!gone.isEmpty()) {
            try {
                agent.DeleteTasks(gone); // its failures are tasks gone by hand or with their job
            } catch (const scheduler::Error&) {
            }
        }
        result.dropped = int(gone.size());
    }

    // The earliest by its moment, so a stored hour without its leading zero sorts right too.
    std::stable_sort(remaining.begin(), remaining.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!remaining.empty() && remaining.front().first <= now)
        result.due = remaining.front().second;
    return result;
}

bool consume(db::Connection& cn, scheduler::ReminderScheduler& agent, const Due& reminder)
{
    // The row's delete decides between instances that read it at once: the write lock is
    // taken at the transaction's start, and only the one whose delete finds the row wins.
    db::Transaction t(cn);
    const bool wasThere = deleteRowAsRead(cn, reminder);
    if (wasThere)
        clearFlag(cn, reminder.name);
    t.commit();
    if (wasThere)
        reminders::deleteTaskPassingOver(agent, reminder.name);
    return wasThere;
}

Take takeDue(db::Connection& cn, scheduler::ReminderScheduler& agent, const QDateTime& now,
             const std::optional<scheduler::JobMinute>& own)
{
    Take take;
    std::optional<Due> ownAhead;
    // Each lost race means another instance consumed a row, so the rows run out; the bound
    // is for a row that reads back other than as stored.
    for (int round = 0; round < 100; ++round) {
        const Purge p = purge(cn, agent, now, own);
        if (p.ownAhead)
            ownAhead = p.ownAhead;
        if (!p.due)
            break;
        try {
            if (!consume(cn, agent, *p.due))
                continue;
            take.consumed = true;
        } catch (const db::Error& e) {
            // Shown all the same; its row stays and a later start drops it as stale.
            take.failure = userText(e);
        }
        take.due = p.due;
        break;
    }
    if (ownAhead && !(take.due && take.due->rowid == ownAhead->rowid)) {
        // Its job ran early for its minute here: made again in the zone now in force,
        // unless the main program has replaced or removed the reminder meanwhile.
        try {
            if (cn.Rows("SELECT 1 FROM Reminders WHERE rowid = ? AND \"Name\" IS ? AND \"Date\" IS ? AND \"Hour\" IS ?",
                        {ownAhead->rowid, ownAhead->name, ownAhead->date, ownAhead->hour})
                    .empty())
                return take;
        } catch (const db::Error& e) {
            if (take.failure.isEmpty())
                take.failure = userText(e);
            return take;
        }
        try {
            reminders::CreateReminderTask(agent, ownAhead->name, *scheduler::parseDay(ownAhead->date),
                                          *scheduler::parseMinute(ownAhead->hour), true);
        } catch (const scheduler::Error& e) {
            if (take.failure.isEmpty())
                take.failure = userText(e);
        }
    }
    return take;
}

namespace {

bool hasHebrew(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0590 && c.unicode() <= 0x05FF; });
}

bool hasLatinWord(const QString& text)
{
    static const QRegularExpression word("[A-Za-z]{2,}");
    return word.match(text).hasMatch();
}

// The engine's own reasons, by SQLite's primary result code.
QString engineText(int code)
{
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("בסיס הנתונים תפוס בידי תוכנה אחרת, נסו שוב בעוד רגע");
    case 7: // SQLITE_NOMEM
        return QStringLiteral("אין די זיכרון");
    case 8: // SQLITE_READONLY
        return QStringLiteral("אין הרשאה לכתוב בבסיס הנתונים");
    case 10: // SQLITE_IOERR
        return QStringLiteral("שגיאה בקריאה מהדיסק או בכתיבה אליו");
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return QStringLiteral("קובץ בסיס הנתונים פגום");
    case 13: // SQLITE_FULL
        return QStringLiteral("אין מקום פנוי בדיסק");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("לא ניתן לפתוח את קובץ בסיס הנתונים");
    case 19: // SQLITE_CONSTRAINT
        return QStringLiteral("הנתונים אינם עומדים בכללי הטבלה");
    default:
        return code ? QStringLiteral("קוד שגיאה %1").arg(code) : QString();
    }
}

QString hebrewText(const QString& description, int code)
{
    // The foreign detail is the tail after a ": " that holds English words and no Hebrew;
    // a path alone is not one.
    qsizetype cut = -1;
    if (!hasHebrew(description) && hasLatinWord(description)) {
        cut = 0;
    } else {
        for (qsizetype at = description.indexOf(": "); at >= 0; at = description.indexOf(": ", at + 1)) {
            const QString tail = description.mid(at + 2).trimmed();
            const bool pathAlone = tail.startsWith('/') && !tail.contains(' ');
            if (!hasHebrew(tail) && hasLatinWord(tail) && !pathAlone) {
                cut = at;
                break;
            }
        }
    }
    if (cut < 0)
        return description;
    QString head = description.left(cut).trimmed();
    if (head.isEmpty())
        head = QStringLiteral("הפעולה נכשלה");
    const QString detail = engineText(code);
    return detail.isEmpty() ? head : head + ": " + detail;
}

} // namespace

QString userText(const common::Error& e)
{
    const auto* engine = dynamic_cast<const db::Error*>(&e);
    return hebrewText(e.description(), engine ? engine->primaryResultCode() : 0);
}

QString userText(const QString& description) { return hebrewText(description, 0); }

QString setFurtherReminder(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name,
                           bool wanted, const QDate& day, const QTime& time,
                           const std::function<void(const QString&)>& announce)
{
    // The one rule of a meeting's reminder: rows first, in one transaction, then the job.
    std::optional<reminders::Slot> wish;
    if (wanted && day.isValid() && time.isValid())
        wish = reminders::Slot{day, QTime(time.hour(), time.minute())};
    try {
        const reminders::ReminderSet set = reminders::setMeetingReminder(cn, agent, name, wish, announce, true);
        if (!set.found)
            return kMeetingGone;
        return set.failure.isEmpty() ? QString() : userText(set.failure);
    } catch (const db::Error& e) {
        return userText(e);
    }
}

} // namespace reminder
