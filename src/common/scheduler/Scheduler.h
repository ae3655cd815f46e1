#pragma once
#include "common/Error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace scheduler {

// Every failure of the task scheduler, with a description the screens show as it is.
class Error : public common::Error {
public:
    using common::Error::Error;
};

// DeleteTask of a name that has no task. Callers that delete tasks pass it over.
class NoSuchTask : public Error {
public:
    using Error::Error;
};

class Task;

// A name that DeleteTasks could not delete, and why.
struct DeleteFailure {
    QString name;
    QString description;
    bool noSuchTask = false; // the name had no task
};

// A task's trigger: one day and time, once.
class Trigger {
public:
    void setBeginDate(const QDate& day);
    void setStartTime(const QTime& time);
    void setTriggerType(qint32 type);
    QDate beginDate() const { return m_day; }
    QTime startTime() const { return m_time; }
    qint32 triggerType() const { return m_type; }

private:
    friend class TriggerList;
    explicit Trigger(Task* owner) : m_owner(owner) {}
    Task* m_owner;
    QDate m_day;
    QTime m_time;
    qint32 m_type = 0;
};

class TriggerList {
public:
    Trigger& Add();
    const std::deque<Trigger>& items() const { return m_items; }

private:
    friend class Task;
    explicit TriggerList(Task* owner) : m_owner(owner) {}
    Task* m_owner;
    std::deque<Trigger> m_items;
};

// A task made by CreateTask: it exists only after Commit.
class Task {
public:
    explicit Task(const QString& name);
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    const QString& name() const { return m_name; }
    void setProgram(const QString& path);
    void setFlags(qint32 flags);
    TriggerList& Triggers() { return m_triggers; }
    void SetAccount(const QString& account, const QString& password);
    // Makes the task exist. Throws Error.
    virtual void Commit(qint32 flags) = 0;

    QString program() const { return m_program; }
    qint32 flags() const { return m_flags; }
    const std::deque<Trigger>& triggers() const { return m_triggers.items(); }
    std::optional<QString> account() const { return m_account; }

protected:
    friend class Trigger;
    friend class TriggerList;
    // Each operation passes through here first; a recording scheduler notes it, and may
    // fail it by throwing.
    virtual void note(const QString& call) { (void)call; }

private:
    QString m_name;
    QString m_program;
    qint32 m_flags = 0;
    TriggerList m_triggers{this};
    std::optional<QString> m_account;
};

// A task as the scheduler holds it.
struct TaskState {
    QString name;
    QDateTime moment;    // when it runs; invalid when that cannot be read
    bool queued = false; // its job waits to run at that moment
};

// A reminder task to make: the calls of a task's making, in one value.
struct TaskSpec {
    QString name;
    QString program;
    QDate day;
    QTime time;
    bool setAccount = true;
    QString account; // with setAccount
};

// A task that could not be made, and why.
struct MakeFailure {
    QString name;
    QString description;
};

// On a task from CreateTask: Program, Flags, one trigger, the account when asked.
void fillTask(Task& task, const TaskSpec& spec);

// The agent: makes and deletes the scheduled tasks, each named after its meeting.
class ReminderScheduler {
public:
    virtual ~ReminderScheduler() = default;
    virtual void Refresh() = 0;
    // A new task of that name; its Commit replaces a task the name has already.
    virtual std::unique_ptr<Task> CreateTask(const QString& name) = 0;
    // Throws NoSuchTask when the name has no task; a job that has run or was removed by
    // hand counts as a task until then and is deleted without an error.
    virtual void DeleteTask(const QString& name) = 0;
    // Deletes the task of every name, as DeleteTask does, and gives back the failures by
    // name; one failure stops no other name. By default one by one, each between two
    // Refresh calls.
    virtual std::vector<DeleteFailure> DeleteTasks(const QStringList& names);
    // Makes every task, as Refresh, CreateTask, fillTask and Commit(0) each, and gives back
    // the failures; one failure stops no other task. By default one after the other.
    virtual std::vector<MakeFailure> MakeTasks(const std::vector<TaskSpec>& specs);
    // Every task this data folder has. Throws Error.
    virtual std::vector<TaskState> ListTasks() = 0;
    // Removes what the scheduler holds for this data folder that belongs to no task (a job
    // whose record was never written, a record that cannot be read); returns how many.
    // Throws Error.
    virtual int RemoveStrays() { return 0; }
};

// The one way to get an agent: the at layer, or what a test has put in place.
std::unique_ptr<ReminderScheduler> CreateReminderScheduler();

using SchedulerFactory = std::function<std::unique_ptr<ReminderScheduler>()>;
// The seam: while set, CreateReminderScheduler calls it. An empty factory restores the
// at layer. Returns the factory it replaced.
SchedulerFactory setSchedulerFactory(SchedulerFactory factory);

// The values every reminder task carries.
constexpr qint32 kTaskFlags = 8193;
constexpr qint32 kTriggerOnce = 0;

} // namespace scheduler
