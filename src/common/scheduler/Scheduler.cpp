/*
 * Holds what the schedulers have in common: the recording setters of tasks and triggers, the
 * one-by-one batch passes, and the choice of the agent. Each setter calls the task's note before
 * it stores its value, so a note that throws leaves the field as it was. The batch passes are
 * built on the virtual single-task calls and turn each Error into an entry of the returned list.
 */
#include "common/scheduler/Scheduler.h"
#include "common/Seams.h"

#include "common/scheduler/AtScheduler.h"

namespace scheduler {

void Trigger::setBeginDate(const QDate& day)
{
    m_owner->note("BeginDate(" + day.toString("yyyy-MM-dd") + ")");
    m_day = day;
}

void Trigger::setStartTime(const QTime& time)
{
    m_owner->note("StartTime(" + time.toString("HH:mm:ss") + ")");
    m_time = time;
}

void Trigger::setTriggerType(qint32 type)
{
    m_owner->note("TriggerType(" + QString::number(type) + ")");
    m_type = type;
}

Trigger& TriggerList::Add()
{
    m_owner->note("Triggers.Add");
    // A deque keeps references to its elements valid when it grows at the end, so a Trigger& from
    // an earlier Add can still be used.
    m_items.push_back(Trigger(m_owner));
    return m_items.back();
}

Task::Task(const QString& name) : m_name(name) {}
Task::~Task() = default;

void Task::setProgram(const QString& path)
{
    note("Program(" + path + ")");
    m_program = path;
}

void Task::setFlags(qint32 flags)
{
    note("Flags(" + QString::number(flags) + ")");
    m_flags = flags;
}

void Task::SetAccount(const QString& account, const QString& password)
{
    note("SetAccount(" + account + "," + password + ")");
    m_account = account;
}

std::vector<DeleteFailure> ReminderScheduler::DeleteTasks(const QStringList& names)
{
    std::vector<DeleteFailure> failures;
    for (const QString& name : names) {
        try {
            Refresh();
            DeleteTask(name);
            Refresh();
        } catch (const NoSuchTask& e) {
            // NoSuchTask derives from Error, so its handler must stand first or the flag would
            // never be true.
            failures.push_back({name, e.description(), true});
        } catch (const Error& e) {
            failures.push_back({name, e.description(), false});
        }
    }
    return failures;
}

void fillTask(Task& task, const TaskSpec& spec)
{
    task.setProgram(spec.program);
    task.setFlags(kTaskFlags);
    Trigger& trigger = task.Triggers().Add();
    trigger.setBeginDate(spec.day);
    // 10:00:45 is set, and noted, as 10:00:00.
    trigger.setStartTime(QTime(spec.time.hour(), spec.time.minute()));
    trigger.setTriggerType(kTriggerOnce);
    if (spec.setAccount)
        task.SetAccount(spec.account, QString());
}

std::vector<MakeFailure> ReminderScheduler::MakeTasks(const std::vector<TaskSpec>& specs)
{
    std::vector<MakeFailure> failures;
    for (const TaskSpec& spec : specs) {
        try {
            Refresh();
            std::unique_ptr<Task> task = CreateTask(spec.name);
            fillTask(*task, spec);
            task->Commit(0);
        } catch (const Error& e) {
            failures.push_back({spec.name, e.description()});
        }
    }
    return failures;
}

namespace {
SchedulerFactory& factory()
{
    // A static inside the function is built on first use, so the factory may be set from another
    // file's static initialisation. The second static registers the reset with Seams just once.
    static SchedulerFactory f;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { f = nullptr; });
    return f;
}
} // namespace

std::unique_ptr<ReminderScheduler> CreateReminderScheduler()
{
    if (factory())
        return factory()();
    return std::make_unique<AtScheduler>();
}

SchedulerFactory setSchedulerFactory(SchedulerFactory f)
{
    SchedulerFactory old = std::move(factory());
    factory() = std::move(f);
    // Empty when the at layer was in force; handing it back to this function restores that layer.
    return old;
}

} // namespace scheduler
