// The guest-lists grid's updates, at 2,000 and 20,000 guests in 28 groups: updates that
// need no new query (sort, filter) beside those that read the rows again (a node click, an
// untick), and the screen's opening. The guest report and the guest-list print are timed in reports_bench.
#include "common/db/Connection.h"
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "common/os/Desktop.h"
#include "seating/frmList.h"
#include "shell/frmVazaroz.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// A temporary data folder filled with n guests, and the main screen loaded over it. Members are
// destroyed in reverse order, so the screen goes before the folders it was loaded from are
// deleted.
struct World {
    QTemporaryDir home, config, docs;
    std::unique_ptr<frmVazaroz> main;
    int guests = 0;

    explicit World(int n) : guests(n)
    {
        bench::useFolders(home.path(), config.path(), docs.path());
        db::Connection cn;
        cn.OpenFile(home.path() + "/Vazaroz.mdb");
        // One transaction holds the whole fill; otherwise SQLite would commit each of up to 20,000
        // inserts on its own.
        cn.Execute("BEGIN");
        bench::addGroups(cn, bench::primaryByFour, bench::secondaryByIndex);
        for (int i = 0; i < n; ++i) {
            // Guests are dealt to the groups in turn: guest 0 goes to group 1, guest 27 to 28,
            // guest 28 to 1 again. With 2,000 guests, groups 1 to 12 get 72 and the others 71.
            const int g = 1 + i % 28;
            // Different remainders mix zero and non-zero values for the filters and sorts. Guest 8
            // gets group 9, Sent -1, Number 3, Estimated 3, Final 0, Notknown 0, Arrived 2 and Sum
            // 100.5.
            cn.Execute("INSERT INTO Guests (Name, First, Second, \"Index\", City, Phone, Sent, Number, Estimated, Final,"
                       " Notknown, Arrived, \"Sum\") VALUES (?, ?, ?, ?, 'עיר', '03-1234567', ?, ?, ?, ?, ?, ?, ?)",
                       {QString("אורח %1").arg(i, 6, 10, QChar('0')), bench::primaryByFour(g),
                        bench::secondaryByIndex(g), g, i % 3 ? -1 : 0, 1 + i % 6, i % 5, i % 4, i % 2, i % 3,
                        (i % 7) * 100.5});
        }
        cn.Execute("COMMIT");
        cn.Close();
        main = std::make_unique<frmVazaroz>();
        main->Form_Load();
    }
};

// The library may call a benchmark function several times for one size, so the filled world is
// kept until another size is asked for. The sizes alternate in the registrations below, so each
// change of size fills a new one.
World& world(int n)
{
    static std::map<int, std::unique_ptr<World>> worlds;
    static int current = 0;
    if (current != n) {
        worlds.clear(); // one main screen at a time
        worlds[n] = std::make_unique<World>(n);
        current = n;
    }
    return *worlds[n];
}

// Needs world() to have run, since the planner comes from the main screen's instance.
// setCurrentIndex doesn't emit QComboBox's activated signal, so the handler is called directly
// after each pick.
std::unique_ptr<frmList> listScreen()
{
    auto s = std::make_unique<frmList>(frmVazaroz::instance()->planner());
    s->show();
    s->Form_Load();
    for (const char* c : {"מס' מוזמנים מקסימלי", "מס' משוער סופי", "נשלחה הזמנה", "סכום המתנה"}) {
        s->cmbCol->setCurrentIndex(s->cmbCol->findText(QString::fromUtf8(c)));
        s->cmbCol_Click();
    }
    return s;
}

// The screen opened as its button opens it: made, shown and loaded.
void Open(benchmark::State& state)
{
    world(int(state.range(0)));
    for (auto _ : state) {
        auto s = std::make_unique<frmList>(frmVazaroz::instance()->planner());
        s->show();
        s->Form_Load();
        benchmark::DoNotOptimize(s->Adodc1->rowCount());
        state.PauseTiming();
        s.reset();
        // Objects left to deleteLater are destroyed here, outside the timing, so they don't pile
        // up or burden the next opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = state.range(0) >= 20000 ? 50 : 16;
}

void GridSort(benchmark::State& state)
{
    world(int(state.range(0)));
    auto s = listScreen();
    s->cmbSort->setCurrentIndex(s->cmbSort->findText("מס' משוער סופי"));
    for (auto _ : state) {
        s->chkSort->click(); // the other direction
        benchmark::DoNotOptimize(s->Adodc1->rowCount());
    }
}

void GridFilter(benchmark::State& state)
{
    world(int(state.range(0)));
    auto s = listScreen();
    s->cmbSort->setCurrentIndex(s->cmbSort->findText("מס' משוער סופי"));
    s->cmbSort_Click();
    // Flipped before use, so the first iteration runs the greater-than-zero filter. The reported
    // time is an average over both kinds of update.
    bool zero = false;
    for (auto _ : state) {
        // Alternate the greater-than-zero filter and the sent filter.
        zero = !zero;
        if (zero) {
            s->cmbZero->setCurrentIndex(s->cmbZero->findText("מס' משוער סופי"));
            s->cmbZero_Click();
        } else {
            s->chkSent->click();
            state.PauseTiming();
            // setChecked doesn't emit clicked, unlike click(), so the other box's enabled state is
            // put back by hand.
            s->chkSent->setChecked(false); // leave it unticked without a read
            s->chkNotSent->setEnabled(true);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(s->Adodc1->rowCount());
    }
}

void GridNodeClick(benchmark::State& state)
{
    world(int(state.range(0)));
    auto s = listScreen();
    // Fetched once and passed to every click, so the item must outlive the handler's work.
    QTreeWidgetItem* root = s->TreeView1->topLevelItem(0);
    for (auto _ : state) {
        s->TreeView1_NodeClick(root);
        benchmark::DoNotOptimize(s->Adodc1->rowCount());
    }
    state.counters["goal_ms"] = state.range(0) >= 20000 ? 50 : 16;
}

// Each iteration starts and ends with the box unticked, which makes the second click always the
// untick.
void GridUntick(benchmark::State& state)
{
    world(int(state.range(0)));
    auto s = listScreen();
    for (auto _ : state) {
        state.PauseTiming();
        s->chkSent->click(); // tick, not timed
        state.ResumeTiming();
        s->chkSent->click(); // untick: the rows are read again
        benchmark::DoNotOptimize(s->Adodc1->rowCount());
    }
    state.counters["goal_ms"] = state.range(0) >= 20000 ? 50 : 16;
}

} // namespace

// Without UseRealTime the iteration count follows CPU time, so waiting on the disk doesn't count
// towards it.
BENCHMARK(Open)->Arg(2000)->Arg(20000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(GridSort)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFilter)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(GridNodeClick)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(GridUntick)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
