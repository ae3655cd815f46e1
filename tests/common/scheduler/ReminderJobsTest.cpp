/*
 * Checks how a reminder's row in the Reminders table and its task in the scheduler are made, moved
 * and deleted together, using a fake scheduler that logs its calls as text. The agent from
 * CreateReminderScheduler() talks to the fake; a test passes it with the test database to the
 * reminders functions, then compares rows() with the expected table and the log with the exact
 * order of calls. takeCalls() also empties the log, so tests use it to drop the calls made while
 * preparing.
 */
#include "support/AppTest.h"

#include "common/os/Desktop.h"
#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/FakeScheduler.h"
#include "common/ui/PlatformFamily.h"

namespace {

const QDate D(2025, 3, 5);

class ReminderJobsTest : public AppTest {
protected:
    ReminderJobsTest()
    {
        installShippedDatabase();
        // The program and the user name are fixed here because both turn up in the expected calls
        // and must not depend on the machine.
        qputenv("VAZAROZ_MEETING_PROGRAM", "/opt/vz/Meeting");
        qputenv("USERNAME", "dana");
    }
    ~ReminderJobsTest() override
    {
        qunsetenv("VAZAROZ_MEETING_PROGRAM");
        qunsetenv("USERNAME");
    }
    void addRow(const QString& name, const QString& date, const QString& hour)
    {
        direct().Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)", {name, date, hour});
    }
    QStringList rows()
    {
        QStringList out;
        // Sorted by date and hour, so the expected lists are in time order whatever the order of
        // insertion.
        for (const db::Row& r : direct().Rows("SELECT \"Name\", \"Date\", \"Hour\" FROM Reminders ORDER BY \"Date\", \"Hour\""))
            out << r[0].toString() + "@" + r[1].toString() + " " + r[2].toString();
        return out;
    }
    // The calls that making one task should log, in order: ten with an account and nine without.
    // The account call shows the user name and an empty second argument, hence the comma before
    // the bracket.
    QStringList madeTask(const QString& name, const QString& day, const QString& start, bool account)
    {
        QStringList c{"Refresh", "CreateTask(" + name + ")", "Program(/opt/vz/Meeting)", "Flags(8193)",
                      "Triggers.Add", "BeginDate(" + day + ")", "StartTime(" + start + ")", "TriggerType(0)"};
        if (account)
            c << "SetAccount(dana,)";
        c << "Commit(0)";
        return c;
    }

    // Must stay above agent: the factory gives out agents of the fake only once the fake exists,
    // and members are built in the order they are declared. They are destroyed in reverse, so the
    // agent goes before the fake it talks to.
    scheduler::FakeScheduler fake;
    std::unique_ptr<scheduler::ReminderScheduler> agent = scheduler::CreateReminderScheduler();
};

// The rows in taken exist beforehand and asked is the wanted time on day D; day and hour are the
// slot expected back, with one message for each minute moved.
struct PostponeCase {
    const char* what;
    std::vector<std::pair<QDate, const char*>> taken;
    QTime asked;
    QDate day;
    const char* hour;
    int messages;
};

TEST_F(ReminderJobsTest, PostponementMovesPastEverySameDayClash)
{
    // In the first case 10:00 is taken and so is 10:01, which gives 10:02 after two messages. From
    // 23:59 the step leads to 00:00 of the next day, and from then on that day's rows are the ones
    // that count.
    const PostponeCase cases[] = {
        {"two in a row", {{D, "10:00"}, {D, "10:01"}}, QTime(10, 0), D, "10:02", 2},
        {"next day's minute does not count", {{D, "10:00"}, {D.addDays(1), "10:01"}}, QTime(10, 0), D, "10:01", 1},
        {"another day", {{D.addDays(-1), "10:00"}, {D.addDays(1), "10:00"}}, QTime(10, 0), D, "10:00", 0},
        {"seconds dropped", {}, QTime(10, 0, 59), D, "10:00", 0},
        {"seconds dropped before the clash", {{D, "10:00"}}, QTime(10, 0, 59), D, "10:01", 1},
        {"midnight", {{D, "23:59"}}, QTime(23, 59), D.addDays(1), "00:00", 1},
        {"midnight, then the next day's rows",
         {{D, "23:59"}, {D.addDays(1), "00:00"}, {D.addDays(1), "00:01"}}, QTime(23, 59), D.addDays(1), "00:02", 3},
        {"other days between",
         {{D.addDays(-1), "10:01"}, {D, "10:00"}, {D, "10:01"}, {D.addDays(1), "10:02"}}, QTime(10, 0), D, "10:02", 2},
        {"a gap stops it", {{D, "10:00"}, {D, "10:02"}}, QTime(10, 0), D, "10:01", 1},
    };
    for (const PostponeCase& c : cases) {
        SCOPED_TRACE(c.what);
        direct().Execute("DELETE FROM Reminders");
        int n = 0;
        // Each row gets a name of its own, r1, r2 and so on, because the table refuses a name it
        // already has.
        for (const auto& [day, hour] : c.taken)
            addRow(QString("r%1").arg(++n), scheduler::dayText(day), hour);
        QStringList said;
        const reminders::Slot s =
            reminders::Postpone(direct(), D, c.asked, [&](const QString& text) { said << text; });
        EXPECT_EQ(s.day, c.day);
        EXPECT_EQ(scheduler::minuteText(s.time), c.hour);
        EXPECT_EQ(said.size(), c.messages);
        for (const QString& t : said)
            EXPECT_EQ(t, ".נקבעה כבר תזכורת לשעה זו לכן התזכורת נדחתה בדקה");
    }
    // Finding a free slot only reads the table; the scheduler is not called.
    EXPECT_TRUE(fake.calls().isEmpty());
}

