#include "support/Atd.h"
#include "ReminderFixture.h"

#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"
#include "reminder/DisplayProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using scheduler::AtScheduler;

// Ends a process this test started, by its id, only while it runs: an id of 0 would
// signal the whole process group.
void endByPid(QProcess& p, int signal)
{
    const qint64 pid = p.processId();
    if (p.state() == QProcess::Running && pid > 0)
        ::kill(pid_t(pid), signal);
}

// The environment of a job without a display: none of the display variables and no
// platform asked for.
QProcessEnvironment noDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(name);
    return env;
}

// Sets or clears environment variables for as long as it lives.
class EnvScope {
public:
    void set(const char* name, const QByteArray& value)
    {
        keep(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        keep(name);
        qunsetenv(name);
    }
    ~EnvScope()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->had)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    void keep(const char* name) { m_saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)}); }
    struct Saved {
        const char* name;
        QByteArray value;
        bool had;
    };
    std::vector<Saved> m_saved;
};

// A unix socket that listens and never answers.
class SilentSocket {
public:
    explicit SilentSocket(const QString& path) : m_path(path.toLocal8Bit())
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, m_path.constData(), sizeof a.sun_path - 1);
        ::unlink(m_path.constData());
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(m_fd, 4) == 0;
    }
    ~SilentSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        ::unlink(m_path.constData());
    }
    bool ok() const { return m_ok; }

private:
    QByteArray m_path;
    int m_fd = -1;
    bool m_ok = false;
};

// An X server of the test's own on a display it picks itself (Xvfb names it on its output).
class OwnXServer {
public:
    OwnXServer()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            return;
        m_x.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24"});
        if (!m_x.waitForStarted(5000))
            return;
        QByteArray out;
        QElapsedTimer started;
        started.start();
        while (!out.contains('\n') && started.elapsed() < 10000 && m_x.state() == QProcess::Running) {
            m_x.waitForReadyRead(200);
            out += m_x.readAllStandardOutput();
        }
        if (!out.trimmed().isEmpty())
            m_display = ":" + out.trimmed();
        // Xvfb compiles its keymap for its first client, which on a loaded machine can take
        // longer than the probe's deadline: a client of the test's own goes first.
        if (!m_display.isEmpty()) {
            const QByteArray saved = qgetenv("DISPLAY");
            qputenv("DISPLAY", m_display);
            for (int i = 0; i < 3 && !reminder::xAnswers(); ++i) {
            }
            if (saved.isEmpty())
                qunsetenv("DISPLAY");
            else
                qputenv("DISPLAY", saved);
        }
    }
    ~OwnXServer()
    {
        endByPid(m_x, SIGTERM);
        m_x.waitForFinished(5000);
    }
    // Empty when Xvfb is missing or did not start.
    QByteArray display() const { return m_display; }

private:
    QProcess m_x;
    QByteArray m_display;
};

