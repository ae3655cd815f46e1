// The purge against the real at layer: however many stale reminders, one listing of the
// queue and one atrm for all their jobs still queued.
#include "ReminderFixture.h"

#include "support/Atd.h"
#include "support/CountedTools.h"

#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using scheduler::AtScheduler;

// Moves a task record's instant, as if its job had been made for that one.
void setRecordMoment(const QString& name, const QDateTime& moment)
{
    QFile f(AtScheduler::recordPath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    o["moment"] = moment.toUTC().toString(Qt::ISODate);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

class MeetingAtPurge : public ReminderTest {
protected:
    void SetUp() override
    {
        ReminderTest::SetUp();
        if (!support::ensureAtd())
            GTEST_FAIL() << support::kNoAtd;
        qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
    }
    void TearDown() override
    {
        for (int job : m_jobs)
            AtScheduler::remove(job);
        qunsetenv("VAZAROZ_MEETING_PROGRAM");
        ReminderTest::TearDown();
    }
    scheduler::SchedulerFactory m_previous = scheduler::setSchedulerFactory({});
    ~MeetingAtPurge() override { scheduler::setSchedulerFactory(m_previous); }
    QList<int> m_jobs;
};

TEST_F(MeetingAtPurge, StaleRemindersGoWithOneListingAndOneAtrm)
{
    AtScheduler layer;
    QStringList names;
    for (int i = 0; i < 8; ++i) {
        const QString name = QString("פגישה %1").arg(i);
        names << name;
        addMeeting(name);
        // Rows of yesterday whose jobs at still lists (late, as when atd was down).
        const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
        addReminder(name, yesterday, false);
        reminders::CreateReminderTask(layer, name, QDate(2099, 1, 1).addDays(i), QTime(10, 0), true);
        const auto r = AtScheduler::record(name);
        ASSERT_TRUE(r && r->job);
        m_jobs << *r->job;
        setRecordMoment(name, yesterday);
    }
    // Two jobs have gone already (run, or removed by hand): their records still name them.
    for (int i : {2, 5})
        AtScheduler::remove(m_jobs[i]);

    CountedTools tools;
    load(QDateTime::currentDateTime(), frmMeeting::Start::Nothing);
    // One listing, which the layer repeats only when another program's job file goes
    // meanwhile (the daemon is shared); one per reminder would be eight.
    EXPECT_LE(tools.startsOf("atq").size(), 4);
    const QStringList atrm = tools.startsOf("atrm");
    ASSERT_EQ(atrm.size(), 1);
    EXPECT_EQ(atrm.front().split(' ').size(), 1 + 6);

    EXPECT_TRUE(reminderNames().isEmpty());
    EXPECT_TRUE(flagged().isEmpty());
    const QList<int> left = AtScheduler::queuedJobs();
    for (int job : m_jobs)
        EXPECT_FALSE(left.contains(job)) << job;
    for (const QString& name : names)
        EXPECT_FALSE(AtScheduler::record(name).has_value()) << name.toStdString();
}

// The machine's zone moved east since the job was made: the reminder is past by the wall
// clock, but its job is still to run, and that job shows it; this start leaves it whole.
TEST_F(MeetingAtPurge, AReminderWhoseJobIsStillToRunIsLeftForIt)
{
    AtScheduler layer;
    const QDateTime inAnHour = QDateTime::currentDateTime().addSecs(3600); // in Jerusalem
    addMeeting("Avi");
    addReminder("Avi", inAnHour, false);
    reminders::CreateReminderTask(layer, "Avi", inAnHour.date(), inAnHour.time(), true);
    const auto made = AtScheduler::record("Avi");
    ASSERT_TRUE(made && made->job);
    m_jobs << *made->job;

    qputenv("TZ", "Asia/Tokyo"); // the fixture puts it back
    tzset();
    load(QDateTime::currentDateTime(), frmMeeting::Start::Nothing);
    EXPECT_EQ(reminderNames(), QStringList{"Avi"});
    EXPECT_EQ(flagged(), QStringList{"Avi"});
    const auto left = AtScheduler::record("Avi");
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->job, made->job);
    EXPECT_TRUE(AtScheduler::queuedJobs().contains(*made->job));
}

} // namespace
