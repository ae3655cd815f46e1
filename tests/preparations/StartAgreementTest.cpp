/*
 * Runs the main program's start against a seeded database and a fake scheduler, then checks what
 * was repaired and what was said. Each test inserts a Reminders row through direct() and, where it
 * needs one, puts a task into the fake; both must be there before startMainProgram(), because the
 * comparison happens during that call. Afterwards prompt holds the messages, and fake holds the
 * tasks and the recorded calls.
 */
#include "support/AppTest.h"

#include "common/os/Clock.h"
#include "common/scheduler/FakeScheduler.h"
#include "common/ui/FrameWindow.h"
#include "shell/Startup.h"

#include <QFile>

// Every start makes the jobs agree with the reminder rows, and says once what it repaired.
class StartAgreement : public AppTest {
protected:
    void SetUp() override
    {
        installShippedDatabase();
        QFile config(dataFile("config.txt"));
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no start runs without
        // its config file.
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("Dana,Yossi,1/1/2099,,\r\n");
    }
    void TearDown() override
    {
        // The frame window is still there after the test body, so it is closed and deleted before
        // the base fixture tears down. A null instance leaves nothing to delete.
        if (ui::FrameWindow* frame = ui::FrameWindow::instance()) {
            frame->close();
            delete frame;
        }
        AppTest::TearDown();
    }
    scheduler::FakeScheduler fake;
};

TEST_F(StartAgreement, AStartRemakesTheMissingJobRemovesTheLeftOverAndSaysItOnce)
{
    direct().Execute("INSERT INTO Reminders VALUES ('צלם', '2099-05-01', '10:00')");
    // No reminder row bears this name, so the start has to remove the task, while the row inserted
    // above has no task and needs one made.
    fake.addTask("ישנה", {"/x/Meeting", 8193, QDate(2099, 5, 2), QTime(9, 0), 0, 1, {}});
    ASSERT_EQ(startMainProgram(), -1);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].icon, ui::Icon::Information);
    EXPECT_EQ(calls[0].text, "התזכורות של הפגישות האלה נקבעו מחדש: צלם\n"
                             "נמחקו משימות תזכורת שלא הייתה להן תזכורת: 1");
    ASSERT_TRUE(fake.hasTask("צלם"));
    EXPECT_EQ(fake.tasks().at("צלם").time, QTime(10, 0));
    EXPECT_FALSE(fake.hasTask("ישנה"));
}

TEST_F(StartAgreement, AStartWithJobsInAgreementSaysNothingAndTouchesNoTask)
{
    direct().Execute("INSERT INTO Reminders VALUES ('צלם', '2099-05-01', '10:00')");
    // Name, day and time all match the row, which leaves nothing to repair.
    fake.addTask("צלם", {"/x/Meeting", 8193, QDate(2099, 5, 1), QTime(10, 0), 0, 1, {}});
    ASSERT_EQ(startMainProgram(), -1);
    EXPECT_TRUE(prompt.take().empty());
    EXPECT_TRUE(fake.calls().isEmpty());
}

TEST_F(StartAgreement, AJobThatCannotBeMadeAtTheStartIsAWarning)
{
    direct().Execute("INSERT INTO Reminders VALUES ('צלם', '2099-05-01', '10:00')");
    // Commit is the step that fails, so the missing job stays unmade and the scheduler's reason
    // has to reach the prompt.
    fake.failOn("Commit", "שירות התזמון אינו פועל");
    ASSERT_EQ(startMainProgram(), -1);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_TRUE(calls[0].text.contains("שירות התזמון אינו פועל"));
    EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Reminders"), 1); // the row stays: it is the truth
}
