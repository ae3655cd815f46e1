// The reminder whose own job starts the program, after the machine's time zone has moved
// since the job was made: set at 10:00 in Jerusalem (its job at 08:00 UTC), the job runs
// in London two hours early by the wall clock, or in Tokyo seven hours late.
#include "ReminderFixture.h"

#include "support/Atd.h"

#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"
#include "common/scheduler/JobMinute.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <ctime>

namespace {

using scheduler::AtScheduler;

// The machine's zone and the job's minute for as long as it lives.
class JobStart {
public:
    JobStart(const char* zone, const QString& minute)
    {
        qputenv("TZ", zone);
        tzset();
        if (minute.isEmpty())
            qunsetenv(scheduler::kJobMinuteVariable);
        else
            qputenv(scheduler::kJobMinuteVariable, minute.toUtf8());
    }
    ~JobStart() { qunsetenv(scheduler::kJobMinuteVariable); } // the fixture puts TZ back
};

struct OwnCase {
    const char* what;
    const char* zone;
    QDateTime now; // on the wall clock of `zone`
    QString jobMinute;
    QString shown;                  // empty: no window
    QStringList rowsLeft, flagsLeft; // "Own" is the 10:00 reminder, "Old" one of 09:00
    QStringList made;               // tasks made in this start
};

std::vector<OwnCase> ownCases()
{
    const QString own = "2025-03-05 10:00";
    return {
        {"London, two hours early: kept, its job made again", "Europe/London", local(2025, 3, 5, 8, 0, 5), own, "",
         {"Own"}, {"Own"}, {"Own"}},
        {"Tokyo, seven hours late: shown", "Asia/Tokyo", local(2025, 3, 5, 17, 0, 5), own, "Own", {}, {}, {}},
        {"Jerusalem, on time: shown", "Asia/Jerusalem", local(2025, 3, 5, 10, 0, 5), own, "Own", {}, {}, {}},
        {"a job of another minute spares nothing", "Asia/Tokyo", local(2025, 3, 5, 17, 0, 5), "2025-03-05 11:00", "",
         {}, {}, {}},
        {"started by hand in Tokyo: stale, dropped", "Asia/Tokyo", local(2025, 3, 5, 17, 0, 5), "", "", {}, {}, {}},
        {"an unreadable minute counts as none", "Asia/Tokyo", local(2025, 3, 5, 17, 0, 5), "10:00 today", "", {},
         {}, {}},
    };
}

class OwnJobTable : public ReminderTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(OwnJobTable, TheStartingJobsReminderIsNeverDroppedUnseen)
{
    const OwnCase c = ownCases()[GetParam()];
    SCOPED_TRACE(c.what);
    addMeeting("Own");
    addMeeting("Old");
    addReminder("Own", "2025-03-05", "10:00");
    addReminder("Old", "2025-03-05", "07:00");
    fake.takeCalls();
    JobStart start(c.zone, c.jobMinute);

