#pragma once
#include "common/db/Connection.h"
#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/Scheduler.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The reminder of a meeting as its writers change it: the meetings screen, the reminder
// program's further reminder, and the whole-database operations through the agreement.
// The database leads: the Reminders rows and the meeting's flag are written in the
// writer's transaction, and the jobs change only after it has committed. A program killed
// between the two leaves rows whose jobs the next start's agreement puts right.
namespace reminders {

// Shows a message: the postponement's, once per minute added.
using Announce = std::function<void(const QString&)>;

class MeetingReminders {
public:
    MeetingReminders(db::Connection& cn, scheduler::ReminderScheduler& agent, bool setAccount);

    // In the writer's open transaction, before it writes the meeting row: removes the rows
    // of `name` and of `previous` (a rename; empty otherwise) and, with a wish, runs the
    // postponement and writes the row of `name`. Returns the slot the meeting row is to
    // hold with Reminder = True; none means Reminder = False. Throws db::Error.
    std::optional<Slot> writeRows(const QString& name, const QString& previous, const std::optional<Slot>& wish,
                                  const Announce& announce);
    // In the writer's open transaction, before it deletes the meeting row. Throws db::Error.
    void dropRows(const QString& name);

    // After the commit: the jobs of the rows removed go, the job of the row written is made.
    // When that job cannot be made, its row and the meeting's flag are taken back in a
    // transaction of their own and the scheduler's description comes back: the meeting
    // stays saved without its reminder. A job that cannot be deleted is left to the next
    // agreement. Throws db::Error from the taking back only.
    QString follow();
    // After a rollback: no job was touched, so nothing follows.
    void forget();

private:
    db::Connection& m_cn;
    scheduler::ReminderScheduler& m_agent;
    bool m_setAccount;
    QStringList m_removed;
    std::optional<std::pair<QString, Slot>> m_made;
};

// Deletes the task of a name whose row is gone; a task that cannot be deleted is passed over.
void deleteTaskPassingOver(scheduler::ReminderScheduler& agent, const QString& name);

// The reminder program's further reminder, in a transaction of its own: the rows as
// writeRows does them, the meeting's Reminder (with RemDate and RemHour when set) by its
// stored name, then the jobs. Without a meeting of that name nothing is written.
struct ReminderSet {
    bool found = false;
    std::optional<Slot> slot; // the reminder made, after the postponement
    QString failure;          // the job could not be made: the meeting keeps no reminder
};
// Throws db::Error.
ReminderSet setMeetingReminder(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name,
                               const std::optional<Slot>& wish, const Announce& announce, bool setAccount);

// The agreement of the scheduler with the database: every Reminders row has one task at
// its moment, whose job waits while that moment is ahead, and every task, job or record of
// this data folder that no row asks for goes. Cheap when they agree already: one read of
// the rows and of the records, one atq.
struct Agreement {
    QStringList made;                  // rows whose task had to be made (again)
    int removed = 0;                   // tasks, jobs and records that no row asked for
    std::vector<TaskFailure> failures; // rows whose task could not be made
    bool repaired() const { return !made.isEmpty() || removed > 0 || !failures.empty(); }
};
// Throws db::Error; a scheduler that cannot be read is one failure without a name.
Agreement agree(db::Connection& cn, scheduler::ReminderScheduler& agent, bool setAccount);

// What the start says of its agreement: empty when nothing was repaired.
struct AgreementNote {
    QString text;
    bool warning = false; // a task could not be made
};
AgreementNote agreementNote(const Agreement& agreement);

// The agreement at a program's start, with an agent of its own; a failure to read the
// rows is in the note too, so it never throws.
AgreementNote agreeAtStart(db::Connection& cn, bool setAccount);

} // namespace reminders