// The built Meeting as a process, on the real scheduler layer (the task records of the
// data folder; reminders in the past have records and no at jobs).
class MeetingProcessTest : public ReminderTest {
protected:
    void SetUp() override
    {
        ReminderTest::SetUp();
        m_fakeOff.reset(new FakeOff);
    }
    void TearDown() override
    {
        // The next minute's task is a real at job: it goes with the test.
        AtScheduler layer;
        try {
            layer.Refresh();
            layer.DeleteTask(kNextMinute);
        } catch (const scheduler::Error&) {
        }
        ReminderTest::TearDown();
    }
    // Reminders for this minute (`name`) and the next (kNextMinute): whichever minute the
    // program starts in, one of them is due, the other past and dropped or still to come.
    void addDueReminder(const QString& name)
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime at(now.date(), QTime(now.time().hour(), now.time().minute()));
        for (const auto& [meeting, when] : {std::pair{name, at}, std::pair{kNextMinute, at.addSecs(60)}}) {
            addMeeting(meeting);
            addReminder(meeting, when, false);
            // Were the next minute's job to run, it runs nothing.
            EnvScope program;
            if (meeting == kNextMinute)
                program.set("VAZAROZ_MEETING_PROGRAM", "/bin/true");
            AtScheduler layer;
            reminders::CreateReminderTask(layer, meeting, when.date(), when.time(), true);
            ASSERT_TRUE(AtScheduler::record(meeting).has_value());
        }
    }
    // The reminder the program showed and consumed: this minute's, the next one's left for
    // later; or, when it started in the next minute, that one's, this minute's dropped.
    bool consumed(const QString& name) const
    {
        const QStringList left = const_cast<MeetingProcessTest*>(this)->reminderNames();
        if (left == QStringList{kNextMinute})
            return !AtScheduler::record(name).has_value();
        return left.isEmpty() && !AtScheduler::record(name) && !AtScheduler::record(kNextMinute);
    }
    // Starts the built Meeting and waits until it has consumed the reminder, or ends, or 20 s pass.
    void startUntilConsumed(QProcess& p, const QProcessEnvironment& env, const QString& name)
    {
        p.setProcessEnvironment(env);
        p.start(VZ_MEETING_BIN, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        QElapsedTimer waited;
        waited.start();
        while (!consumed(name) && waited.elapsed() < 20000 && p.state() == QProcess::Running)
            p.waitForFinished(50); // notices the program's end, which a sleep would not
    }
    static inline const QString kNextMinute = QStringLiteral("Next minute");
    int runToEnd(const QProcessEnvironment& env, int limitMs = 20000)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(VZ_MEETING_BIN, {});
        if (!p.waitForStarted(10000))
            return -100;
        if (!p.waitForFinished(limitMs)) {
            endByPid(p, SIGKILL);
            p.waitForFinished(5000);
            return -200;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -300;
    }
    void expectUntouched(const QString& name)
    {
        EXPECT_EQ(reminderNames(), (QStringList{name, kNextMinute}));
        EXPECT_EQ(flagged(), (QStringList{name, kNextMinute}));
        EXPECT_TRUE(AtScheduler::record(name).has_value());
        EXPECT_TRUE(AtScheduler::record(kNextMinute).has_value());
    }

    // The fixture's recording scheduler is taken down: this process writes real records.
    struct FakeOff {
        scheduler::SchedulerFactory previous = scheduler::setSchedulerFactory({});
        ~FakeOff() { scheduler::setSchedulerFactory(previous); }
    };
    std::unique_ptr<FakeOff> m_fakeOff;
};

