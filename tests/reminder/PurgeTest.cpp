// The purge against the real at layer: however many stale reminders, one listing of the
// queue and one atrm for all their jobs still queued.
#include "ReminderFixture.h"

#include "support/Atd.h"

#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using scheduler::AtScheduler;

// Stand-ins for atq and atrm, first on PATH, that run the real tools and note each start.
class CountedTools {
public:
    CountedTools() : m_path(qgetenv("PATH"))
    {
        for (const char* tool : {"atq", "atrm"}) {
            const QString real = QStandardPaths::findExecutable(tool);
            QFile f(m_bin.path() + '/' + tool);
            if (real.isEmpty() || !f.open(QIODevice::WriteOnly))
                ADD_FAILURE() << "cannot put a stand-in for " << tool;
            f.write(QString("#!/bin/sh\necho \"%1 $*\" >> '%2'\nexec '%3' \"$@\"\n").arg(tool, log(), real).toLocal8Bit());
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_path);
    }
    ~CountedTools() { qputenv("PATH", m_path); }
    QStringList startsOf(const QString& tool) const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll())
            .split('\n', Qt::SkipEmptyParts)
            .filter(QRegularExpression("^" + tool + "( |$)"));
    }

private:
    QString log() const { return m_bin.path() + "/started"; }
    QTemporaryDir m_bin;
    QByteArray m_path;
};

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
        // Rows of yesterday, records naming jobs still queued (far ahead, never run).
        addReminder(name, QDateTime::currentDateTime().addDays(-1), false);
        reminders::CreateReminderTask(layer, name, QDate(2099, 1, 1).addDays(i), QTime(10, 0), true);
        const auto r = AtScheduler::record(name);
        ASSERT_TRUE(r && r->job);
        m_jobs << *r->job;
    }
    // Two jobs have gone already (run, or removed by hand): their records still name them.
    for (int i : {2, 5})
        AtScheduler::remove(m_jobs[i]);

    CountedTools tools;
    load(QDateTime::currentDateTime(), frmMeeting::Start::Nothing);
    EXPECT_EQ(tools.startsOf("atq").size(), 1);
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

} // namespace
