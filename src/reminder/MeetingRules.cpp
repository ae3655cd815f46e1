/*
 * Keeps three records of a reminder in step: its row in Reminders, the flag on its row in
 * Meetings, and a scheduler task, all tied together by the meeting's name. Clearing out and
 * consuming commit the database changes first and delete the task afterwards, since a task can't
 * be rolled back. Setting a further reminder goes the other way: the task is made first and
 * deleted again if the rows can't be written. Failures to delete a task are swallowed in one
 * shared helper.
 */
#include "reminder/MeetingRules.h"

#include "common/db/Transaction.h"
#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/Moment.h"

#include <QLocale>

#include <algorithm>

namespace reminder {
namespace {

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Only scheduler errors stop here. If the first Refresh throws, the delete isn't tried, and the
// caller carries on either way.
void deleteTaskPassingOver(scheduler::ReminderScheduler& agent, const QString& name)
{
    try {
        agent.Refresh();
        agent.DeleteTask(name);
        agent.Refresh();
    } catch (const scheduler::Error&) {
        // Removed by hand, or its job has run: the row is what counts.
    }
}

// Deletes the row as read; true when it was still there. Inside the caller's transaction.
bool deleteRowAsRead(db::Connection& cn, const Due& r)
{
    // IS rather than = lets a null name, date or hour match itself. Comparing the values as well
    // as the rowid spares a row that was changed since it was read.
    return cn.Execute("DELETE FROM Reminders WHERE rowid = ? AND \"Name\" IS ? AND \"Date\" IS ? AND \"Hour\" IS ?",
                      {r.rowid, r.name, r.date, r.hour})
           == 1;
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
    return "ב" + hebrew.dayName(date->dayOfWeek(), QLocale::LongFormat) + ", " + date->toString("d/M/yy")
           + ", בשעה " + hour->toString("H:mm");
}

Purge purge(db::Connection& cn, scheduler::ReminderScheduler& agent, const QDateTime& now)
{
    const std::vector<db::Row> rows =
        cn.Rows("SELECT rowid, \"Name\", \"Date\", \"Hour\" FROM Reminders ORDER BY \"Date\", \"Hour\"");
    std::vector<Due> stale;
    std::vector<std::pair<QDateTime, Due>> remaining;
    for (const db::Row& row : rows) {
        Due r{row[0].toLongLong(), textOf(row[1]), row[2], row[3]};
        const std::optional<QDateTime> moment = scheduler::reminderMoment(r.date, r.hour);
        // Whole seconds are compared: for a 9:00:00 reminder, 9:01:00 gives 60 and keeps it, while
        // 9:01:01 gives 61 and drops it.
        if (!moment || moment->secsTo(now) > 60)
            stale.push_back(r);
        else
            remaining.emplace_back(*moment, r);
    }

    Purge result;
    if (!stale.empty()) {
        // One transaction for all the rows and flags; the tasks after it has committed,
        // so a failed write leaves every reminder whole.
        std::vector<const Due*> gone;
        // The pointers in gone point into stale, which must not change until the tasks are
        // deleted.
        db::Transaction t(cn);
        for (const Due& r : stale) {
            if (deleteRowAsRead(cn, r)) {
                clearFlag(cn, r.name);
                gone.push_back(&r);
            }
        }
        t.commit();
        for (const Due* r : gone)
            deleteTaskPassingOver(agent, r->name);
        result.dropped = int(gone.size());
    }

    // The earliest by its moment, so a stored hour without its leading zero sorts right too.
    std::stable_sort(remaining.begin(), remaining.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // What is left is at most 60 seconds past or still to come, so only the front needs testing.
    // Just one is returned; a second due reminder keeps its row for a later call.
    if (!remaining.empty() && remaining.front().first <= now)
        result.due = remaining.front().second;
    return result;
}

void consume(db::Connection& cn, scheduler::ReminderScheduler& agent, const Due& reminder)
{
    db::Transaction t(cn);
    // When the row no longer matches, the flag and task are left alone, as they may belong to a
    // newer reminder of the same name.
    const bool wasThere = deleteRowAsRead(cn, reminder);
    if (wasThere)
        clearFlag(cn, reminder.name);
    t.commit();
    if (wasThere)
        deleteTaskPassingOver(agent, reminder.name);
}

QString setFurtherReminder(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name,
                           bool wanted, const QDate& day, const QTime& time,
                           const std::function<void(const QString&)>& announce)
{
    try {
        if (!findMeeting(cn, name))
            return kMeetingGone;
        reminders::DeleteReminderJob(cn, agent, name);
        if (!wanted || !day.isValid() || !time.isValid()) {
            clearFlag(cn, name);
            return QString();
        }
        // Seconds are dropped before postponing, so 9:05:42 goes in as 9:05:00. The slot that
        // comes back, not the picked time, is used for both the task and the rows.
        const reminders::Slot slot = reminders::Postpone(cn, day, QTime(time.hour(), time.minute()), announce);
        try {
            reminders::CreateReminderTask(agent, name, slot.day, slot.time, true);
        } catch (const scheduler::Error& e) {
            clearFlag(cn, name);
            return e.description();
        }
        try {
            // The row and the flag with its date and hour commit together. On a db::Error the
            // transaction has already gone out of scope, uncommitted, when the handler deletes the
            // task.
            db::Transaction t(cn);
            cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)",
                       {name, scheduler::dayText(slot.day), scheduler::minuteText(slot.time)});
            const int changed = cn.Execute(
                "UPDATE Meetings SET \"Reminder\" = -1, \"RemDate\" = ?, \"RemHour\" = ? WHERE \"Name\" = ?",
                {scheduler::dayText(slot.day), scheduler::minuteText(slot.time), name});
            // Zero rows changed means the meeting vanished after the check at the top, so the new
            // task is withdrawn and the inserted row goes with the rollback.
            if (changed != 1) {
                deleteTaskPassingOver(agent, name);
                return kMeetingGone; // the transaction rolls back
            }
            t.commit();
        } catch (const db::Error& e) {
            deleteTaskPassingOver(agent, name);
            return e.description();
        }
        return QString();
    } catch (const db::Error& e) {
        return e.description();
    }
}

} // namespace reminder
