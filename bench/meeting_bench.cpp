// The reminder program's start: as a process, from its start to the due reminder consumed
// (the window shows right after) and to its end when nothing is due; and in this process,
// from the window's making to its being shown.
//
// The stale reminders lie in the past and their jobs have run: each task record names a job
// that at no longer lists, as after a machine that was off for a day. The due one's record
// names a job that has already run too (as when its own job starts the program).
#include "BenchSupport.h"

#include "common/db/Connection.h"
#include "common/os/Clock.h"
#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"
#include "reminder/frmMeeting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

using scheduler::AtScheduler;

struct Folders {
    QTemporaryDir home, config, docs;
    Folders()
    {
        bench::useFolders(home.path(), config.path(), docs.path());
        auto& reg = db::RegistryStore::instance();
        const auto key = reg.CreateKey("HKEY_LOCAL_MACHINE", "SOFTWARE\\ODBC\\ODBC.INI\\Vazaroz");
        reg.SetValue(key, "DBQ", db::RegistryStore::Type::String, os::DataFolder::file("Vazaroz.mdb"));
        reg.CloseKey(key);
    }
};

void writeRecord(const QString& name, std::optional<int> job, const QDateTime& moment)
{
    QJsonObject o;
    o["name"] = name;
    o["job"] = job ? QJsonValue(*job) : QJsonValue();
    o["moment"] = moment.toUTC().toString(Qt::ISODate);
    QFile f(AtScheduler::recordPath(name));
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// `stale` reminders of yesterday and, when `due`, one of this minute, each with its
// meeting (flagged) and its task record; or, without `due`, one for tomorrow.
void seed(int stale, bool due)
{
    db::Connection cn;
    cn.OpenFile(os::DataFolder::file("Vazaroz.mdb"));
    cn.Execute("DELETE FROM Reminders");
    cn.Execute("DELETE FROM Meetings");
    QDir().mkpath(os::DataFolder::path() + "/tasks");
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    cn.Execute("BEGIN");
    auto add = [&](const QString& name, const QDateTime& at, std::optional<int> job) {
        cn.Execute("INSERT INTO Meetings (\"Name\", \"Date\", \"Hour\", \"Reminder\") VALUES (?, ?, ?, -1)",
                   {name, scheduler::dayText(at.date()), scheduler::minuteText(at.time())});
        cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)",
                   {name, scheduler::dayText(at.date()), scheduler::minuteText(at.time())});
        writeRecord(name, job, scheduler::reminderMoment(at.date(), at.time()));
    };
    for (int i = 0; i < stale; ++i)
        add(QString("stale %1").arg(i), minute.addDays(-1).addSecs(60 * (i % 600)), 900000 + i);
    if (due)
        add("due", minute, 999999);
    else
        add("later", minute.addDays(1), 999998);
    cn.Execute("COMMIT");
}

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

qint64 remindersLeft()
{
    db::Connection cn;
    cn.OpenFile(os::DataFolder::file("Vazaroz.mdb"));
    return qint64(cn.ScalarNumber("SELECT count(*) FROM Reminders"));
}

void BM_ProcessStartToDueConsumed(benchmark::State& state)
{
    Folders f;
    for (auto _ : state) {
        if (QTime::currentTime().second() >= 58)
            QThread::sleep(3); // the due one must stay within its minute
        seed(int(state.range(0)), true);
        QProcess p;
        p.setProcessEnvironment(offscreen());
        QElapsedTimer t;
        t.start();
        p.start(VZ_MEETING_BIN, {});
        // Without this the process stays Starting (nothing here runs an event loop), so the
        // stop signal below was never sent and each run waited out the program.
        p.waitForStarted(10000);
        while ((remindersLeft() != 0 || AtScheduler::record("due")) && t.elapsed() < 60000)
            QThread::msleep(10); // each look opens the database: not so often that it slows the program
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (remindersLeft() != 0)
            state.SkipWithError("the due reminder was not consumed");
        if (p.state() == QProcess::Running && p.processId() > 0) // never the id 0: the whole group
            ::kill(pid_t(p.processId()), SIGTERM);
        p.waitForFinished(5000);
    }
}
BENCHMARK(BM_ProcessStartToDueConsumed)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// Ten thousand stale reminders, whose jobs have all run, before the due one's window.
BENCHMARK(BM_ProcessStartToDueConsumed)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProcessStartToEndNothingDue(benchmark::State& state)
{
    Folders f;
    seed(0, false);
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(offscreen());
        QElapsedTimer t;
        t.start();
        p.start(VZ_MEETING_BIN, {});
        p.waitForFinished(10000);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (p.exitCode() != 0 || remindersLeft() != 1)
            state.SkipWithError("the start with nothing due did not end cleanly");
    }
}
BENCHMARK(BM_ProcessStartToEndNothingDue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// In this process: the purge of 200 stale reminders, the consumption and the window shown.
void BM_WindowLoadAndShow(benchmark::State& state)
{
    Folders f;
    for (auto _ : state) {
        state.PauseTiming();
        if (QTime::currentTime().second() >= 58)
            QThread::sleep(3);
        seed(int(state.range(0)), true);
        state.ResumeTiming();
        frmMeeting w;
        frmMeeting::setEndHandler([] {});
        if (w.Form_Load() != frmMeeting::Start::Show) {
            state.SkipWithError("nothing shown");
            break;
        }
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            state.SkipWithError("the window was not exposed");
    }
}
BENCHMARK(BM_WindowLoadAndShow)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WindowLoadAndShow)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
