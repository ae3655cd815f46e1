#include "support/CountedTools.h"
#include "support/Atd.h"
#include "support/AppTest.h"
#include "support/SmallDisk.h"

#include "common/os/DataFolder.h"
#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <set>
#include <unistd.h>

namespace {

using scheduler::AtScheduler;

// Runs a command with a time limit; its standard output.
QString run(const QString& program, const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start(program, args);
    // After 15 seconds the wait ends and whatever was printed so far is returned; QProcess kills a
    // program still running when p is destroyed.
    p.waitForFinished(15000);
    if (code)
        *code = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A meeting name that would break a careless script, command line or file name.
QString hostileName()
{
    // The 255 letters of U+05D0 take two bytes each in UTF-8, 510 in all, more than the 255 bytes
    // a file name may have on the usual Linux file systems. A record named after the raw text
    // could not be created.
    return QString("O'Brien \"$(touch /tmp/vz-pwned)\" `id` ;\nrm -rf x ") + QString(255, QChar(0x05D0));
}

// The layer against the real atd. Every job a test makes is removed in tear-down, and
// the last check is that none of them is left in the queue.
class AtSchedulerTest : public AppTest {
protected:
    void SetUp() override
    {
        if (!support::ensureAtd())
            GTEST_FAIL() << support::kNoAtd;
        qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
    }
    void TearDown() override
    {
        AtScheduler::setDaemonCheck({});
        qunsetenv("VAZAROZ_MEETING_PROGRAM");
        noteRecordedJobs();
        for (int job : m_made)
            AtScheduler::remove(job);
        const QList<int> left = AtScheduler::queuedJobs();
        for (int job : m_made)
            EXPECT_FALSE(left.contains(job)) << "job " << job << " left in atq";
        AppTest::TearDown();
    }
    // The jobs the task records name, so tear-down removes them.
    void noteRecordedJobs()
    {
        for (const QString& f : QDir(dataFile("tasks")).entryList({"*.job"}, QDir::Files)) {
            QFile file(dataFile("tasks/" + f));
            if (file.open(QIODevice::ReadOnly)) {
                const QJsonValue job = QJsonDocument::fromJson(file.readAll()).object().value("job");
                if (job.isDouble())
                    m_made << job.toInt();
            }
        }
    }
    std::optional<int> make(const QString& name, const QDate& day, const QTime& time)
    {
        reminders::CreateReminderTask(agent, name, day, time, true);
        const auto r = AtScheduler::record(name);
        if (r && r->job)
            m_made << *r->job;
        return r ? r->job : std::nullopt;
    }

    AtScheduler agent;
    QList<int> m_made;
};

TEST_F(AtSchedulerTest, FarFutureTaskIsQueuedWithItsRecordAndDeletedWhole)
{
    // DISPLAY is set only while the job is made, so the ":77" found in the script below must have
    // been captured at that time.
    qputenv("DISPLAY", ":77");
    const QString name = hostileName();
    const auto job = make(name, QDate(2099, 6, 1), QTime(10, 0));
    qunsetenv("DISPLAY");
    ASSERT_TRUE(job.has_value());
    EXPECT_TRUE(AtScheduler::queuedJobs().contains(*job));

    // The record is named by the hash of the name and holds the name.
    const QString path = AtScheduler::recordPath(name);
    EXPECT_TRUE(QFile::exists(path));
    // 64 characters of hash and the 4 of ".job": the length is the same however long the name is.
    EXPECT_EQ(QFileInfo(path).fileName().size(), 64 + 4);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(f.readAll()).object().value("name").toString(), name);
    EXPECT_EQ(AtScheduler::record(name)->moment, scheduler::reminderMoment(QDate(2099, 6, 1), QTime(10, 0)).toUTC());

    // The script at holds sets the data folder and the display, and nothing of the name.
    const QString script = run("at", {"-c", QString::number(*job)});
    EXPECT_TRUE(script.contains("VAZAROZ_HOME=" + scheduler::shellQuote(dataFolder()))) << script.toStdString();
    EXPECT_TRUE(script.contains("DISPLAY=':77'; export DISPLAY"));
    EXPECT_TRUE(script.contains("unset QT_QPA_PLATFORM"));
    EXPECT_TRUE(script.contains("exec '/bin/true' </dev/null >/dev/null 2>&1"));
    // "Brien" is looked for by itself too, because shell quoting would turn O'Brien into something
    // like O'\''Brien, which the first piece would miss.
    for (const QString& piece : {QString("O'Brien"), QString("Brien"), QString("vz-pwned"), QString(QChar(0x05D0))})
        EXPECT_FALSE(script.contains(piece)) << piece.toStdString();
    // Queued in our lowercase queue.
    EXPECT_TRUE(run("atq", {"-q", "v"}).contains(QString::number(*job) + "\t"));

    agent.DeleteTask(name);
    EXPECT_FALSE(AtScheduler::queuedJobs().contains(*job));
    EXPECT_FALSE(QFile::exists(path));
    // The record went with the first deletion, so a second one reports a missing task instead of
    // passing in silence.
    EXPECT_THROW(agent.DeleteTask(name), scheduler::NoSuchTask);
}

TEST_F(AtSchedulerTest, PastTriggerGetsARecordAndNoJob)
{
    const QList<int> before = AtScheduler::queuedJobs();
    const auto job = make("past", QDate(2001, 1, 1), QTime(10, 0));
    EXPECT_FALSE(job.has_value());
    ASSERT_TRUE(AtScheduler::record("past").has_value());
    // Other tests may queue jobs meanwhile; none of the new ones is for this data folder.
    for (int job : AtScheduler::queuedJobs()) {
        if (!before.contains(job)) {
            EXPECT_FALSE(run("at", {"-c", QString::number(job)}).contains(dataFolder())) << job;
        }
    }
    agent.DeleteTask("past");
    EXPECT_FALSE(AtScheduler::record("past").has_value());
}

TEST_F(AtSchedulerTest, ATakenNameIsReplacedAndAJobGoneByHandIsNoError)
{
    const auto first = make("Avi", QDate(2099, 6, 1), QTime(10, 0));
    // The same name leads to the same record file, so the second make() has to take the first job
    // off the queue; otherwise no record would point to it any more.
    const auto second = make("Avi", QDate(2098, 1, 2), QTime(3, 4));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    const QList<int> queued = AtScheduler::queuedJobs();
    EXPECT_FALSE(queued.contains(*first));
    EXPECT_TRUE(queued.contains(*second));
    EXPECT_EQ(*AtScheduler::record("Avi")->job, *second);

    // Removed by hand: the task still counts, and deleting it is no error.
    run("atrm", {QString::number(*second)});
    // The record is still there although its job is gone, and the record is what makes the task
    // exist for DeleteTask().
    EXPECT_NO_THROW(agent.DeleteTask("Avi"));
    EXPECT_FALSE(AtScheduler::record("Avi").has_value());
}

TEST_F(AtSchedulerTest, CommitFailsWithoutTheDaemon)
{
    AtScheduler::setDaemonCheck([] { return false; });
    const QList<int> before = AtScheduler::queuedJobs();
    try {
        make("Avi", QDate(2099, 6, 1), QTime(10, 0));
        FAIL() << "Commit succeeded without atd";
    } catch (const scheduler::Error& e) {
        EXPECT_TRUE(e.description().contains("atd"));
    }
    EXPECT_FALSE(AtScheduler::record("Avi").has_value());
    for (int job : AtScheduler::queuedJobs()) {
        if (!before.contains(job)) {
            EXPECT_FALSE(run("at", {"-c", QString::number(job)}).contains(dataFolder())) << job;
        }
    }
    // A past trigger needs no daemon.
    EXPECT_NO_THROW(make("past", QDate(2001, 1, 1), QTime(10, 0)));
}

TEST_F(AtSchedulerTest, CommitFailsWhenAtGivesNoJobNumber)
{
    // An at that answers without a job number, found first on the path.
    QTemporaryDir bin;
    QFile fakeAt(bin.path() + "/at");
    ASSERT_TRUE(fakeAt.open(QIODevice::WriteOnly));
    // The script reads its input to the end, so the writer does not meet a closed pipe. It exits
    // with 0, so the failure has to be noticed from the missing job number and not from the exit
    // code.
    fakeAt.write("#!/bin/sh\ncat >/dev/null\necho 'something went wrong' >&2\nexit 0\n");
    fakeAt.close();
    fakeAt.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The old path stays behind the new folder, so cat and the other at tools are still found.
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    try {
        make("Avi", QDate(2099, 6, 1), QTime(10, 0));
        // ADD_FAILURE() lets the test go on, where FAIL() would return from here and leave the
        // changed PATH to the tests that follow.
        ADD_FAILURE() << "Commit succeeded without a job";
    } catch (const scheduler::Error& e) {
        EXPECT_TRUE(e.description().contains("something went wrong")) << e.description().toStdString();
    }
    qputenv("PATH", path);
    EXPECT_FALSE(AtScheduler::record("Avi").has_value());
}

TEST_F(AtSchedulerTest, RecordOfAnotherNameIsNotOurs)
{
    // A past trigger makes a record without a job, so overwriting the record below does not orphan
    // a queued job.
    make("Avi", QDate(2001, 1, 1), QTime(10, 0));
    // A record whose name does not match (damaged, or planted) is not the task of that name.
    QFile f(AtScheduler::recordPath("Avi"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"name":"Bat","job":1})");
    f.close();
    // The file name still fits "Avi" here, so the hash alone does not decide: the name kept inside
    // the file has to match too.
    EXPECT_FALSE(AtScheduler::record("Avi").has_value());
    EXPECT_THROW(agent.DeleteTask("Avi"), scheduler::NoSuchTask);
}

TEST_F(AtSchedulerTest, AStandInProgramSetForTheNextMinuteIsRunByAtd)
{
    // The stand-in writes its environment and folder into the data folder.
    const QString standIn = dataFile("stand in's.sh");
    QFile s(standIn);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    // ran.txt is a relative name, so finding it in the data folder shows that the job changed to
    // that folder before starting the program.
    s.write("#!/bin/sh\n{ pwd; env; echo ran to its end; } > ran.txt\n");
    s.close();
    s.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("VAZAROZ_MEETING_PROGRAM", standIn.toLocal8Bit());
    // at copies the caller's environment into the job, so this value would reach the program if
    // the job script did not unset it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // at leaves DISPLAY out of the environment it copies, so the script has to set it itself.
    qputenv("DISPLAY", ":55");

    // Seconds are dropped from the moment, so the job comes due within a minute: made at 10:00:40
    // it is set for 10:01, 20 seconds later.
    const QDateTime at = QDateTime::currentDateTime().addSecs(60);
    const auto job = make("soon", at.date(), at.time());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DISPLAY");
    ASSERT_TRUE(job.has_value());

    // The file is read once its last line is there: the stand-in has finished writing.
    const auto written = [&] {
        QFile ran(dataFile("ran.txt"));
        return ran.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(ran.readAll()) : QString();
    };
    QString out;
    QElapsedTimer waited;
    waited.start();
    // While the file is missing, written() gives an empty text, which does not end in the marker.
    // The limit of 150 seconds covers the wait of up to a minute and leaves room for a slow atd.
    while (!(out = written()).endsWith("\nran to its end\n") && waited.elapsed() < 150000)
        QThread::msleep(100);
    ASSERT_TRUE(out.endsWith("\nran to its end\n")) << "atd did not run the job to its end";
    // pwd may print the folder with its symbolic links resolved or as it was given, so both forms
    // are accepted.
    EXPECT_TRUE(out.startsWith(QDir(dataFolder()).canonicalPath()) || out.startsWith(dataFolder()));
    EXPECT_TRUE(out.contains("\nDISPLAY=:55\n"));
    EXPECT_TRUE(out.contains("\nVAZAROZ_HOME=" + dataFolder() + "\n"));
    EXPECT_FALSE(out.contains("QT_QPA_PLATFORM"));
    EXPECT_FALSE(AtScheduler::queuedJobs().contains(*job));
    // A job that has run: deleting its task is no error.
    EXPECT_NO_THROW(agent.DeleteTask("soon"));
}

TEST_F(AtSchedulerTest, AWholePassIsDeletedWithOneListingAndOneAtrm)
{
    QStringList names;
    QList<int> jobs;
    for (int i = 0; i < 30; ++i) {
        names << QString("פגישה %1").arg(i);
        const auto job = make(names.back(), QDate(2099, 1, 1).addDays(i), QTime(10, 0));
        ASSERT_TRUE(job.has_value());
        jobs << *job;
    }
    // One of them removed by hand first is no error.
    run("atrm", {QString::number(jobs[7])});
    ASSERT_FALSE(AtScheduler::queuedJobs().contains(jobs[7]));

    CountedTools tools(CountedTools::Count::Answered);
    const std::vector<scheduler::DeleteFailure> failures = agent.DeleteTasks(names);
    EXPECT_TRUE(failures.empty()) << failures.front().description.toStdString();
    EXPECT_EQ(tools.startsOf("atq").size(), 1) << tools.started().join(" | ").toStdString();
    const QStringList atrm = tools.startsOf("atrm");
    ASSERT_EQ(atrm.size(), 1) << tools.started().join(" | ").toStdString();
    // Only the listed jobs are named.
    EXPECT_FALSE(atrm.front().split(' ').contains(QString::number(jobs[7])));
    EXPECT_EQ(atrm.front().split(' ').size(), 1 + 29);

    const QList<int> left = AtScheduler::queuedJobs();
    for (int job : jobs)
        EXPECT_FALSE(left.contains(job)) << job;
    for (const QString& name : names)
        EXPECT_FALSE(QFile::exists(AtScheduler::recordPath(name))) << name.toStdString();
    EXPECT_TRUE(QDir(dataFile("tasks")).entryList({"*.job"}, QDir::Files).isEmpty());
}

TEST_F(AtSchedulerTest, ARecordWhoseJobIsNotListedIsRemovedWithoutAtrm)
{
    const auto gone = make("gone", QDate(2099, 3, 1), QTime(9, 0));
    make("past", QDate(2001, 1, 1), QTime(10, 0));
    ASSERT_TRUE(gone.has_value());
    run("atrm", {QString::number(*gone)});
    // A record that points at a job of another queue: not ours to remove.
    QProcess at;
    at.start("at", {"-M", "-q", "w", "-t", "209901010000"});
    at.write("true\n");
    at.closeWriteChannel();
    ASSERT_TRUE(at.waitForFinished(15000));
    const auto m = QRegularExpression("job (\\d+) at").match(QString::fromLocal8Bit(at.readAllStandardError()));
    ASSERT_TRUE(m.hasMatch());
    const int foreign = m.captured(1).toInt();
    {
        QFile f(AtScheduler::recordPath("foreign"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString(R"({"name":"foreign","job":%1,"moment":"2099-01-01T00:00:00Z"})").arg(foreign).toUtf8());
    }

    std::vector<scheduler::DeleteFailure> failures;
    {
        CountedTools tools(CountedTools::Count::Answered);
        failures = agent.DeleteTasks({"gone", "past", "foreign", "none", "gone"});
        EXPECT_TRUE(tools.startsOf("atrm").isEmpty()) << tools.started().join(" | ").toStdString();
        EXPECT_EQ(tools.startsOf("atq").size(), 1);
    }
    const QStringList listing = run("atq", {}).split('\n');
    run("atrm", {QString::number(foreign)});
    EXPECT_TRUE(listing.filter(QRegularExpression("^" + QString::number(foreign) + "\\s")).size() == 1)
        << "the other queue's job was removed";
    for (const QString& name : QStringList{"gone", "past", "foreign"})
        EXPECT_FALSE(QFile::exists(AtScheduler::recordPath(name))) << name.toStdString();
    // The names without a task, and a name given twice, each answer as DeleteTask does.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].name, "none");
    EXPECT_EQ(failures[1].name, "gone");
    EXPECT_TRUE(failures[0].noSuchTask && failures[1].noSuchTask);
}

TEST_F(AtSchedulerTest, AFailedListingKeepsTheRecordsThatHaveJobs)
{
    const auto job = make("Avi", QDate(2099, 6, 1), QTime(10, 0));
    make("past", QDate(2001, 1, 1), QTime(10, 0));
    ASSERT_TRUE(job.has_value());
    QTemporaryDir bin;
    QFile fakeAtq(bin.path() + "/atq");
    ASSERT_TRUE(fakeAtq.open(QIODevice::WriteOnly));
    fakeAtq.write("#!/bin/sh\necho 'cannot read the queue' >&2\nexit 1\n");
    fakeAtq.close();
    fakeAtq.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    // Without a listing it is not known whether Avi's job is still queued, and dropping the record
    // would lose its number. The task "past" has no job, so it can be deleted all the same.
    const auto failures = agent.DeleteTasks({"Avi", "past"});
    qputenv("PATH", path);

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, "Avi");
    EXPECT_FALSE(failures[0].noSuchTask);
    EXPECT_TRUE(failures[0].description.contains("cannot read the queue")) << failures[0].description.toStdString();
    EXPECT_TRUE(AtScheduler::record("Avi").has_value());
    EXPECT_TRUE(AtScheduler::queuedJobs().contains(*job));
    EXPECT_FALSE(AtScheduler::record("past").has_value());
    // With the real atq back the same call succeeds: the failed one kept what a second try needs.
    EXPECT_TRUE(agent.DeleteTasks({"Avi"}).empty());
    EXPECT_FALSE(AtScheduler::queuedJobs().contains(*job));
}

TEST_F(AtSchedulerTest, AnAtrmThatRemovesOnlySomeFailsJustTheNamesStillListed)
{
    const auto kept = make("kept", QDate(2099, 6, 1), QTime(10, 0));
    const auto removed = make("removed", QDate(2099, 6, 2), QTime(10, 0));
    ASSERT_TRUE(kept && removed);
    // An atrm that removes the second job only and fails, as one whose first job it cannot
    // remove would.
    QTemporaryDir bin;
    QFile fakeAtrm(bin.path() + "/atrm");
    ASSERT_TRUE(fakeAtrm.open(QIODevice::WriteOnly));
    fakeAtrm.write(QString("#!/bin/sh\n'%1' %2\necho 'cannot remove %3' >&2\nexit 1\n")
                       .arg(QStandardPaths::findExecutable("atrm"))
                       .arg(*removed)
                       .arg(*kept)
                       .toLocal8Bit());
    fakeAtrm.close();
    fakeAtrm.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    const auto failures = agent.DeleteTasks({"kept", "removed"});
    qputenv("PATH", path);

    // One exit code covers both jobs and cannot tell which of them failed. The name "removed"
    // counts as done because its job is off the queue.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, "kept");
    EXPECT_TRUE(failures[0].description.contains("cannot remove")) << failures[0].description.toStdString();
    EXPECT_TRUE(AtScheduler::record("kept").has_value());
    EXPECT_FALSE(AtScheduler::record("removed").has_value());
    EXPECT_TRUE(AtScheduler::queuedJobs().contains(*kept));
}

// The script itself, run by sh here: values quoted whatever they hold, the folder left
// when it is gone.
TEST(AtJobScript, QuotesHostileValuesAndGivesUpWithoutItsFolder)
{
    QTemporaryDir home, config;
    const QString folder = home.path() + "/it's $(x) `y`\n\"z\"";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The variables are set only until jobScript() has returned and are changed again before sh
    // starts, so the values checked below can have come only from the text of the script.
    const QByteArray oldHome = qgetenv("VAZAROZ_HOME");
    qputenv("VAZAROZ_HOME", folder.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("DISPLAY", "':0'$(touch pwned)");
    // Unset while the script is made but "stale" in the environment it runs in, so the script must
    // clear the variable and not merely leave it alone.
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("TZ", "Asia/Jerusalem");

    const QString standIn = home.path() + "/prog 'x'";
    QFile s(standIn);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write("#!/bin/sh\n{ pwd; env; } > \"$VAZAROZ_HOME/ran.txt\"\n");
    s.close();
    s.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString script = AtScheduler::jobScript(standIn);
    qunsetenv("DISPLAY");
    qunsetenv("TZ");
    qputenv("VAZAROZ_HOME", oldHome);

    QProcess sh;
    // A fresh environment with three variables and nothing inherited from the test program.
    QProcessEnvironment env;
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("WAYLAND_DISPLAY", "stale");
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory(home.path());
    sh.start("/bin/sh", {"-c", script});
    ASSERT_TRUE(sh.waitForFinished(15000));
    EXPECT_EQ(sh.exitCode(), 0);
    QFile ran(folder + "/ran.txt");
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly)) << script.toStdString();
    const QString out = QString::fromLocal8Bit(ran.readAll());
    EXPECT_TRUE(out.startsWith(folder + "\n"));
    EXPECT_TRUE(out.contains("\nDISPLAY=':0'$(touch pwned)\n"));
    EXPECT_TRUE(out.contains("\nTZ=Asia/Jerusalem\n"));
    EXPECT_TRUE(out.contains("\nXDG_CONFIG_HOME=" + config.path() + "\n"));
    EXPECT_FALSE(out.contains("QT_QPA_PLATFORM"));
    EXPECT_FALSE(out.contains("WAYLAND_DISPLAY"));
    // A value run as a command would leave "pwned" in the starting folder if that happened before
    // the script changed folder, and in the data folder if after, so both are looked at.
    EXPECT_FALSE(QFile::exists(home.path() + "/pwned"));
    EXPECT_FALSE(QFile::exists(folder + "/pwned"));

