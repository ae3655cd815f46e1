/*
 * Replaces or empties the whole database and then brings the scheduler's tasks into line with the
 * rows that remain. Both operations pass through reopenAround, which has the planner reopen the
 * database with an optional copy step, and then through makeTasks, which runs the agreement on the
 * reopened connection. Errors are shown through Voice along the way, and the Outcome tells the
 * caller how it ended: Done, Failed with the program still usable, or Ended when the database
 * could not be opened again.
 */
#include "common/reminders/WholeDatabase.h"

#include "common/app/Planner.h"
#include "common/db/DatabaseCopy.h"
#include "common/db/Transaction.h"
#include "common/reminders/MeetingReminders.h"
#include "common/reminders/ReminderJobs.h"

#include <QStringList>

namespace reminders {

// Without a family function the text is empty, and accountWanted answers true to that.
bool Voice::setAccount() const { return accountWanted(family ? family() : QString()); }

bool reopenAfterFailure(app::Planner& planner, bool activate)
{
    try {
        planner.reopen(app::ReopenCopy::None, {}, activate);
        return true;
    } catch (const db::Error&) {
        // The planner is Failed: its routine warns, naming the file, and ends the program.
        return false;
    }
}

Outcome reopenAround(app::Planner& planner, const std::function<QString()>& copy, bool activate,
                     const Voice& voice)
{
    // Tells a copy error, already shown by run, from an error of the reopening itself, so that the
    // user gets one warning for one failure.
    bool reported = false;
    auto run = [&] {
        const QString error = copy ? copy() : QString();
        if (!error.isEmpty()) {
            voice.warn(error);
            reported = true;
        }
        return error;
    };
    try {
        planner.reopen(app::ReopenCopy::Custom, run, activate);
    } catch (const db::Error& e) {
        // The copy failed and the reopening did too, so no further attempt is made. Without a
        // reported copy error the database is tried once more, this time with no copy.
        if (reported)
            return Outcome::Ended;
        voice.warn(e.description());
        return reopenAfterFailure(planner, activate) ? Outcome::Failed : Outcome::Ended;
    }
    // The planner can reopen successfully after a failed copy; the operation as a whole still
    // counts as failed.
    return reported ? Outcome::Failed : Outcome::Done;
}

namespace {

std::vector<TaskFailure> makeTasks(app::Planner& planner, scheduler::ReminderScheduler& agent, bool setAccount)
{
    try {
        return agree(planner.connection(), agent, setAccount).failures;
    } catch (const db::Error& e) {
        // A database error becomes a failure without a name, so callers handle it like a task that
        // could not be made.
        return {{QString(), e.description()}};
    }
}

QStringList failureNames(const std::vector<TaskFailure>& failures)
{
    QStringList names;
    for (const TaskFailure& f : failures)
        names << (f.name.isEmpty() ? f.description : f.name);
    return names;
}

// The recovery pass: open again and agree once more. Reports once what is still missing.
// False when the program is ending.
bool recover(app::Planner& planner, scheduler::ReminderScheduler& agent, bool setAccount, bool activate,
             bool replaced, const Voice& voice)
{
    if (!reopenAfterFailure(planner, activate))
        return false;
    const std::vector<TaskFailure> failures = makeTasks(planner, agent, setAccount);
    if (!failures.empty())
        voice.warn(tasksMissingText(replaced, failureNames(failures)));
    return true;
}

} // namespace

QString tasksMissingText(bool replaced, const QStringList& meetings)
{
    // A long list is cut, so the box stays on the screen.
    constexpr int kShown = 20;
    QStringList shown = meetings.mid(0, kShown);
    // With 25 meetings, 20 are named and the last entry carries the number 5.
    if (meetings.size() > kShown)
        shown << QStringLiteral("ועוד %1").arg(meetings.size() - kShown);
    const QString head = replaced ? QStringLiteral("בסיס הנתונים הוחלף")
                                  : QStringLiteral("בסיס הנתונים הנוכחי נשאר במקומו");
    return head + QStringLiteral(", אך לתזכורות של הפגישות האלה לא נקבעה משימה: ") + shown.join(", ");
}

Outcome replaceDatabase(app::Planner& planner, const Replacement& replacement, const Voice& voice)
{
    // A source that would fail the copy is refused while the tasks are still all there.
    const QString refused = replacement.check ? replacement.check() : QString();
    if (!refused.isEmpty()) {
        voice.warn(refused);
        return Outcome::Failed;
    }
    // Created before the database is touched, so an exception here leaves the file and the tasks
    // as they were.
    const std::unique_ptr<scheduler::ReminderScheduler> agent = scheduler::CreateReminderScheduler();

    // Set by the copy step during the reopening and used later to choose the wording. It stays
    // true when the copy worked but opening afterwards failed, a case in which reopened is not
    // Done.
    bool copied = false;
    auto copy = [&] {
        const QString error = replacement.copy ? replacement.copy() : QString();
        copied = error.isEmpty();
        return error;
    };
    const Outcome reopened = reopenAround(planner, copy, replacement.activate, voice);
    if (reopened == Outcome::Ended)
        return Outcome::Ended;

    const bool setAccount = voice.setAccount();
    const std::vector<TaskFailure> failures = makeTasks(planner, *agent, setAccount);
    if (failures.empty())
        return reopened;
    if (reopened == Outcome::Failed) {
        // This pass was already the recovery of a reported failure.
        voice.warn(tasksMissingText(copied, failureNames(failures)));
        return Outcome::Failed;
    }
    voice.warn(failures.front().description);
    // Even when the second pass makes every task the result is Failed, because a warning has
    // already been shown.
    return recover(planner, *agent, setAccount, replacement.activate, copied, voice) ? Outcome::Failed
                                                                                      : Outcome::Ended;
}

QString checkSource(const QString& source, const QString& live)
{
    // Asked first, so the live file given as its own source gets its own message and does not
    // reach checkProgramDatabase.
    if (db::sameFile(source, live))
        return db::sameFileText(live);
    return db::checkProgramDatabase(source, true);
}

const std::vector<QString>& emptiedTables()
{
    // These names are joined into the SQL text between double quotes, not bound as values, so they
    // must stay plain constants.
    static const std::vector<QString> tables = {"Guests", "Types", "Meetings", "Expenses", "Reminders"};
    return tables;
}

Outcome emptyDatabase(app::Planner& planner, const Voice& voice)
{
    try {
        db::Connection& cn = planner.connection();
        // One transaction covers all the tables: an error at any of them leaves the block without
        // a commit, and the rows deleted so far come back.
        db::Transaction transaction(cn);
        for (const QString& table : emptiedTables())
            cn.Execute("DELETE FROM \"" + table + "\"");
        transaction.commit();
    } catch (const db::Error& e) {
        // Rolled back before any task was touched: rows and tasks are as they were.
        voice.warn(e.description());
        return reopenAfterFailure(planner, false) ? Outcome::Failed : Outcome::Ended;
    }
    const Outcome reopened = reopenAround(planner, {}, false, voice);
    if (reopened == Outcome::Ended)
        return reopened;
    // No row is left, so every task of the data folder goes.
    const std::unique_ptr<scheduler::ReminderScheduler> agent = scheduler::CreateReminderScheduler();
    const std::vector<TaskFailure> failures = makeTasks(planner, *agent, voice.setAccount());
    // The tables are already empty for good at this point; Failed here speaks of the tasks, and
    // UpdateNumbers is not reached.
    if (!failures.empty()) {
        voice.warn(failures.front().description);
        return Outcome::Failed;
    }
    if (reopened == Outcome::Done)
        planner.UpdateNumbers();
    return reopened;
}

} // namespace reminders
