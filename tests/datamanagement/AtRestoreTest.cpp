#include "support/Atd.h"
#include "DataFixture.h"

#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <set>
#include <unistd.h>

using scheduler::AtScheduler;

// The restore and the emptying against the real atd: the jobs of the layer in atq follow
// the reminders in place. Every job made is removed afterwards.
class AtRestore : public DataFixture {
public:
    void SetUp() override
    {
        if (!support::ensureAtd())
            GTEST_FAIL() << support::kNoAtd;
        qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
        // The at layer instead of the recording fake.
        scheduler::setSchedulerFactory({});
    }
    void TearDown() override
    {
        for (int job : ours())
            AtScheduler::remove(job);
        EXPECT_TRUE(ours().empty()) << "jobs left in atq";
        qunsetenv("VAZAROZ_MEETING_PROGRAM");
        DataFixture::TearDown();
    }
    // The jobs in our queue that run for this test's data folder.
    std::set<int> ours() const
    {
        std::set<int> jobs;
        const QString home = "VAZAROZ_HOME=" + scheduler::shellQuote(dataFolder());
        for (int job : AtScheduler::queuedJobs()) {
            QProcess at;
            at.start("at", {"-c", QString::number(job)});
            at.waitForFinished(15000);
            if (QString::fromLocal8Bit(at.readAllStandardOutput()).contains(home))
                jobs.insert(job);
        }
        return jobs;
    }
    std::optional<int> jobOf(const QString& name) const
    {
        const auto r = AtScheduler::record(name);
        return r ? r->job : std::nullopt;
    }
};

TEST_F(AtRestore, ARestoreLeavesExactlyTheRestoredJobsAndAnEmptyingNone)
{
    // The slot: two reminders in 2099 and one already past.
    addReminder(direct(), "R1", "2099-07-01", "10:00");
    addReminder(direct(), "R2", "2099-07-02", "18:30");
    addReminder(direct(), "Past", "2001-01-01", "10:00");
    ASSERT_EQ(db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")), "");
    direct().Execute("DELETE FROM Reminders");
    direct().Execute("DELETE FROM Meetings");
    // The live database: one reminder of its own, with its job.
    AtScheduler agent;
    reminders::CreateReminderJob(direct(), agent, "Live", QDate(2099, 8, 1), QTime(9, 0), true);
    const auto live = jobOf("Live");
    ASSERT_TRUE(live.has_value());
    ASSERT_EQ(ours(), std::set<int>{*live});

    start();
    prompt.answer(ui::Answer::Yes);
    press("cmdBackup", {"cmdImport"});
    EXPECT_EQ(prompt.take().back().text, "בסיס הנתונים שוחזר");
    const auto r1 = jobOf("R1"), r2 = jobOf("R2");
    ASSERT_TRUE(r1 && r2);
    EXPECT_FALSE(jobOf("Past").has_value()); // a moment gone by gets no job
    EXPECT_EQ(ours(), (std::set<int>{*r1, *r2}));
    EXPECT_EQ(AtScheduler::record("R2")->moment, scheduler::reminderMoment(QDate(2099, 7, 2), QTime(18, 30)).toUTC());
    EXPECT_FALSE(AtScheduler::record("Live").has_value());

    prompt.answer(ui::Answer::Yes);
    press("cmdBackup", {"cmdZero"});
    EXPECT_EQ(prompt.take().back().text, "בסיס הנתונים אופס");
    EXPECT_TRUE(ours().empty());
    EXPECT_FALSE(AtScheduler::record("R1").has_value());
}
