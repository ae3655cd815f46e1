#include "support/AppTest.h"
#include "support/Atd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

// The probe runs the real save, restore, emptying and import in a process of its own,
// with an at (or atrm) ahead on PATH that waits, before it runs the real one, until the
// test lets it go. The probe is killed while it waits; the next start's agreement must
// leave rows and jobs in agreement.
class AtCrash : public AppTest {
protected:
    void SetUp() override
    {
        if (!support::ensureAtd())
            GTEST_FAIL() << support::kNoAtd;
        qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
        ASSERT_TRUE(m_bin.isValid() && m_marks.isValid());
        // The tools run with a bare environment: the folder of the marks is written in.
        const QByteArray standIn = "#!/bin/sh\n"
                                   "marks='" + m_marks.path().toLocal8Bit() + "'\n"
                                   "name=$(basename \"$0\")\n"
                                   "if [ \"$1\" != -c ] && [ -e \"$marks/wait-$name\" ]; then\n"
                                   "  touch \"$marks/$name.$$\"\n"
                                   "  while [ ! -e \"$marks/go\" ]; do sleep 0.02; done\n"
                                   // With its program gone, at's answer would end it on a broken
                                   // pipe: the job is queued all the same, with no record.
                                   "  kill -0 $PPID 2>/dev/null || exec /usr/bin/$name \"$@\" >/dev/null 2>&1\n"
                                   "fi\n"
                                   "exec /usr/bin/$name \"$@\"\n";
        for (const char* tool : {"at", "atrm"}) {
            QFile f(m_bin.filePath(tool));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(standIn);
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    void TearDown() override
    {
        probe({"clean"});
        qunsetenv("VAZAROZ_MEETING_PROGRAM");
        AppTest::TearDown();
    }
    struct Result {
        int code;
        QString out;
    };
    Result probe(const QStringList& args)
    {
        QProcess p;
        p.start(VZ_REMINDERS_PROBE, args);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
    }
    // A zombie has ended: nobody may be there to reap the orphans here.
    static bool running(const QString& pid)
    {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray s = stat.readAll();
        const qsizetype close = s.lastIndexOf(')');
        return close >= 0 && s.mid(close + 2, 1) != "Z";
    }
    QStringList marks(const QString& tool) const
    {
        return QDir(m_marks.path()).entryList({tool + ".*"}, QDir::Files);
    }
    // Runs the operation until its first call of the tool, and kills it there; the other
    // tool runs straight through.
    bool killAtFirst(const QString& operation, const QString& tool)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", m_bin.path() + ":" + env.value("PATH"));
        p.setProcessEnvironment(env);
        QFile wait(m_marks.filePath("wait-" + tool));
        wait.open(QIODevice::WriteOnly);
        wait.close();
        p.start(VZ_REMINDERS_PROBE, {operation});
        if (!p.waitForStarted())
            return false;
        QElapsedTimer t;
        t.start();
        while (marks(tool).isEmpty() && p.state() == QProcess::Running && t.elapsed() < 60000)
            QThread::msleep(10);
        const bool caught = !marks(tool).isEmpty() && p.state() == QProcess::Running;
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        // The stand-ins go on as the orphans of a killed program would, and end.
        QFile go(m_marks.filePath("go"));
        go.open(QIODevice::WriteOnly);
        go.close();
        for (const QString& mark : marks("at") + marks("atrm")) {
            const QString pid = mark.section('.', 1);
            while (running(pid) && t.elapsed() < 90000)
                QThread::msleep(10);
        }
        return caught;
    }

    QTemporaryDir m_bin, m_marks;
};

TEST_F(AtCrash, AKillDuringAnOperationIsPutRightByTheNextStart)
{
    struct Case {
        const char* operation;
        const char* tool;
    } cases[] = {{"save", "atrm"},  {"save", "at"},    {"restore", "atrm"},
                 {"restore", "at"}, {"empty", "atrm"}, {"import", "at"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " at " + c.tool);
        probe({"clean"});
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        QDir(m_marks.path()).removeRecursively();
        QDir().mkpath(m_marks.path());
        ASSERT_EQ(probe({"setup", "4"}).code, 0);
        ASSERT_EQ(probe({"check"}).code, 0);
        ASSERT_TRUE(killAtFirst(c.operation, c.tool));
        // Cut off, the rows and the jobs disagree...
        const Result before = probe({"check"});
        EXPECT_EQ(before.code, 1) << before.out.toStdString();
        // ...until the next start.
        const Result agreed = probe({"agree"});
        EXPECT_EQ(agreed.code, 0) << agreed.out.toStdString();
        const Result after = probe({"check"});
        EXPECT_EQ(after.code, 0) << after.out.toStdString();
    }
}

} // namespace
