// Several instances started at once: a due reminder is shown only by the one whose
// consumption took it.
#include "ReminderFixture.h"

#include "reminder/MeetingRules.h"

#include <functional>

namespace {

// An agent that lets another instance act once, at the moment this one deletes the task
// of a stale reminder: after its purge has read the rows and before its consumption.
class Interleaving : public scheduler::ReminderScheduler {
public:
    Interleaving(std::unique_ptr<scheduler::ReminderScheduler> inner, std::function<void()>& other)
        : m_inner(std::move(inner)), m_other(other) {}
    void Refresh() override { m_inner->Refresh(); }
    std::unique_ptr<scheduler::Task> CreateTask(const QString& name) override { return m_inner->CreateTask(name); }
    void DeleteTask(const QString& name) override
    {
        letOtherRun();
        m_inner->DeleteTask(name);
    }
    std::vector<scheduler::DeleteFailure> DeleteTasks(const QStringList& names) override
    {
        letOtherRun();
        return m_inner->DeleteTasks(names);
    }
    std::vector<scheduler::TaskState> ListTasks() override { return m_inner->ListTasks(); }

private:
    void letOtherRun()
    {
        if (auto run = std::exchange(m_other, {}))
            run();
    }
    std::unique_ptr<scheduler::ReminderScheduler> m_inner;
    std::function<void()>& m_other;
};

class RaceTest : public ReminderTest {
protected:
    RaceTest()
    {
        m_fakeFactory = scheduler::setSchedulerFactory(
            [this] { return std::make_unique<Interleaving>(m_fakeFactory(), m_other); });
    }
    ~RaceTest() override { scheduler::setSchedulerFactory(m_fakeFactory); }

    // The other instance's whole start on its own connection, when this one's purge
    // deletes its first stale task. Gives what the other took.
    void otherStartsMeanwhile(const QDateTime& now)
    {
        m_other = [this, now] {
            db::Connection cn;
            cn.Open("DSN=Vazaroz");
            const reminder::Take t = reminder::takeDue(cn, *m_fakeFactory(), now, std::nullopt);
            otherShown = t.due ? t.due->name : QString();
        };
    }
    void meanwhile(std::function<void()> act) { m_other = std::move(act); }
    QString otherShown;

private:
    scheduler::SchedulerFactory m_fakeFactory;
    std::function<void()> m_other;
};

struct RaceCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> reminders; // name, minute of 2025-03-05
    QString otherShows, thisShows;                               // empty: no window
};

TEST_F(RaceTest, EachInstanceShowsOnlyAReminderItConsumed)
{
    const RaceCase cases[] = {
        {"one due reminder", {{"Stale", "09:00"}, {"Due", "10:00"}}, "Due", ""},
        {"two due: each takes one", {{"Stale", "09:00"}, {"Early", "09:59"}, {"Due", "10:00"}}, "Early", "Due"},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        direct().Execute("DELETE FROM Reminders");
        direct().Execute("DELETE FROM Meetings");
        for (const auto& [name, minute] : c.reminders) {
            addMeeting(name);
            addReminder(name, "2025-03-05", minute);
        }
        fake.takeCalls();
        const QDateTime now = local(2025, 3, 5, 10, 0, 0);
        otherStartsMeanwhile(now);
        auto w = load(now, c.thisShows.isEmpty() ? frmMeeting::Start::Nothing : frmMeeting::Start::Show);
        EXPECT_EQ(otherShown, c.otherShows);
        if (c.thisShows.isEmpty())
            EXPECT_FALSE(w->isVisible());
        else
            EXPECT_EQ(w->lblName->text(), "פגישה עם " + c.thisShows);
        // Everything consumed once: no row, flag or task left, each task deleted once.
        EXPECT_TRUE(reminderNames().isEmpty());
        EXPECT_TRUE(flagged().isEmpty());
        EXPECT_TRUE(fake.tasks().empty());
        QStringList expected;
        for (const auto& [name, minute] : c.reminders)
            expected << name;
        expected.sort();
        EXPECT_EQ(deleteCalls(), expected);
    }
}

// The job ran early by the wall clock (the zone moved west), and while this start purged,
// the main program gave the meeting a new reminder: the old minute's job is not made again.
TEST_F(RaceTest, AReminderReplacedMeanwhileGetsNoJobMadeAgain)
{
    addMeeting("Avi");
    addMeeting("Old");
    addReminder("Old", "2025-03-05", "07:00");
    addReminder("Avi", "2025-03-05", "10:00");
    meanwhile([this] {
        direct().Execute("DELETE FROM Reminders WHERE \"Name\" = 'Avi'");
        addReminder("Avi", "2025-03-06", "09:00");
    });
    qputenv("TZ", "Europe/London"); // the fixture puts it back
    tzset();
    qputenv(scheduler::kJobMinuteVariable, "2025-03-05 10:00");
    auto w = load(local(2025, 3, 5, 8, 0, 5), frmMeeting::Start::Nothing);
    qunsetenv(scheduler::kJobMinuteVariable);
    for (const QString& call : fake.calls())
        EXPECT_FALSE(call.startsWith("CreateTask(")) << call.toStdString();
    EXPECT_EQ(reminderNames(), QStringList{"Avi"});
    EXPECT_EQ(direct().Scalar("SELECT \"Date\" FROM Reminders").toString(), "2025-03-06");
    EXPECT_TRUE(fake.hasTask("Avi"));
}

// The consumption itself, two connections interleaved: both read the row, one takes it.
TEST_F(ReminderTest, OfTwoConnectionsThatReadTheRowOneConsumesIt)
{
    addMeeting("Avi");
    addReminder("Avi", "2025-03-05", "10:00");
    db::Connection a, b;
    a.Open("DSN=Vazaroz");
    b.Open("DSN=Vazaroz");
    auto agent = scheduler::CreateReminderScheduler();
    const QDateTime now = local(2025, 3, 5, 10, 0, 5);
    const reminder::Purge readByA = reminder::purge(a, *agent, now);
    const reminder::Purge readByB = reminder::purge(b, *agent, now);
    ASSERT_TRUE(readByA.due && readByB.due);
    fake.takeCalls();
    EXPECT_TRUE(reminder::consume(a, *agent, *readByA.due));
    EXPECT_FALSE(reminder::consume(b, *agent, *readByB.due));
    EXPECT_EQ(fake.calls(), (QStringList{"Refresh", "DeleteTask(Avi)", "Refresh"}));
    EXPECT_TRUE(reminderNames().isEmpty());
    EXPECT_TRUE(flagged().isEmpty());
}

} // namespace
