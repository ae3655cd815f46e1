/*
 * Saves a meeting with a reminder through the real screen, then deletes it, checking at both
 * points that the at queue, the scheduler's record and the database agree. Job numbers are
 * collected as they become known, and the teardown removes them and reads the queue again.
 */
#include "support/Atd.h"
#include "PreparationsFixture.h"

#include "common/scheduler/AtScheduler.h"
#include "common/ui/DateEdit.h"
#include "preparations/frmMeetings.h"

#include <QCheckBox>
#include <QProcess>
#include <QThread>
#include <QTimeEdit>

#include <unistd.h>

namespace {

using scheduler::AtScheduler;

// The meetings screen over the real at layer; scripts/test starts atd when it is not
// running. Every job made here is removed at the end, and none may be left in atq.
class MeetingsAtTest : public PreparationsTest {
protected:
    // False leaves the base without its recording scheduler, so fake() must not be called in this
    // class.
    MeetingsAtTest() : PreparationsTest(false) {}
    void SetUp() override
    {
        if (!support::ensureAtd())
            GTEST_FAIL() << support::kNoAtd;
        qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
    }
    void TearDown() override
    {
        for (int job : made)
            AtScheduler::remove(job);
        const QList<int> left = AtScheduler::queuedJobs();
        for (int job : made)
            EXPECT_FALSE(left.contains(job)) << "job " << job << " left in atq";
        qunsetenv("VAZAROZ_MEETING_PROGRAM");
        PreparationsTest::TearDown();
    }
    QList<int> made;
};

TEST_F(MeetingsAtTest, AMeetingSavedWithAReminderAndDeletedAddsAndRemovesItsJob)
{
    auto* m = open<frmMeetings>("frmMeetings");
    drive::type(m, "txtName", "ספק רחוק");
    drive::pick(m, "cmbType", "צלם");
    drive::tick(m->chkReminder);
    // A day this far ahead keeps the job waiting in the queue while the test looks for it.
    m->dtReminder->setDate(QDate(2099, 6, 1));
    m->tmReminder->setTime(QTime(10, 15));
    drive::click(m, "cmdAdd");
    ASSERT_TRUE(prompt.takeTexts().isEmpty());
    const auto record = AtScheduler::record("ספק רחוק");
    ASSERT_TRUE(record.has_value());
    ASSERT_TRUE(record->job.has_value());
    // Noted before the checks that follow, so TearDown removes the job even when one of them
    // fails.
    made << *record->job;
    EXPECT_TRUE(AtScheduler::queuedJobs().contains(*record->job));
    EXPECT_EQ(value("select Reminder from Meetings").toInt(), -1);

    prompt.answer(ui::Answer::Yes);
    drive::click(m, "cmdDelete");
    prompt.takeTexts();
    EXPECT_FALSE(AtScheduler::queuedJobs().contains(*record->job));
    EXPECT_FALSE(AtScheduler::record("ספק רחוק").has_value());
    EXPECT_EQ(value("select count(*) from Reminders").toInt(), 0);
}

} // namespace
