/*
 * Keeps scheduled tasks in a shared in-memory State and logs calls as text, so a test can check
 * what was asked and make chosen calls fail. The constructor installs a factory; its agents and
 * the tasks they create hold the same State through a shared_ptr, so they stay valid after the
 * fake itself is gone. A logged call is noted before it takes effect, so one that is made to fail
 * leaves the set of tasks unchanged.
 */
#include "common/scheduler/FakeScheduler.h"

#include "common/scheduler/Moment.h"

namespace scheduler {
namespace {

class FakeTask : public Task {
public:
    FakeTask(const QString& name, std::shared_ptr<FakeScheduler::State> state)
        : Task(name), m_state(std::move(state)) {}

    void Commit(qint32 flags) override
    {
        note("Commit(" + QString::number(flags) + ")");
        FakeScheduler::TaskRecord r;
        r.program = program();
        // The parameter hides the method, hence this->. The record keeps the flags set on the
        // task, while Commit's argument goes only into the log.
        r.flags = this->flags();
        r.triggerCount = int(triggers().size());
        // Without a trigger the day and time stay invalid, and ListTasks then reports the task as
        // not queued.
        if (!triggers().empty()) {
            r.day = triggers().front().beginDate();
            r.time = triggers().front().startTime();
            r.triggerType = triggers().front().triggerType();
        }
        r.account = account();
        m_state->tasks[name()] = r;
    }

protected:
    void note(const QString& call) override { m_state->note(call); }

private:
    std::shared_ptr<FakeScheduler::State> m_state;
};

class FakeAgent : public ReminderScheduler {
public:
    explicit FakeAgent(std::shared_ptr<FakeScheduler::State> state) : m_state(std::move(state)) {}
    void Refresh() override { m_state->note("Refresh"); }
    std::unique_ptr<Task> CreateTask(const QString& name) override
    {
        m_state->note("CreateTask(" + name + ")");
        return std::make_unique<FakeTask>(name, m_state);
    }
    void DeleteTask(const QString& name) override
    {
        m_state->note("DeleteTask(" + name + ")");
        if (m_state->tasks.erase(name) == 0)
            throw NoSuchTask(QStringLiteral("המשימה %1 אינה קיימת").arg(name));
    }
    std::vector<TaskState> ListTasks() override
    {
        std::vector<TaskState> out;
        for (const auto& [name, r] : m_state->tasks) {
            const QDateTime moment = r.day.isValid() && r.time.isValid() ? reminderMoment(r.day, r.time) : QDateTime();
            out.push_back({name, moment, moment.isValid()});
        }
        return out;
    }
    int RemoveStrays() override
    {
        const int n = m_state->strays;
        m_state->strays = 0;
        return n;
    }

private:
    std::shared_ptr<FakeScheduler::State> m_state;
};

} // namespace

void FakeScheduler::State::note(const QString& call)
{
    calls << call;
    // Only the first matching entry counts, in the order failOn added them. With times = 2 the
    // first match leaves 1 and the second erases the entry, so the description is copied out
    // before that.
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (call.startsWith(it->prefix)) {
            const QString description = it->description;
            if (--it->times <= 0)
                failures.erase(it);
            throw Error(description);
        }
    }
}

FakeScheduler::FakeScheduler() : m_state(std::make_shared<State>())
{
    auto state = m_state;
    m_previous = setSchedulerFactory([state] { return std::make_unique<FakeAgent>(state); });
}

// Fakes that overlap must end in the reverse order of their making, as each puts back the factory
// it found.
FakeScheduler::~FakeScheduler() { setSchedulerFactory(std::move(m_previous)); }

QStringList FakeScheduler::takeCalls()
{
    QStringList out;
    out.swap(m_state->calls);
    return out;
}

void FakeScheduler::failOn(const QString& prefix, const QString& description, int times)
{
    m_state->failures.push_back({prefix, description, times});
}

void FakeScheduler::addTask(const QString& name, const TaskRecord& record) { m_state->tasks[name] = record; }
void FakeScheduler::addTask(const QString& name) { m_state->tasks[name] = TaskRecord(); }

} // namespace scheduler
