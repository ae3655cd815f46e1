/*
 * Makes and deletes the scheduler tasks that belong to Reminders rows, for one name or for the
 * whole table. Tasks are built through reminderTask, so program, minute and account are settled in
 * one place. Creating a job makes the task before the row, and deleting one removes the row before
 * the task, so a failing second step leaves at worst a task without a row. Postpone only reads the
 * table and picks a free minute; writing the row is left to its caller.
 */
#include "common/reminders/ReminderJobs.h"

#include <QCoreApplication>

namespace reminders {

using scheduler::dayText;
using scheduler::minuteText;

QString meetingProgram()
{
    // A variable that is set but empty counts as not set.
    const QString override = qEnvironmentVariable("VAZAROZ_MEETING_PROGRAM");
    if (!override.isEmpty())
        return override;
    return QCoreApplication::applicationDirPath() + "/Meeting";
}

// Any other text gives true, the empty one included.
bool accountWanted(const QString& windowsVersion) { return windowsVersion != QStringLiteral("Windows 95/98"); }

bool DeleteReminderJob(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name)
{
    // Without a row the scheduler is not touched at all, even if it holds a task of that name.
    if (cn.Execute("DELETE FROM Reminders WHERE \"Name\" = ?", {name}) == 0)
        return false;
    try {
        agent.Refresh();
        agent.DeleteTask(name);
        agent.Refresh();
    } catch (const scheduler::Error&) {
        // Removed by hand, or gone with its job: the row is gone already.
    }
    return true;
}

Slot Postpone(db::Connection& cn, const QDate& day, const QTime& time,
              const std::function<void(const QString&)>& announce)
{
    // Dropping the seconds also matters for the comparison with 23:59 below, which 23:59:30 would
    // miss.
    Slot s{day, QTime(time.hour(), time.minute())};
    const std::vector<db::Row> rows = cn.Rows("SELECT \"Date\", \"Hour\" FROM Reminders ORDER BY \"Date\", \"Hour\"");
    size_t i = 0;
    // The index never moves back, which is enough because the rows are sorted by day and minute.
    // With rows at 10:00, 10:01 and 10:03 of the day, a wish for 10:00 moves to 10:01, then to
    // 10:02, where no row matches, and announce is called twice.
    while (i < rows.size()) {
        const QString minute = minuteText(s.time);
        while (i < rows.size()) {
            // A row whose hour cannot be read matches no minute and is passed over.
            const auto h = scheduler::parseMinute(rows[i][1]);
            if (h && minuteText(*h) == minute)
                break;
            ++i;
        }
        if (i == rows.size())
            break;
        const auto d = scheduler::parseDay(rows[i][0]);
        if (d && *d == s.day) {
            if (announce)
                announce(kPostponed);
            // QTime::addSecs wraps at midnight without touching the date, so the day has to be
            // advanced by hand.
            if (s.time == QTime(23, 59)) {
                s.day = s.day.addDays(1);
                s.time = QTime(0, 0);
            } else {
                s.time = s.time.addSecs(60);
            }
        } else {
            // The same minute on another day is no clash. The step forward is needed because the
            // wanted minute is unchanged and the search would stop at this row forever.
            ++i;
        }
    }
    return s;
}

scheduler::TaskSpec reminderTask(const QString& name, const QDate& day, const QTime& time, bool setAccount)
{
    return {name, meetingProgram(), day, QTime(time.hour(), time.minute()), setAccount,
            qEnvironmentVariable("USERNAME")};
}

void CreateReminderTask(scheduler::ReminderScheduler& agent, const QString& name, const QDate& day,
                        const QTime& time, bool setAccount)
{
    agent.Refresh();
    std::unique_ptr<scheduler::Task> task = agent.CreateTask(name);
    scheduler::fillTask(*task, reminderTask(name, day, time, setAccount));
    task->Commit(0);
}

void CreateReminderJob(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name,
                       const QDate& day, const QTime& time, bool setAccount)
{
    CreateReminderTask(agent, name, day, time, setAccount);
    try {
        cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)",
                   {name, dayText(day), minuteText(time)});
    } catch (...) {
        // The inner catch swallows a scheduler error from the clean-up, so the bare throw passes
        // on the error that stopped the insert.
        try {
            agent.Refresh();
            agent.DeleteTask(name);
            agent.Refresh();
        } catch (const scheduler::Error&) {
        }
        throw;
    }
}

void DeleteAllReminderTasks(db::Connection& cn, scheduler::ReminderScheduler& agent)
{
    const std::vector<db::Row> rows = cn.Rows("SELECT \"Name\" FROM Reminders ORDER BY \"Date\", \"Hour\"");
    QStringList names;
    for (const db::Row& row : rows)
        names << row[0].toString();
    // Failures are passed over: a task removed by hand, or gone with its job, needs nothing.
    agent.DeleteTasks(names);
}

std::vector<TaskFailure> CreateAllReminderTasks(db::Connection& cn, scheduler::ReminderScheduler& agent,
                                                bool setAccount)
{
    std::vector<TaskFailure> failures;
    const std::vector<db::Row> rows =
        cn.Rows("SELECT \"Name\", \"Date\", \"Hour\" FROM Reminders ORDER BY \"Date\", \"Hour\"");
    for (const db::Row& row : rows) {
        const QString name = row[0].toString();
        const auto day = scheduler::parseDay(row[1]);
        const auto time = scheduler::parseMinute(row[2]);
        if (!day || !time) {
            failures.push_back({name, "לא ניתן לקרוא את היום או השעה של התזכורת"});
            continue;
        }
        // The try is inside the loop, so one refused task does not keep the later rows from
        // getting theirs.
        try {
            CreateReminderTask(agent, name, *day, *time, setAccount);
        } catch (const scheduler::Error& e) {
            failures.push_back({name, e.description()});
        }
    }
    return failures;
}

} // namespace reminders
