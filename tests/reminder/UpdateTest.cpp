/*
 * Presses the reminder window's update button as a user would and checks that the Reminders row,
 * the scheduler task and the meeting's own columns tell the same story afterwards. SetUp loads the
 * window just after Avi's reminder fell due, so a test starts with no reminder row. update() then
 * plays the user, meeting() and rows() read the database back, and `fake` and `prompt` hold what
 * reached the scheduler and the message boxes.
 */
#include "ReminderFixture.h"

#include "common/reminders/ReminderJobs.h"
#include "reminder/MeetingRules.h"

namespace {

// The reminder window on "Avi", whose reminder has just been consumed.
class UpdateTest : public ReminderTest {
protected:
    // The base SetUp comes first because it puts the database in place. The clock stands at
    // 10:00:05, five seconds into the stored minute 10:00, so loading shows the window and uses
    // the row up. The calls recorded so far are then taken out, leaving the log to the update
    // under test.
    void SetUp() override
    {
        ReminderTest::SetUp();
        addMeeting("Avi");
        addReminder("Avi", "2025-03-05", "10:00");
        w = load(local(2025, 3, 5, 10, 0, 5));
        ASSERT_TRUE(reminderNames().isEmpty());
        fake.takeCalls();
    }
    // A further reminder picked and "עדכן" pressed, as a user does.
    void update(bool tick, const QDate& day = {}, const QTime& time = {})
    {
        // Ticking comes before the dates, as the pickers are hidden while the box is clear. If
        // they stay out of reach, the ASSERT leaves update() before the button is pressed.
        drive::tick(w->chkReminder, tick);
        if (tick) {
            ASSERT_TRUE(drive::reachable(w->dtReminder));
            w->dtReminder->setDate(day);
            // With seconds in the format, the editor can show a time such as 10:15:42 in full.
            w->tmReminder->setDisplayFormat("H:mm:ss");
            w->tmReminder->setTime(time);
        }
        drive::click(w->cmdUpdate);
    }
    // Column 0 is the flag, 1 the day, 2 the hour. at(0) throws when no meeting is called Avi, so
    // this is no use after a rename or delete.
    db::Row meeting() { return direct().Rows("SELECT \"Reminder\", \"RemDate\", \"RemHour\" FROM Meetings WHERE \"Name\" = 'Avi'").at(0); }
    std::vector<db::Row> rows() { return direct().Rows("SELECT \"Name\", \"Date\", \"Hour\" FROM Reminders ORDER BY \"Name\""); }

    // As a member of the derived class, the window is destroyed before the base destructor clears
    // the end handler and before `fake` goes.
    std::unique_ptr<frmMeeting> w;
};

TEST_F(UpdateTest, UntickedCreatesNothing)
{
    update(false);
    EXPECT_TRUE(rows().empty());
    // SetUp gave the consumed reminder a task as well, so this also proves that the old task is
    // gone.
    EXPECT_TRUE(fake.tasks().empty());
    EXPECT_FALSE(fake.calls().join(' ').contains("CreateTask"));
    EXPECT_EQ(meeting()[0].toInt(), 0);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(UpdateTest, TickedTwiceLeavesOneJobAtTheSecondChoice)
{
    update(true, QDate(2025, 3, 6), QTime(11, 0));
    EXPECT_TRUE(w->frReminder->isVisible());
    // The second choice replaces the first: 6 March 11:00 must leave neither a row nor a task
    // beside 7 March 12:30.
    update(true, QDate(2025, 3, 7), QTime(12, 30));
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][1].toString(), "2025-03-07");
    EXPECT_EQ(r[0][2].toString(), "12:30");
    ASSERT_EQ(fake.tasks().size(), 1u);
    const auto& task = fake.tasks().at("Avi");
    EXPECT_EQ(task.day, QDate(2025, 3, 7));
    EXPECT_EQ(task.time, QTime(12, 30));
    EXPECT_EQ(task.flags, 8193);
    EXPECT_EQ(task.account, qEnvironmentVariable("USERNAME"));
    EXPECT_EQ(task.program, reminders::meetingProgram());
    const db::Row m = meeting();
    EXPECT_NE(m[0].toInt(), 0);
    EXPECT_EQ(m[1].toString(), "2025-03-07");
    EXPECT_EQ(m[2].toString(), "12:30");
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(UpdateTest, TwoTakenMinutesMoveItTwiceWithAPlainBoxEach)
{
    addMeeting("B");
    addMeeting("C");
    addReminder("B", "2025-03-06", "10:00");
    addReminder("C", "2025-03-06", "10:01");
    // 10:00 is held by B, so the reminder moves to 10:01, which C holds, and then to 10:02. Each
    // move shows its own box, hence two.
    update(true, QDate(2025, 3, 6), QTime(10, 0));
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.text, ".נקבעה כבר תזכורת לשעה זו לכן התזכורת נדחתה בדקה");
        EXPECT_EQ(c.title, "Meeting");
        EXPECT_EQ(c.icon, ui::Icon::None);
        EXPECT_EQ(c.buttons, ui::Buttons::Ok);
        EXPECT_FALSE(c.rightAligned);
    }
    // The row, the task and the meeting must all carry the moved minute, not the 10:00 that was
    // picked.
    EXPECT_EQ(direct().Scalar("SELECT \"Hour\" FROM Reminders WHERE \"Name\" = 'Avi'").toString(), "10:02");
    EXPECT_EQ(fake.tasks().at("Avi").time, QTime(10, 2));
    EXPECT_EQ(meeting()[2].toString(), "10:02");
}