TEST_F(ReminderJobsTest, ResaveAtItsOwnMomentIsNotPostponed)
{
    reminders::CreateReminderJob(direct(), *agent, "Avi", D, QTime(10, 0), true);
    fake.takeCalls();
    // Deleting comes before postponing, because the reminder's own row would otherwise count as a
    // clash and push it from 10:00 to 10:01.
    EXPECT_TRUE(reminders::DeleteReminderJob(direct(), *agent, "Avi"));
    EXPECT_EQ(fake.takeCalls(), QStringList({"Refresh", "DeleteTask(Avi)", "Refresh"}));
    int messages = 0;
    const auto s = reminders::Postpone(direct(), D, QTime(10, 0), [&](const QString&) { ++messages; });
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(s, (reminders::Slot{D, QTime(10, 0)}));
    reminders::CreateReminderJob(direct(), *agent, "Avi", s.day, s.time, true);
    EXPECT_EQ(rows(), QStringList({"Avi@2025-03-05 10:00"}));
    EXPECT_TRUE(fake.hasTask("Avi"));
}

TEST_F(ReminderJobsTest, MakingAJobCallsInTheTaskOrderThenWritesTheRow)
{
    // The 40 seconds are dropped in both places: the task starts at 09:05:00 and the row says
    // 09:05. The quote in the name must reach the table unharmed.
    reminders::CreateReminderJob(direct(), *agent, "O'Hara", D, QTime(9, 5, 40), true);
    EXPECT_EQ(fake.takeCalls(), madeTask("O'Hara", "2025-03-05", "09:05:00", true));
    EXPECT_EQ(rows(), QStringList({"O'Hara@2025-03-05 09:05"}));
    const auto& t = fake.tasks().at("O'Hara");
    EXPECT_EQ(t.program, "/opt/vz/Meeting");
    EXPECT_EQ(t.flags, 8193);
    EXPECT_EQ(t.triggerCount, 1);
    EXPECT_EQ(t.day, D);
    EXPECT_EQ(t.time, QTime(9, 5));
    EXPECT_EQ(t.account.value_or("-"), "dana");
}

TEST_F(ReminderJobsTest, AccountFollowsThePlatformFamily)
{
    struct Case {
        std::optional<os::PlatformFamily> family;
        const char* version;
        bool account;
        bool errorBox;
    };
    // Only the exact text "Windows 95/98" does without an account. A family that cannot be told
    // gives an empty text and an error box, and still asks for the account.
    const Case cases[] = {
        {os::PlatformFamily::Windows9x, "Windows 95/98", false, false},
        {os::PlatformFamily::WindowsNT, "Windows NT ", true, false},
        {os::PlatformFamily::Win32s, "Windows 32s ", true, false},
        {std::nullopt, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Lasts for one turn of the loop.
        os::PlatformFamilyOverride family(c.family);
        const QString version = ui::GetWindowsVersion();
        EXPECT_EQ(version, c.version);
        const auto calls = prompt.take();
        if (c.errorBox) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].text, "error Getting Version Information");
            EXPECT_EQ(calls[0].icon, ui::Icon::None);
            EXPECT_EQ(calls[0].buttons, ui::Buttons::Ok);
            EXPECT_EQ(calls[0].title, "Velunor");
            EXPECT_FALSE(calls[0].rightAligned);
            // Shown again at every call.
            EXPECT_EQ(ui::GetWindowsVersion(), "");
            EXPECT_EQ(prompt.take().size(), 1u);
        } else {
            EXPECT_TRUE(calls.empty());
        }
        fake.takeCalls();
        reminders::CreateReminderTask(*agent, "Avi", D, QTime(10, 0), reminders::accountWanted(version));
        EXPECT_EQ(fake.takeCalls(), madeTask("Avi", "2025-03-05", "10:00:00", c.account));
    }
    EXPECT_TRUE(reminders::accountWanted("Windows 95/98 ") == true); // only the exact text counts
}

