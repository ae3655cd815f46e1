#pragma once
#include "common/scheduler/Scheduler.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

namespace scheduler {

// The scheduler over at and atd. Each task has a record tasks/<SHA-256 of the name>.job in
// the data folder that holds the name and its at job number (none for a trigger already
// past, since a one-time task in the past never runs). Jobs go into the lowercase queue
// kQueue: at runs an uppercase queue as batch, late. The name never reaches a command
// line, a job script or a file name.
class AtScheduler : public ReminderScheduler {
public:
    static constexpr char kQueue = 'v';

    void Refresh() override {}
    std::unique_ptr<Task> CreateTask(const QString& name) override;
    void DeleteTask(const QString& name) override;
    // The whole pass with one atq and one atrm for all its jobs, not one pair per name.
    std::vector<DeleteFailure> DeleteTasks(const QStringList& names) override;
    // The jobs submitted a few at a time, the records written after, one atrm for the
    // jobs they replace.
    std::vector<MakeFailure> MakeTasks(const std::vector<TaskSpec>& specs) override;
    // From the records of the data folder and one atq.
    std::vector<TaskState> ListTasks() override;
    // Unreadable records, and the jobs of our queue whose script runs in this data folder
    // and that no record holds.
    int RemoveStrays() override;

    struct Record {
        QString name;
        std::optional<int> job; // no job for a trigger already past
        QDateTime moment;       // in UTC
    };
    // The record of a name, when there is one that holds that name.
    static std::optional<Record> record(const QString& name);
    static QString recordPath(const QString& name);

    // The jobs at lists in our queue.
    static QList<int> queuedJobs();
    // The script a job runs for this program, with the environment as it is now and the
    // reminder minute it is made for (jobMinuteText), when given.
    static QString jobScript(const QString& program, const QString& minute = QString());

    // Whether atd runs; tests replace the check (an empty function restores it).
    static bool daemonRunning();
    static void setDaemonCheck(std::function<bool()> check);

    // Submits a job; used by the task's Commit.
    static int submit(const QString& script, const QDateTime& moment);
    // Removes a job of ours if at still lists it.
    static void remove(int job);
};

// Quotes a value for sh so that it stays one word whatever it holds.
QString shellQuote(const QString& value);

} // namespace scheduler