    // The data folder gone: the job ends quietly without starting the program.
    ran.close();
    QFile::remove(folder + "/ran.txt");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QProcess again;
    again.setProcessEnvironment(env);
    again.setWorkingDirectory(home.path());
    again.start("/bin/sh", {"-c", script});
    ASSERT_TRUE(again.waitForFinished(15000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(folder + "/ran.txt"));
    // The job must not create the data folder anew either.
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace

TEST_F(AtSchedulerTest, AJobFileGoneWhileAtqListsIsLookedAtAgain)
{
    const auto job = make("Avi", QDate(2099, 6, 1), QTime(10, 0));
    ASSERT_TRUE(job.has_value());
    // The first listing meets a job file that went between reading the folder and looking
    // at the file, as atq does when a job ends meanwhile; the next listing is the real one.
    QTemporaryDir bin;
    QFile fakeAtq(bin.path() + "/atq");
    ASSERT_TRUE(fakeAtq.open(QIODevice::WriteOnly));
    // The first run creates the marker file "once" and fails; later runs see the marker and hand
    // over to the real atq, whose path is looked up before PATH changes.
    fakeAtq.write(QString("#!/bin/sh\nif [ ! -e '%1/once' ]; then : > '%1/once'; "
                          "echo 'Cannot stat in /var/spool/cron/atjobs: No such file or directory' >&2; exit 1; fi\n"
                          "exec '%2' \"$@\"\n")
                      .arg(bin.path(), QStandardPaths::findExecutable("atq"))
                      .toLocal8Bit());
    fakeAtq.close();
    fakeAtq.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    QList<int> jobs;
    // The check catches an exception, so the line that restores PATH is reached either way.
    EXPECT_NO_THROW(jobs = AtScheduler::queuedJobs());
    qputenv("PATH", path);
    EXPECT_TRUE(QFileInfo::exists(bin.path() + "/once"));
    EXPECT_TRUE(jobs.contains(*job));
}

namespace {

// A full disk: the record is refused and reported, and neither an empty record nor a job
// is left (the record's writer once reported success and left a 0-byte file here).
TEST_F(AtSchedulerTest, AFullDiskRefusesTheRecordAndLeavesNoEmptyOne)
{
    SmallDisk disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    qputenv("VAZAROZ_HOME", disk.path().toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(disk.path() + "/tasks"));
    disk.fill();
    for (const QDate& day : {QDate(2001, 1, 1), QDate(2099, 6, 1)}) {
        const QList<int> before = AtScheduler::queuedJobs();
        EXPECT_THROW(reminders::CreateReminderTask(agent, "full", day, QTime(10, 0), true), scheduler::Error);
        EXPECT_FALSE(QFile::exists(AtScheduler::recordPath("full"))) << day.year();
        EXPECT_EQ(QDir(disk.path() + "/tasks").entryList(QDir::Files | QDir::Hidden), QStringList()) << day.year();
        for (int job : AtScheduler::queuedJobs())
            EXPECT_TRUE(before.contains(job) || !run("at", {"-c", QString::number(job)}).contains(disk.path()));
    }
    qputenv("VAZAROZ_HOME", dataFolder().toLocal8Bit());
}

// The agreement's view: the tasks with their minute and whether their job waits; and what
// a making cut off by a kill leaves (its note names the minutes it submitted at and the
// jobs it replaced): its jobs that no record holds go, other folders' jobs stay.
TEST_F(AtSchedulerTest, TheListingAndWhatACutOffMakingLeft)
{
    make("ahead", QDate(2099, 6, 1), QTime(10, 0));
    make("past", QDate(2001, 1, 1), QTime(10, 0));
    const QDateTime at = scheduler::reminderMoment(QDate(2099, 7, 1), QTime(9, 0));
    const QDateTime other = scheduler::reminderMoment(QDate(2099, 7, 2), QTime(9, 0));
    const int stray = AtScheduler::submit(AtScheduler::jobScript("/bin/true"), at);
    const int replaced = AtScheduler::submit(AtScheduler::jobScript("/bin/true"), other);
    const int unnoted = AtScheduler::submit(AtScheduler::jobScript("/bin/true"), other);
    QTemporaryDir elsewhere;
    qputenv("VAZAROZ_HOME", elsewhere.path().toLocal8Bit());
    const int foreign = AtScheduler::submit(AtScheduler::jobScript("/bin/true"), at);
    qputenv("VAZAROZ_HOME", dataFolder().toLocal8Bit());
    m_made << stray << replaced << unnoted << foreign;
    auto note = [&](qint64 pid, const QByteArray& text) {
        QFile f(dataFile(QString("tasks/intent-%1-1").arg(pid)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // A process that has ended, and one that is still making (its note waits).
    note(999999999, "m " + at.toUTC().toString("yyyyMMddHHmm").toLatin1() + "\nj " + QByteArray::number(replaced) + "\n");
    note(::getppid(), "j " + QByteArray::number(unnoted) + "\n");
    QFile empty(dataFile("tasks/" + QString(64, 'a') + ".job"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    std::map<QString, scheduler::TaskState> tasks;
    for (const scheduler::TaskState& t : agent.ListTasks())
        tasks[t.name] = t;
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(tasks["ahead"].queued);
    EXPECT_EQ(tasks["ahead"].moment, scheduler::reminderMoment(QDate(2099, 6, 1), QTime(10, 0)));
    EXPECT_FALSE(tasks["past"].queued);
    // A job removed by hand no longer waits.
    AtScheduler::remove(*AtScheduler::record("ahead")->job);
    for (const scheduler::TaskState& t : agent.ListTasks()) {
        if (t.name == "ahead") {
            EXPECT_FALSE(t.queued);
        }
    }

    EXPECT_EQ(agent.RemoveStrays(), 3); // the empty record, the stray, the replaced job
    const QList<int> left = AtScheduler::queuedJobs();
    EXPECT_FALSE(left.contains(stray));
    EXPECT_FALSE(left.contains(replaced));
    EXPECT_TRUE(left.contains(unnoted));
    EXPECT_TRUE(left.contains(foreign));
    EXPECT_FALSE(empty.exists());
    EXPECT_FALSE(QFile::exists(dataFile("tasks/intent-999999999-1")));
    EXPECT_TRUE(QFile::exists(dataFile(QString("tasks/intent-%1-1").arg(::getppid()))));
    EXPECT_EQ(agent.RemoveStrays(), 0);
    // A making that ends leaves no note.
    make("later", QDate(2099, 8, 1), QTime(10, 0));
    EXPECT_EQ(QDir(dataFile("tasks")).entryList({"intent-*"}, QDir::Files).size(), 1);
}

// Many tasks at once: each with its job at its minute, and the jobs they replace gone.
TEST_F(AtSchedulerTest, ManyTasksAreMadeAtOnceEachWithItsJob)
{
    make("t3", QDate(2099, 5, 1), QTime(7, 0));
    const int replaced = *AtScheduler::record("t3")->job;
    std::vector<scheduler::TaskSpec> specs;
    for (int i = 0; i < 20; ++i)
        specs.push_back(reminders::reminderTask("t" + QString::number(i), QDate(2099, 6, 1 + i), QTime(10, i), true));
    specs.push_back(reminders::reminderTask("old", QDate(2001, 1, 1), QTime(10, 0), true));
    specs.push_back({"bad", "", QDate(2099, 1, 1), QTime(1, 0), true, {}});
    const auto failures = agent.MakeTasks(specs);
    noteRecordedJobs();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, "bad");
    std::set<int> jobs;
    for (const scheduler::TaskState& t : agent.ListTasks()) {
        if (t.name == "old") {
            EXPECT_FALSE(t.queued);
            continue;
        }
        EXPECT_TRUE(t.queued) << t.name.toStdString();
        const int i = t.name.mid(1).toInt();
        EXPECT_EQ(t.moment, scheduler::reminderMoment(QDate(2099, 6, 1 + i), QTime(10, i))) << i;
        jobs.insert(*AtScheduler::record(t.name)->job);
    }
    EXPECT_EQ(jobs.size(), 20u);
    EXPECT_FALSE(AtScheduler::queuedJobs().contains(replaced));
}

} // namespace