    auto w = load(c.now, c.shown.isEmpty() ? frmMeeting::Start::Nothing : frmMeeting::Start::Show);
    if (!c.shown.isEmpty()) {
        EXPECT_EQ(w->lblName->text(), "פגישה עם " + c.shown);
    }
    EXPECT_EQ(reminderNames(), c.rowsLeft);
    EXPECT_EQ(flagged(), c.flagsLeft);
    EXPECT_EQ(taskNames(), c.rowsLeft);
    QStringList made;
    for (const QString& call : fake.calls())
        if (call.startsWith("CreateTask("))
            made << call.mid(11, call.size() - 12);
    EXPECT_EQ(made, c.made);
    if (!c.made.isEmpty()) {
        // For its own minute, with the account the program always sets.
        const auto& task = fake.tasks().at("Own");
        EXPECT_EQ(task.day, QDate(2025, 3, 5));
        EXPECT_EQ(task.time, QTime(10, 0));
        EXPECT_TRUE(task.account.has_value());
    }
    EXPECT_TRUE(prompt.take().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnJobTable, ::testing::Range(size_t(0), ownCases().size()));

// The job made again that the scheduler refuses is told, and the reminder stays whole.
TEST_F(ReminderTest, AJobThatCannotBeMadeAgainIsTold)
{
    addMeeting("Own");
    addReminder("Own", "2025-03-05", "10:00");
    fake.failOn("Commit", "התזכורת לא נקבעה (at): at: cannot open lockfile");
    JobStart start("Europe/London", "2025-03-05 10:00");
    load(local(2025, 3, 5, 8, 0, 5), frmMeeting::Start::Failed);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "התזכורת לא נקבעה (at)");
    EXPECT_EQ(calls[0].title, "Meeting");
    EXPECT_EQ(reminderNames(), QStringList{"Own"});
    EXPECT_EQ(flagged(), QStringList{"Own"});
}

// The minute's text both ways.
TEST(JobMinute, ReadsOnlyItsOwnForm)
{
    EXPECT_EQ(scheduler::jobMinuteText(QDate(2025, 3, 5), QTime(9, 5, 42)), "2025-03-05 09:05");
    EXPECT_EQ(scheduler::parseJobMinute("2025-03-05 09:05"), (scheduler::JobMinute{QDate(2025, 3, 5), QTime(9, 5)}));
    for (const char* bad : {"", "2025-03-05", "2025-03-05 25:00", "5/3/2025 10:00", "2025-03-05 10:00 x"})
        EXPECT_FALSE(scheduler::parseJobMinute(bad).has_value()) << bad;
}

// The job's script hands its minute to the program it starts, and a script made without
// one leaves none over from the environment it runs in.
TEST(AtJobScript, HandsTheProgramTheMinuteItWasMadeFor)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("VAZAROZ_HOME");
    qputenv("VAZAROZ_HOME", home.path().toLocal8Bit());
    const QString standIn = home.path() + "/prog";
    QFile s(standIn);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("#!/bin/sh\nprintf '%s' \"${VAZAROZ_REMINDER-none}\" > \"$VAZAROZ_HOME/ran.txt\"\n");
    s.close();
    s.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString with = AtScheduler::jobScript(standIn, "2025-03-05 10:00");
    const QString without = AtScheduler::jobScript(standIn);
    qputenv("VAZAROZ_HOME", oldHome);

    auto run = [&](const QString& script) {
        QProcess sh;
        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("VAZAROZ_REMINDER", "1999-01-01 00:00");
        sh.setProcessEnvironment(env);
        sh.start("/bin/sh", {"-c", script});
        EXPECT_TRUE(sh.waitForFinished(15000));
        QFile ran(home.path() + "/ran.txt");
        EXPECT_TRUE(ran.open(QIODevice::ReadOnly));
        const QString out = QString::fromUtf8(ran.readAll());
        ran.remove();
        return out;
    };
    EXPECT_EQ(run(with), "2025-03-05 10:00");
    EXPECT_EQ(run(without), "none");
}

// A real task carries its minute into the at job.
class MeetingAtJob : public ReminderTest {
protected:
    void SetUp() override
    {
        ReminderTest::SetUp();
        if (!support::ensureAtd())
            GTEST_FAIL() << support::kNoAtd;
    }
    void TearDown() override
    {
        try {
            m_layer.DeleteTask("Avi");
        } catch (const scheduler::Error&) {
        }
        ReminderTest::TearDown();
    }
    AtScheduler m_layer;
};

TEST_F(MeetingAtJob, TheJobCarriesItsReminderMinute)
{
    const QDate day = QDate::currentDate().addDays(2);
    reminders::CreateReminderTask(m_layer, "Avi", day, QTime(10, 0, 30), true);
    const auto record = AtScheduler::record("Avi");
    ASSERT_TRUE(record && record->job);
    QProcess at;
    at.start("at", {"-c", QString::number(*record->job)});
    ASSERT_TRUE(at.waitForFinished(15000));
    const QString script = QString::fromLocal8Bit(at.readAllStandardOutput());
    EXPECT_TRUE(script.contains("\nVAZAROZ_REMINDER='" + day.toString("yyyy-MM-dd") + " 10:00'; export VAZAROZ_REMINDER\n"))
        << script.toStdString();
    EXPECT_FALSE(script.contains("Avi"));
}

} // namespace
