// Backup, restore and emptying of the whole database, beside cp and a sync of the same
// file (the floor), and the restore's task re-sync through the at layer.
#include "BenchSupport.h"

#include "common/app/Planner.h"
#include "common/db/Connection.h"
#include "common/db/DatabaseCopy.h"
#include "common/db/Transaction.h"
#include "common/os/DataFolder.h"
#include "common/reminders/ReminderJobs.h"
#include "common/reminders/WholeDatabase.h"
#include "common/scheduler/AtScheduler.h"
#include "common/ui/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

namespace {

struct Folders {
    QTemporaryDir home, config, docs;
    Folders() { bench::useFolders(home.path(), config.path(), docs.path()); }
};

QString live() { return app::Planner::databasePath(); }
QString slot() { return app::Planner::backupPath(); }

// Guests with an address of `pad` characters: 20,000 of 40 give the ordinary database,
// 100,000 of 150 one of about 50 MB.
void seedGuests(db::Connection& cn, int count, int pad)
{
    db::Transaction t(cn);
    const QString filler(pad, QChar(0x05D0));
    for (int i = 0; i < count; ++i)
        cn.Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Address, City, Number, Arrived, \"Sum\") "
                   "VALUES (?, 'חתן', 'חברים', ?, ?, 'חיפה', 2, 2, 300)",
                   {QString("משפחת %1").arg(i), 1 + i % 28, filler});
    t.commit();
}

void prepare(benchmark::State& state)
{
    db::Connection cn;
    cn.OpenFile(live());
    if (state.range(0) == 0)
        seedGuests(cn, 20000, 40);
    else
        seedGuests(cn, 100000, 150);
    state.counters["MB"] = double(QFileInfo(live()).size()) / (1024 * 1024);
}