TEST_F(MeetingProcessTest, WithNoDisplayItEndsAndTouchesNothing)
{
    addDueReminder("Avi");
    QTemporaryDir runtime;
    struct Variant {
        const char* what;
        std::vector<std::pair<const char*, QString>> env;
    };
    const Variant variants[] = {
        {"no display at all", {}},
        {"DISPLAY naming no server", {{"DISPLAY", ":97"}}},
        {"a remote DISPLAY that does not answer", {{"DISPLAY", "127.0.0.1:97"}}},
        {"a Wayland socket that is not there", {{"XDG_RUNTIME_DIR", runtime.path()}, {"WAYLAND_DISPLAY", "wayland-9"}}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        QProcessEnvironment env = noDisplay();
        for (const auto& [name, value] : v.env)
            env.insert(name, value);
        EXPECT_EQ(runToEnd(env), 0);
        expectUntouched("Avi");
    }
}

TEST_F(MeetingProcessTest, WithAnEmptyTableItEndsWithoutAWindow)
{
    addMeeting("Later", "2025-03-07", "18:30", false);
    QProcessEnvironment env = noDisplay();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(runToEnd(env), 0);
    EXPECT_TRUE(reminderNames().isEmpty());
}

TEST_F(MeetingProcessTest, ADueReminderIsShownAndConsumedOffscreen)
{
    addDueReminder("Avi");
    QProcessEnvironment env = noDisplay();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess p;
    startUntilConsumed(p, env, "Avi");
    EXPECT_TRUE(consumed("Avi"));
    EXPECT_EQ(flagged(), reminderNames());
    // The window is up: the program runs until it is ended.
    EXPECT_EQ(p.state(), QProcess::Running);
    endByPid(p, SIGTERM);
    EXPECT_TRUE(p.waitForFinished(10000));
}

// The built program, started by its job seven hours late by the wall clock (the reminder
// set in Jerusalem, the machine now in Tokyo): the job's minute makes it show the
// reminder; started by hand it drops it as stale.
TEST_F(MeetingProcessTest, ItsOwnJobsReminderIsShownAfterTheZoneMovedEast)
{
    const QDateTime jerusalem = QDateTime::currentDateTime(); // the fixture's zone
    const QDateTime minute(jerusalem.date(), QTime(jerusalem.time().hour(), jerusalem.time().minute()));
    for (bool byItsJob : {false, true}) {
        SCOPED_TRACE(byItsJob ? "started by its job" : "started by hand");
        direct().Execute("DELETE FROM Meetings");
        addMeeting("Avi");
        addReminder("Avi", minute, false);
        QProcessEnvironment env = noDisplay();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TZ", "Asia/Tokyo");
        if (byItsJob)
            env.insert("VAZAROZ_REMINDER", scheduler::dayText(minute.date()) + ' ' + scheduler::minuteText(minute.time()));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(VZ_MEETING_BIN, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        QElapsedTimer waited;
        waited.start();
        while (!reminderNames().isEmpty() && waited.elapsed() < 20000 && p.state() == QProcess::Running)
            p.waitForFinished(50);
        EXPECT_TRUE(reminderNames().isEmpty());
        EXPECT_TRUE(flagged().isEmpty());
        if (byItsJob) {
            // Shown: the window keeps the program running.
            EXPECT_EQ(p.state(), QProcess::Running);
            endByPid(p, SIGTERM);
        }
        if (p.state() != QProcess::NotRunning) {
            EXPECT_TRUE(p.waitForFinished(10000));
        }
        if (!byItsJob) {
            EXPECT_EQ(p.exitCode(), 0); // nothing shown
        }
    }
}

// Two programs started at once for one due reminder, again and again: one shows it, the
// other ends without a window.
TEST_F(MeetingProcessTest, OfTwoStartedAtOnceOneShowsTheReminder)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime minute = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(-60);
    QProcessEnvironment env = noDisplay();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Both as if their job had started them, so the reminder stays due however long this runs.
    env.insert("VAZAROZ_REMINDER", scheduler::dayText(minute.date()) + ' ' + scheduler::minuteText(minute.time()));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        direct().Execute("DELETE FROM Meetings");
        addMeeting("Avi");
        addReminder("Avi", minute, false);
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessEnvironment(env);
            p->start(VZ_MEETING_BIN, {});
        }
        ASSERT_TRUE(a.waitForStarted(10000) && b.waitForStarted(10000));
        // The one that did not consume it ends by itself; the one showing it stays.
        QElapsedTimer waited;
        waited.start();
        while (a.state() == QProcess::Running && b.state() == QProcess::Running && waited.elapsed() < 15000) {
            a.waitForFinished(25);
            b.waitForFinished(25);
        }
        const int running = int(a.state() == QProcess::Running) + int(b.state() == QProcess::Running);
        EXPECT_EQ(running, 1);
        for (QProcess* p : {&a, &b}) {
            if (p->state() == QProcess::NotRunning) {
                EXPECT_EQ(p->exitCode(), 0);
            } else {
                endByPid(*p, SIGTERM);
                EXPECT_TRUE(p->waitForFinished(10000));
            }
        }
        EXPECT_TRUE(reminderNames().isEmpty());
        EXPECT_TRUE(flagged().isEmpty());
    }
}