TEST_F(UpdateTest, SecondsNeverReachTheTaskOrTheRow)
{
    update(true, QDate(2025, 3, 6), QTime(10, 15, 42));
    EXPECT_EQ(direct().Scalar("SELECT \"Hour\" FROM Reminders WHERE \"Name\" = 'Avi'").toString(), "10:15");
    EXPECT_EQ(fake.tasks().at("Avi").time, QTime(10, 15));
    EXPECT_TRUE(fake.calls().contains("StartTime(10:15:00)"));
}

TEST_F(UpdateTest, ARefusedTaskLeavesNoRowAndTheFlagFalse)
{
    // A first update that succeeds gives the failing one something to clear away: afterwards the
    // reminder of 6 March is gone too, not restored.
    update(true, QDate(2025, 3, 6), QTime(11, 0));
    // As the at layer words it: its own Hebrew, then the tool's English.
    fake.failOn("Commit", "התזכורת לא נקבעה (at): Can't open /var/run/atd.pid to signal atd. No atd running?");
    update(true, QDate(2025, 3, 7), QTime(11, 0));
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    // The user reads just the part before the colon; the tool's English is cut off.
    EXPECT_EQ(calls[0].text, "התזכורת לא נקבעה (at)");
    EXPECT_EQ(calls[0].title, "Meeting");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(fake.tasks().empty());
    EXPECT_EQ(meeting()[0].toInt(), 0);
    EXPECT_FALSE(w->chkReminder->isChecked());
}

// The rows are written first: a refused row write makes no task at all.
TEST_F(UpdateTest, AFailedRowWriteMakesNoTask)
{
    direct().Execute("CREATE TRIGGER refuse BEFORE INSERT ON Reminders BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    update(true, QDate(2025, 3, 6), QTime(11, 0));
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, kRefusedByRule);
    EXPECT_EQ(calls[0].title, "Meeting");
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(fake.tasks().empty());
    // An empty task list would also fit a task made and then deleted; the call log rules that out.
    EXPECT_FALSE(fake.calls().join(' ').contains("CreateTask")) << fake.calls().join(' ').toStdString();
    EXPECT_EQ(meeting()[0].toInt(), 0);
}

TEST_F(UpdateTest, AMeetingRenamedOrDeletedMeanwhileGetsNothingWritten)
{
    // The order matters: the first pass renames Avi to "Avi 2", the second deletes that row. The
    // window still holds the name Avi in both.
    for (const char* change : {"UPDATE Meetings SET \"Name\" = 'Avi 2' WHERE \"Name\" = 'Avi'",
                               "DELETE FROM Meetings WHERE \"Name\" = 'Avi 2'"}) {
        SCOPED_TRACE(change);
        addMeeting("דנה"); // another meeting, whose flag must not move
        db::Connection other;
        other.OpenFile(dataFile("Vazaroz.mdb"));
        other.Execute(change);
        update(true, QDate(2025, 3, 6), QTime(11, 0));
        const auto calls = prompt.take();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, reminder::kMeetingGone);
        EXPECT_EQ(calls[0].title, "Meeting");
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(fake.tasks().empty());
        EXPECT_FALSE(fake.calls().join(' ').contains("CreateTask"));
        EXPECT_EQ(flagged(), QStringList{"דנה"});
        // Removed so that the next pass can add it again and find a single flagged meeting.
        direct().Execute("DELETE FROM Meetings WHERE \"Name\" = 'דנה'");
    }
}

TEST_F(UpdateTest, TheBoxShowsAndHidesThePickers)
{
    // isVisible() is true just when the parents are shown too, which load() has seen to.
    drive::tick(w->chkReminder, true);
    EXPECT_TRUE(w->frReminder->isVisible());
    drive::tick(w->chkReminder, false);
    EXPECT_FALSE(w->frReminder->isVisible());
}

TEST_F(UpdateTest, ClosingTheWindowEndsTheProgram)
{
    w->close();
    EXPECT_EQ(programEnds, 1);
}

} // namespace
