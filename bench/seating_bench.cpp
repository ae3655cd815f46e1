// The seating side under load, with the prompt answered by script and the desktop opener
// replaced, so no box waits and no viewer starts:
// - Arrange/N: the automatic first arrangement of N attending families in 28 groups,
//   beside its floor (floor_ms: one UPDATE of the same rows) and the goal as a multiple of it;
// - ArrangeClick/N: the whole click from an unseated plan (the same, then the backup copy
//   with its check of the changed file, the reopen and the reload of the screen);
// - Pick/N: one family picked by hand at N families (the save, the reload of the pickers
//   and the panel), beside its goal (goal_ms);
// - Open/N, Close/N: the seating screen opened from the main screen's button, and closed
//   by its return button (the backup copy and the reopen of the main screen's data), with
//   the file as it was checked or changed on the screen;
// - Print, PrintFarTable: the seating print of the arranged 500 families, and again with
//   one table renumbered to 30000.
#include "common/db/Connection.h"
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "common/os/Desktop.h"
#include "common/ui/Prompt.h"
#include "seating/SeatingPrint.h"
#include "seating/SeatingStore.h"
#include "seating/frmTables2.h"
#include "shell/Screens.h"
#include "common/ui/FrameWindow.h"
#include "seating/Register.h"
#include "shell/frmVazaroz.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

struct Plan {
    QTemporaryDir home, config, docs;
    std::unique_ptr<ui::FrameWindow> frame;
    std::unique_ptr<frmVazaroz> main;
    std::unique_ptr<frmTables2> screen;
    ui::Prompt::Script prompt;

    explicit Plan(int families)
    {
        bench::useFolders(home.path(), config.path(), docs.path());
        {
            db::Connection cn;
            cn.OpenFile(home.path() + "/Vazaroz.mdb");
            cn.Execute("BEGIN");
            bench::addGroups(cn, [](int g) { return QString("ראשית %1").arg(g); }, [](int) { return QStringLiteral("משנית"); });
            for (int i = 0; i < families; ++i) {
                const int g = 1 + i % 28;
                cn.Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Number, Final, Notknown, \"Table\", Table2) "
                           "VALUES (?, ?, ?, ?, 5, ?, ?, 0, 0)",
                           {QString("משפחה %1").arg(i, 6, 10, QChar('0')), QString("ראשית %1").arg(g),
                            QStringLiteral("משנית"), g, 1 + i % 5, i % 3 == 0 ? QVariant(1) : QVariant()});
            }
            cn.Execute("COMMIT");
        }
        {
            // The agreement accepted once, as on any planner in use: else the main screen's
            // activation after a close would end the program.
            QFile agree(os::DataFolder::file("agree.txt"));
            if (agree.open(QIODevice::WriteOnly))
                agree.write("agree");
        }
        static const bool once = (registerSeatingScreens(), true);
        (void)once;
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
        main = std::make_unique<frmVazaroz>();
        main->Form_Load();
        screen = std::make_unique<frmTables2>(main->planner());
        screen->Form_Load();
    }
    ~Plan()
    {
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen.reset();
        main.reset();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    db::Connection& cn() { return main->cn(); }
    void drain() { prompt.take(); }
};

double millisecondsOf(const std::function<void()>& work)
{
    const auto from = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Each iteration is a first arrangement: every family unseated before it. The floor is
// SQLite alone giving the same rows a table in one statement and one transaction, timed
// in the same iteration on the same file.
void Arrange(benchmark::State& state)
{
    Plan plan(int(state.range(0)));
    double floor = 0, arranged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        seating::clearArrangement(plan.cn());
        floor += millisecondsOf([&] {
            db::Transaction t(plan.cn());
            plan.cn().Execute("UPDATE Guests SET \"Table\" = 1 + rowid % 5000, Table2 = 0 WHERE "
                              + QString::fromLatin1(seating::kAttending));
            t.commit();
        });
        seating::clearArrangement(plan.cn());
        state.ResumeTiming();
        arranged += millisecondsOf([&] { benchmark::DoNotOptimize(seating::arrangeSeating(plan.cn())); });
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floor / n;
    state.counters["x_floor"] = arranged / floor;
    state.counters["goal_x_floor"] = 1.3;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each click is a first arrangement, as a couple meets it: every family unseated before it,
// so the click writes every row and the close's copy checks the changed file.
void ArrangeClick(benchmark::State& state)
{
    Plan plan(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        seating::clearArrangement(plan.cn());
        state.ResumeTiming();
        plan.prompt.answer(ui::Answer::Yes);
        plan.screen->cmdOrder_Click();
        plan.drain();
    }
}

void Pick(benchmark::State& state)
{
    Plan plan(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh table for each pick, and the first family of the first picker that has one.
        plan.screen->cmdFree_Click();
        QComboBox* picker = nullptr;
        for (QComboBox* c : plan.screen->Combo1) {
            if (c->count() > 0) {
                picker = c;
                break;
            }
        }
        if (!picker) {
            state.SkipWithError("everyone is seated");
            break;
        }
        const int k = int(std::find(plan.screen->Combo1.begin(), plan.screen->Combo1.end(), picker)
                          - plan.screen->Combo1.begin());
        state.ResumeTiming();
        plan.screen->Combo1_Click(k, 0);
    }
    plan.drain();
    state.counters["goal_ms"] = state.range(0) >= 20000 ? 50 : 16;
}

void Open(benchmark::State& state)
{
    Plan plan(int(state.range(0)));
    seating::arrangeSeating(plan.cn());
    plan.screen.reset();
    for (auto _ : state) {
        const auto from = std::chrono::steady_clock::now();
        ui::WorkScreen* s = shell::openScreen("frmTables2");
        QCoreApplication::processEvents(); // what the click left for the event loop: the layout, the first paint
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
        if (!s) {
            state.SkipWithError("no seating screen");
            break;
        }
        // The event loop runs between two clicks: nothing of this screen is left for the next.
        shell::unloadScreen(s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    plan.drain();
    state.counters["goal_ms"] = state.range(0) >= 20000 ? 50 : 16;
}

void Close(benchmark::State& state)
{
    Plan plan(int(state.range(0)));
    seating::arrangeSeating(plan.cn());
    plan.screen.reset();
    for (auto _ : state) {
        auto* s = qobject_cast<frmTables2*>(shell::openScreen("frmTables2"));
        if (!s) {
            state.SkipWithError("no seating screen");
            break;
        }
        // A change on the screen: the close's copy then checks the file whole.
        if (state.range(1) != 0)
            plan.cn().Execute("UPDATE Guests SET Number = Number + 1 WHERE rowid = 1");
        const auto from = std::chrono::steady_clock::now();
        s->cmdReturn_Click();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
    }
    plan.drain();
    state.counters["goal_ms"] = 50;
}

void Print(benchmark::State& state)
{
    Plan plan(500);
    seating::arrangeSeating(plan.cn());
    if (state.range(0) != 0)
        plan.cn().Execute("UPDATE Guests SET \"Table\" = 30000 WHERE \"Table\" = 3");
    for (auto _ : state)
        PrintSeatingPlan(plan.main->planner(), plan.screen.get());
    plan.drain();
}

} // namespace

BENCHMARK(Arrange)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ArrangeClick)->Arg(500)->Arg(2000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Pick)->Arg(500)->Arg(2000)->Arg(20000)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Arg(2000)->Arg(20000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Close)->ArgNames({"", "changed"})->Args({2000, 0})->Args({20000, 0})->Args({20000, 1})->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Print)->ArgName("far")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