void BM_FloorCpAndSync(benchmark::State& state)
{
    Folders f;
    prepare(state);
    for (auto _ : state) {
        const int rc = QProcess::execute("sh", {"-c", "cp \"$1\" \"$2\" && sync \"$2\"", "sh", live(), slot()});
        if (rc != 0)
            state.SkipWithError("cp or sync failed");
    }
}
BENCHMARK(BM_FloorCpAndSync)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A backup of a file that passed the check before (the first backup checked it).
void BM_Backup(benchmark::State& state)
{
    Folders f;
    prepare(state);
    db::copyOut(live(), slot());
    for (auto _ : state)
        if (!db::copyOut(live(), slot()).isEmpty())
            state.SkipWithError("the backup failed");
}
BENCHMARK(BM_Backup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A backup after an edit: the live file no longer holds bytes that passed, so the full
// check runs each time.
void BM_BackupAfterEdit(benchmark::State& state)
{
    Folders f;
    prepare(state);
    db::Connection cn;
    cn.OpenFile(live());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cn.Execute("UPDATE Guests SET Number = ? WHERE rowid = 1", {++n});
        state.ResumeTiming();
        if (!db::copyOut(live(), slot()).isEmpty())
            state.SkipWithError("the backup failed");
    }
}
BENCHMARK(BM_BackupAfterEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check of the live file at start, after a clean exit (whose backup checked it), and
// after another program changed it (a full check).
void BM_StartCheck(benchmark::State& state)
{
    Folders f;
    prepare(state);
    db::copyOut(live(), slot());
    db::Connection cn;
    if (state.range(1) != 0)
        cn.OpenFile(live());
    int n = 0;
    for (auto _ : state) {
        if (state.range(1) != 0) {
            state.PauseTiming();
            cn.Execute("UPDATE Guests SET Number = ? WHERE rowid = 1", {++n});
            state.ResumeTiming();
        }
        if (!db::checkProgramDatabase(live(), true).isEmpty())
            state.SkipWithError("the check failed");
    }
}
BENCHMARK(BM_StartCheck)->ArgNames({"big", "changed"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The source check (a whole integrity check) and the copy into the live file.
void BM_Restore(benchmark::State& state)
{
    Folders f;
    prepare(state);
    db::copyOut(live(), slot());
    for (auto _ : state)
        if (!db::copyIn(slot(), live()).isEmpty())
            state.SkipWithError("the restore failed");
}
BENCHMARK(BM_Restore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The restore's copy without its joined writes: SQLite's page copy into the live file
// through the system's own file layer, with the same cache (what the joining saves).
void BM_RestoreCopyUnjoined(benchmark::State& state)
{
    Folders f;
    prepare(state);
    db::copyOut(live(), slot());
    for (auto _ : state) {
        sqlite3* from = nullptr;
        sqlite3* to = nullptr;
        sqlite3_open_v2(QFile::encodeName(slot()).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(QFile::encodeName(live()).constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(to, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
        sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
        int rc = SQLITE_OK;
        while (b && (rc = sqlite3_backup_step(b, 32)) == SQLITE_OK) {
        }
        sqlite3_backup_finish(b);
        sqlite3_close_v2(to);
        sqlite3_close_v2(from);
        if (rc != SQLITE_DONE)
            state.SkipWithError("the copy failed");
    }
}
BENCHMARK(BM_RestoreCopyUnjoined)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void addReminders(const QString& path, const QString& prefix, int count)
{
    db::Connection cn;
    cn.OpenFile(path);
    db::Transaction t(cn);
    cn.Execute("DELETE FROM Reminders");
    for (int i = 0; i < count; ++i)
        cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)",
                   {prefix + QString::number(i), QDate(2099, 1, 1).addDays(i).toString(Qt::ISODate), "10:00"});
    t.commit();
}

// The at tools that `work` starts, counted by stand-ins first on the path that note each
// start and run the real tool. Outside the timed loop: the stand-ins cost a shell each.
int countAtProcesses(const std::function<void()>& work)
{
    QTemporaryDir bin;
    const QString log = bin.path() + "/started";
    for (const char* tool : {"at", "atq", "atrm"}) {
        const QString real = QStandardPaths::findExecutable(tool);
        QFile f(bin.path() + '/' + tool);
        if (real.isEmpty() || !f.open(QIODevice::WriteOnly))
            return -1;
        f.write(QString("#!/bin/sh\necho %1 >> '%2'\nexec '%3' \"$@\"\n").arg(tool, log, real).toLocal8Bit());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
    work();
    qputenv("PATH", path);
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count('\n'));
}

// The whole restore with `n` reminders on each side, through the at layer: the deletions,
// the copy, the reopen, n creations (one at each). The processes are counted on one more
// restore, untimed.
void BM_RestoreWithRemindersThroughAt(benchmark::State& state)
{
    if (!scheduler::AtScheduler::daemonRunning()) {
        state.SkipWithError("atd is not running");
        return;
    }
    Folders f;
    qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
    const int n = int(state.range(0));
    ui::Prompt::Script quiet;
    const QString a = f.home.path() + "/a.mdb", b = f.home.path() + "/b.mdb";
    addReminders(live(), "b", n);
    db::copyOut(live(), b);
    addReminders(live(), "a", n);
    db::copyOut(live(), a);
    app::Planner planner;
    planner.open();
    {
        auto agent = scheduler::CreateReminderScheduler();
        reminders::CreateAllReminderTasks(planner.connection(), *agent, true);
    }
    bool toB = true;
    auto restoreOnce = [&] {
        reminders::Replacement restore;
        restore.check = [] { return reminders::checkSource(slot(), live()); };
        restore.copy = [] { return db::copyInChecked(slot(), live()); };
        return reminders::replaceDatabase(planner, restore, {}) == reminders::Outcome::Done;
    };
    for (auto _ : state) {
        state.PauseTiming();
        db::copyOut(toB ? b : a, slot());
        toB = !toB;
        state.ResumeTiming();
        if (!restoreOnce())
            state.SkipWithError("the restore failed");
    }
    db::copyOut(toB ? b : a, slot());
    state.counters["processes"] = countAtProcesses([&] {
        if (!restoreOnce())
            state.SkipWithError("the restore failed");
    });
    if (!quiet.calls().empty())
        state.SkipWithError(quiet.calls().front().text.toStdString().c_str());
    auto agent = scheduler::CreateReminderScheduler();
    reminders::DeleteAllReminderTasks(planner.connection(), *agent);
    qunsetenv("VAZAROZ_MEETING_PROGRAM");
}
BENCHMARK(BM_RestoreWithRemindersThroughAt)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The emptying's database part at 20,000 guests: the five deletes in one transaction, the
// reopen and the four totals. With range 1 the connection does not sync, which shows the
// syncs' share.
void BM_EmptyingDatabasePart(benchmark::State& state)
{
    Folders f;
    prepare(state);
    const QString full = f.home.path() + "/full.mdb";
    db::copyOut(live(), full);
    app::Planner planner;
    planner.setTotalsHandler([&planner] {
        db::Connection& cn = planner.connection();
        for (const char* sql : {"select sum(Number) from Guests", "select sum(Arrived) from Guests",
                                "select sum(\"Sum\") from Guests", "select sum(Price) from Expenses where Chosen <> 0"})
            benchmark::DoNotOptimize(cn.Scalar(sql));
    });
    planner.open();
    for (auto _ : state) {
        state.PauseTiming();
        planner.close();
        db::copyIn(full, live());
        planner.open();
        if (state.range(1) == 1)
            planner.connection().Execute("PRAGMA synchronous = OFF");
        state.ResumeTiming();
        {
            db::Connection& cn = planner.connection();
            db::Transaction t(cn);
            for (const QString& table : reminders::emptiedTables())
                cn.Execute("DELETE FROM \"" + table + "\"");
            t.commit();
        }
        planner.reopen();
    }
}
BENCHMARK(BM_EmptyingDatabasePart)->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// The emptying's task deletions, apart: 20 reminders through the at layer.
void BM_EmptyingTaskDeletionsThroughAt(benchmark::State& state)
{
    if (!scheduler::AtScheduler::daemonRunning()) {
        state.SkipWithError("atd is not running");
        return;
    }
    Folders f;
    qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
    addReminders(live(), "e", int(state.range(0)));
    db::Connection cn;
    cn.OpenFile(live());
    auto agent = scheduler::CreateReminderScheduler();
    for (auto _ : state) {
        state.PauseTiming();
        reminders::CreateAllReminderTasks(cn, *agent, true);
        state.ResumeTiming();
        reminders::DeleteAllReminderTasks(cn, *agent);
    }
    reminders::CreateAllReminderTasks(cn, *agent, true);
    state.counters["processes"] = countAtProcesses([&] { reminders::DeleteAllReminderTasks(cn, *agent); });
    qunsetenv("VAZAROZ_MEETING_PROGRAM");
}
BENCHMARK(BM_EmptyingTaskDeletionsThroughAt)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
