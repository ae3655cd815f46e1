// The postponement pass and the task part of a job, through the fake and through at.
#include "BenchSupport.h"

#include "common/db/Connection.h"
#include "common/os/DataFolder.h"
#include "common/reminders/MeetingReminders.h"
#include "common/reminders/ReminderJobs.h"
#include "common/scheduler/AtScheduler.h"
#include "common/scheduler/FakeScheduler.h"

#include <QTemporaryDir>

namespace {

// Declared first in each benchmark, so it is destroyed last: the connection closes before its
// folder is removed.
struct Folders {
    QTemporaryDir home, config, docs;
    Folders() { bench::useFolders(home.path(), config.path(), docs.path()); }
};

// `count` reminders over a year, the first `clashes` of them on one day, minute after minute.
void seed(db::Connection& cn, int count, int clashes)
{
    cn.Execute("BEGIN");
    const QDate d(2030, 1, 1);
    for (int i = 0; i < count; ++i) {
        // The clashing reminders have 1 January to themselves, since the others start on the 2nd.
        // With 100 clashes they fill 08:00 to 09:39 without a gap, and r100 lands 101 days later
        // at 12:40. Past the clashes, rows 360 apart share day and minute, as r100 and r460 do.
        const QDate day = i < clashes ? d : d.addDays(1 + i % 360);
        const QTime t = i < clashes ? QTime(8, 0).addSecs(60 * i) : QTime(8 + i % 12, i % 60);
        cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)",
                   {QString("r%1").arg(i), scheduler::dayText(day), scheduler::minuteText(t)});
    }
    cn.Execute("COMMIT");
}

void BM_PostponementWithClashes(benchmark::State& state)
{
    Folders f;
    db::Connection cn;
    cn.OpenFile(os::DataFolder::file("Vazaroz.mdb"));
    seed(cn, int(state.range(0)), int(state.range(1)));
    int messages = 0;
    for (auto _ : state) {
        messages = 0;
        // Starts at the head of the filled run of minutes. The callback only counts the messages,
        // and the count restarts with each pass, so the counter shows one pass and not the sum.
        const auto s = reminders::Postpone(cn, QDate(2030, 1, 1), QTime(8, 0), [&](const QString&) { ++messages; });
        benchmark::DoNotOptimize(s);
    }
    state.counters["messages"] = messages;
}
BENCHMARK(BM_PostponementWithClashes)->Args({1000, 100})->Args({10000, 100})->Unit(benchmark::kMillisecond);

void BM_TaskThroughFake(benchmark::State& state)
{
    Folders f;
    // Has to exist before the scheduler is created on the next line, so that the agent made there
    // is the fake and not the at layer.
    scheduler::FakeScheduler fake;
    auto agent = scheduler::CreateReminderScheduler();
    for (auto _ : state) {
        reminders::CreateReminderTask(*agent, "Avi", QDate(2099, 1, 1), QTime(10, 0), true);
        agent->DeleteTask("Avi");
        fake.takeCalls();
    }
}
BENCHMARK(BM_TaskThroughFake)->Unit(benchmark::kMicrosecond);

// The at layer: making the task (at) and deleting it (atq, atrm, atq) timed apart.
void BM_TaskThroughAt(benchmark::State& state)
{
    Folders f;
    if (!scheduler::AtScheduler::daemonRunning()) {
        state.SkipWithError("atd is not running");
        return;
    }
    qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
    scheduler::AtScheduler agent;
    // The argument is printed as delete:0 or delete:1, so 0 times the making and 1 the deleting.
    const bool create = state.range(0) == 0;
    for (auto _ : state) {
        if (create) {
            reminders::CreateReminderTask(agent, "Avi", QDate(2099, 1, 1), QTime(10, 0), true);
            // The other half of the pair runs with the clock stopped. Either way the iteration
            // ends without the task, so the next one starts from the same state.
            state.PauseTiming();
            agent.DeleteTask("Avi");
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            reminders::CreateReminderTask(agent, "Avi", QDate(2099, 1, 1), QTime(10, 0), true);
            state.ResumeTiming();
            agent.DeleteTask("Avi");
        }
    }
}
BENCHMARK(BM_TaskThroughAt)->Arg(0)->Arg(1)->ArgNames({"delete"})->Unit(benchmark::kMillisecond)->Iterations(20);

// A restore's and an emptying's tasks at 1,000 reminders: making them one `at` after the
// other (make=0) or through the agreement, a few `at` at a time (make=1); deleting them
// (make=2) through the agreement once the rows are gone.
void BM_ThousandTasksThroughAt(benchmark::State& state)
{
    Folders f;
    if (!scheduler::AtScheduler::daemonRunning()) {
        state.SkipWithError("atd is not running");
        return;
    }
    qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
    db::Connection cn;
    cn.OpenFile(os::DataFolder::file("Vazaroz.mdb"));
    cn.Execute("BEGIN");
    // Spreads the reminders over 300 days and the hours 8 to 19: r13 is on 14 January at 09:31.
    // Rows 300 apart share the same moment, as r13 and r313 do.
    for (int i = 0; i < 1000; ++i)
        cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)",
                   {QString("r%1").arg(i), scheduler::dayText(QDate(2099, 1, 1).addDays(i % 300)),
                    scheduler::minuteText(QTime(8 + i % 12, (i * 7) % 60))});
    cn.Execute("COMMIT");
    scheduler::AtScheduler agent;
    const int mode = int(state.range(0));
    for (auto _ : state) {
        if (mode == 2) {
            state.PauseTiming();
            // Makes the tasks, untimed, so that the timed call below has a thousand to delete once
            // the rows are gone.
            reminders::agree(cn, agent, true);
            // The savepoint lets every iteration delete the rows and have them back without
            // inserting them again.
            cn.Execute("SAVEPOINT gone");
            cn.Execute("DELETE FROM Reminders");
            state.ResumeTiming();
            reminders::agree(cn, agent, true);
            state.PauseTiming();
            cn.Execute("ROLLBACK TO gone");
            // ROLLBACK TO brings the rows back but leaves the savepoint open; without the release
            // its transaction would stay open too.
            cn.Execute("RELEASE gone");
            state.ResumeTiming();
        } else {
            if (mode == 0)
                reminders::CreateAllReminderTasks(cn, agent, true);
            else
                reminders::agree(cn, agent, true);
            // The tasks go outside the timed part, so the next iteration makes them all again
            // instead of finding them there.
            state.PauseTiming();
            reminders::DeleteAllReminderTasks(cn, agent);
            state.ResumeTiming();
        }
    }
    // Jobs left with at would outlive this process and its folders.
    reminders::DeleteAllReminderTasks(cn, agent);
}
// Real time, because the work is done largely in the at programs, whose processor time is not
// counted as this process's own.
BENCHMARK(BM_ThousandTasksThroughAt)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"make"})->Unit(benchmark::kMillisecond)
    ->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