// The probe itself, in this process.
TEST(DisplayProbe, AnswersOnlyForADisplayThatAnswers)
{
    EnvScope env;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.unset(name);
    EXPECT_FALSE(reminder::displayPlatform().has_value());

    env.set("QT_QPA_PLATFORM", "offscreen");
    EXPECT_EQ(reminder::displayPlatform().value_or("none"), "offscreen");
    env.unset("QT_QPA_PLATFORM");

    // A listening socket stands for a compositor.
    QTemporaryDir runtime;
    env.set("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    env.set("WAYLAND_DISPLAY", "wayland-7");
    EXPECT_FALSE(reminder::waylandAnswers());
    SilentSocket compositor(runtime.path() + "/wayland-7");
    ASSERT_TRUE(compositor.ok());
    EXPECT_TRUE(reminder::waylandAnswers());
    env.unset("WAYLAND_DISPLAY");

    env.set("DISPLAY", "not a display");
    EXPECT_FALSE(reminder::xAnswers());
    env.set("DISPLAY", ":97");
    EXPECT_FALSE(reminder::xAnswers());
}

// An X socket whose server never answers the handshake must not hang the job.
TEST(DisplayProbe, AnXServerThatNeverAnswersCountsAsNone)
{
    if (!QDir("/tmp/.X11-unix").exists() && !QDir().mkpath("/tmp/.X11-unix"))
        GTEST_SKIP() << "no /tmp/.X11-unix to put a socket in";
    const int n = 600 + int(::getpid() % 300);
    SilentSocket server(QString("/tmp/.X11-unix/X%1").arg(n));
    if (!server.ok())
        GTEST_SKIP() << "cannot make a socket in /tmp/.X11-unix";
    EnvScope env;
    env.set("DISPLAY", ":" + QByteArray::number(n));
    env.unset("XAUTHORITY");
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(reminder::xAnswers());
    EXPECT_LT(t.elapsed(), 8000);
}

// A real X server (Xvfb) answers, and the program starts on it.
TEST(DisplayProbe, XvfbAnswers)
{
    OwnXServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "Xvfb is not installed or did not start here";
    EnvScope env;
    env.unset("QT_QPA_PLATFORM");
    env.unset("WAYLAND_DISPLAY");
    env.unset("XAUTHORITY");
    env.set("DISPLAY", x.display());
    EXPECT_TRUE(reminder::xAnswers());
    EXPECT_EQ(reminder::displayPlatform().value_or("none"), "xcb");
}

// On a real X server, with no platform asked for, the program starts on it.
TEST_F(MeetingProcessTest, ADueReminderIsShownOnARealXServer)
{
    OwnXServer x;
    if (x.display().isEmpty())
        GTEST_SKIP() << "Xvfb is not installed or did not start here";
    addDueReminder("Avi");
    QProcessEnvironment env = noDisplay();
    env.insert("DISPLAY", QString::fromLatin1(x.display()));
    QProcess p;
    startUntilConsumed(p, env, "Avi");
    EXPECT_TRUE(consumed("Avi"));
    EXPECT_EQ(p.state(), QProcess::Running);
    endByPid(p, SIGTERM);
    EXPECT_TRUE(p.waitForFinished(10000));
    if (HasFailure())
        ADD_FAILURE() << "Meeting ended with " << p.exitCode() << ": " << p.readAllStandardError().toStdString();
}

} // namespace

namespace {

// The whole road with the real atd: a reminder made through the layer for the next
// minute, submitted with no display, runs Meeting, which finds no display and leaves the
// reminder whole. Slow (up to two minutes): its name says so, for `ctest -E Slow`.
class MeetingAtdSlow : public MeetingProcessTest {
protected:
    void SetUp() override
    {
        MeetingProcessTest::SetUp();
        if (!support::ensureAtd())
            GTEST_FAIL() << support::kNoAtd;
    }
    void TearDown() override
    {
        if (m_job)
            AtScheduler::remove(*m_job);
        MeetingProcessTest::TearDown();
    }
    // Whether at still lists the job in any queue (a running job stands in its own). A
    // listing that failed (another run's job file going away under it) counts as listed, so
    // the wait asks again.
    static bool listed(int job)
    {
        QProcess atq;
        atq.start("atq", {});
        if (!atq.waitForFinished(15000) || atq.exitStatus() != QProcess::NormalExit || atq.exitCode() != 0
            || !atq.readAllStandardError().trimmed().isEmpty())
            return true;
        for (const QString& line : QString::fromLocal8Bit(atq.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            if (line.section(QRegularExpression("\\s+"), 0, 0) == QString::number(job))
                return true;
        return false;
    }
    std::optional<int> m_job;
};

TEST_F(MeetingAtdSlow, AJobWithNoDisplayRunsMeetingWhichLeavesTheReminderWhole)
{
    EnvScope env;
    env.set("VAZAROZ_MEETING_PROGRAM", VZ_MEETING_BIN);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.unset(name);
    addMeeting("Avi", "2025-03-07", "18:30", false);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime at = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(60);
    AtScheduler layer;
    reminders::CreateReminderJob(direct(), layer, "Avi", at.date(), at.time(), true);
    direct().Execute("UPDATE Meetings SET \"Reminder\" = -1 WHERE \"Name\" = 'Avi'");
    const auto record = AtScheduler::record("Avi");
    ASSERT_TRUE(record && record->job);
    m_job = record->job;
    EXPECT_TRUE(AtScheduler::queuedJobs().contains(*m_job));

    QElapsedTimer waited;
    waited.start();
    bool still = true;
    while ((still = listed(*m_job)) && waited.elapsed() < 150000)
        QThread::msleep(500);
    ASSERT_FALSE(still) << "atd did not run the job";
    EXPECT_EQ(reminderNames(), QStringList{"Avi"});
    EXPECT_EQ(flagged(), QStringList{"Avi"});
    const auto after = AtScheduler::record("Avi");
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->job, m_job);
    m_job.reset(); // it has run; nothing left to remove
}

} // namespace
