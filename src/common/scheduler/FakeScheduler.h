#pragma once
#include "common/scheduler/Scheduler.h"

#include <QDateTime>
#include <QStringList>

#include <map>
#include <memory>

namespace scheduler {

// A scheduler that keeps its tasks in memory and records every call, for tests. While an
// instance is installed, CreateReminderScheduler gives agents over it, so every agent a
// screen or a rule makes shares one list of calls and one set of tasks.
class FakeScheduler {
public:
    struct TaskRecord {
        QString program;
        qint32 flags = 0;
        QDate day;
        QTime time;
        qint32 triggerType = 0;
        int triggerCount = 0;
        std::optional<QString> account;
    };

    FakeScheduler();  // installs itself
    ~FakeScheduler(); // puts back what was installed before
    FakeScheduler(const FakeScheduler&) = delete;
    FakeScheduler& operator=(const FakeScheduler&) = delete;

    // The calls so far, oldest first, as "Refresh", "CreateTask(N)", "Program(P)",
    // "Flags(8193)", "Triggers.Add", "BeginDate(2025-03-05)", "StartTime(10:00:00)",
    // "TriggerType(0)", "SetAccount(user,)", "Commit(0)", "DeleteTask(N)".
    const QStringList& calls() const { return m_state->calls; }
    QStringList takeCalls();

    // The next `times` calls whose text starts with `prefix` fail with `description`.
    void failOn(const QString& prefix, const QString& description = "the scheduler refused", int times = 1);

    // The tasks that exist, by name.
    const std::map<QString, TaskRecord>& tasks() const { return m_state->tasks; }
    bool hasTask(const QString& name) const { return m_state->tasks.count(name) != 0; }
    // Puts a task in place without recording a call, or removes one "by hand".
    void addTask(const QString& name, const TaskRecord& record);
    void addTask(const QString& name);
    void removeByHand(const QString& name) { m_state->tasks.erase(name); }
    // Jobs that belong to no task (a crash between a job and its record), until removed.
    void addStrays(int count) { m_state->strays += count; }
    int strays() const { return m_state->strays; }

    struct State {
        QStringList calls;
        std::map<QString, TaskRecord> tasks;
        struct Failure {
            QString prefix;
            QString description;
            int times;
        };
        std::vector<Failure> failures;
        int strays = 0;
        void note(const QString& call); // records, then throws when a failure matches
    };

private:
    std::shared_ptr<State> m_state;
    SchedulerFactory m_previous;
};

} // namespace scheduler