TEST_F(ReminderJobsTest, DeletingAJob)
{
    // No row: nothing touched, the task (if any) stays.
    fake.addTask("Avi");
    // The row decides: without one the function returns false before it calls the scheduler.
    EXPECT_FALSE(reminders::DeleteReminderJob(direct(), *agent, "Avi"));
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(fake.hasTask("Avi"));

    // A row whose task was removed by hand: the failure is passed over.
    addRow("Bat", "2025-03-05", "10:00");
    EXPECT_TRUE(reminders::DeleteReminderJob(direct(), *agent, "Bat"));
    // The closing Refresh of a successful deletion is missing, because DeleteTask threw; the row
    // is deleted nevertheless.
    EXPECT_EQ(fake.takeCalls(), QStringList({"Refresh", "DeleteTask(Bat)"}));
    EXPECT_TRUE(rows().isEmpty());

    // A name compared as a value, not as a pattern.
    addRow("a%", "2025-03-05", "10:00");
    addRow("ab", "2025-03-05", "10:01");
    // Taken as a LIKE pattern, "a%" would match "ab" too and delete both rows.
    EXPECT_TRUE(reminders::DeleteReminderJob(direct(), *agent, "a%"));
    EXPECT_EQ(rows(), QStringList({"ab@2025-03-05 10:01"}));
}

TEST_F(ReminderJobsTest, ARefusedTaskWritesNoRowAndAFailedRowLeavesNoTask)
{
    // The task is committed before the row is written, so a refused commit must end the work with
    // the table untouched.
    fake.failOn("Commit", "no scheduler here");
    try {
        reminders::CreateReminderJob(direct(), *agent, "Avi", D, QTime(10, 0), true);
        FAIL() << "no error";
    } catch (const scheduler::Error& e) {
        EXPECT_EQ(e.description(), "no scheduler here");
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(fake.hasTask("Avi"));

    // The row cannot be written (the name is taken by a row without a task).
    addRow("Bat", "2025-03-06", "11:00");
    fake.takeCalls();
    // Here the commit goes through and the insert fails, so the new task has to be taken back, or
    // it would start a reminder that has no row of its own. The last three logged calls are that
    // clean-up.
    EXPECT_THROW(reminders::CreateReminderJob(direct(), *agent, "Bat", D, QTime(10, 0), true), db::Error);
    EXPECT_FALSE(fake.hasTask("Bat"));
    EXPECT_EQ(fake.calls().mid(fake.calls().size() - 3), QStringList({"Refresh", "DeleteTask(Bat)", "Refresh"}));
    EXPECT_EQ(rows(), QStringList({"Bat@2025-03-06 11:00"}));
}

TEST_F(ReminderJobsTest, ResyncDeletesEveryTaskThenMakesOnePerRowInOrder)
{
    addRow("late", "2025-03-07", "08:00");
    addRow("early", "2025-03-05", "23:00");
    addRow("gone", "2025-03-06", "09:00");
    fake.addTask("late");
    fake.addTask("early");
    fake.addTask("other"); // a task of no row stays
    // Goes through the rows by date and not by insertion: early, gone, late. The row "gone" has no
    // task, so its deletion fails and logs two calls instead of three, and the loop carries on.
    reminders::DeleteAllReminderTasks(direct(), *agent);
    EXPECT_EQ(fake.takeCalls(), QStringList({"Refresh", "DeleteTask(early)", "Refresh", "Refresh", "DeleteTask(gone)",
                                             "Refresh", "DeleteTask(late)", "Refresh"}));
    EXPECT_EQ(fake.tasks().size(), 1u);

    // The rows as a restore would bring them: one unreadable, one refused.
    addRow("broken", "", "10:00");
    fake.failOn("CreateTask(gone)", "refused");
    const QStringList before = rows();
    const auto failures = reminders::CreateAllReminderTasks(direct(), *agent, false);
    ASSERT_EQ(failures.size(), 2u);
    // The empty date sorts first, so this failure comes first. It leaves no call in the log, as
    // the row is given up before the scheduler is asked.
    EXPECT_EQ(failures[0].name, "broken");
    EXPECT_EQ(failures[1].name, "gone");
    EXPECT_EQ(failures[1].description, "refused");
    QStringList expected = madeTask("early", "2025-03-05", "23:00:00", false);
    // The refused task stops after its second call, and "late" is still made after it.
    expected << "Refresh" << "CreateTask(gone)";
    expected << madeTask("late", "2025-03-07", "08:00:00", false);
    EXPECT_EQ(fake.takeCalls(), expected);
    EXPECT_TRUE(fake.hasTask("early"));
    EXPECT_TRUE(fake.hasTask("late"));
    EXPECT_EQ(fake.tasks().at("late").day, QDate(2025, 3, 7));
    EXPECT_EQ(rows(), before); // nothing written, nothing postponed
}

TEST_F(ReminderJobsTest, TheFactorySeamEndsWithTheFake)
{
    {
        // A newer fake takes over the factory while it lives, and the outer one is back once it is
        // destroyed.
        scheduler::FakeScheduler inner;
        auto a = scheduler::CreateReminderScheduler();
        a->Refresh();
        EXPECT_EQ(inner.calls(), QStringList({"Refresh"}));
        EXPECT_TRUE(fake.calls().isEmpty());
    }
    scheduler::CreateReminderScheduler()->Refresh();
    EXPECT_EQ(fake.takeCalls(), QStringList({"Refresh"}));
    // This agent was made before the inner fake existed and still works with the outer one, where
    // a name without a task is an error.
    EXPECT_THROW(agent->DeleteTask("nobody"), scheduler::NoSuchTask);
}

} // namespace
