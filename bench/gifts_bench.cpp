// The gifts screen under load: 2,000 or 20,000 guests in 28 groups, four in five with a
// gift, the data folder on the ordinary disk (under $VAZAROZ_BENCH_DIR, else /var/tmp) with
// the program's own sync settings, the prompts answered by script and the desktop opener a
// no-op:
// - Save/N/1: a click on "עדכן" for the shown guest (checks, write, overall and group
//   figures, the Types row, the guest's places, the main screen's totals, the grid);
// - Show/N/1: a click on "הקבוצה הבאה" (clear, the next group's first guest, its grid);
// - Unload/N/1: every family's places stored, as the screen's close does (every row
//   changed before each run, so every row is written);
// - PlaceReport, SumReport, WeightedReport, GroupReport/N/1: a click on a report button,
//   from the click to the written file, beside its floor (floor_ms: the same rows read in one
//   statement, read_ms, then written as CSV and synced, csv_ms) and x_floor.
// Each iteration is timed alone; median_ms is the median. sync_ms and sync_share are the
// time inside fsync and fdatasync; the runs with a last argument of 0 turn SQLite's
// synchronous off as a cross-check.
#include "common/db/Connection.h"
#include "common/db/Recordset.h"
#include "common/ui/DataGrid.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"
#include "common/app/Planner.h"
#include "gifts/GiftStats.h"
#include "gifts/Register.h"
#include "gifts/frmGifts.h"
#include "gifts/frmSelect2.h"
#include "guests/Register.h"
#include "shell/HelpScreens.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "BenchSupport.h"
#include "SyncTiming.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int syncOff(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}


struct Plan {
    QTemporaryDir home{bench::benchFolder() + "/vazaroz-bench-home-XXXXXX"};
    QTemporaryDir config{bench::benchFolder() + "/vazaroz-bench-config-XXXXXX"};
    QTemporaryDir docs{bench::benchFolder() + "/vazaroz-bench-docs-XXXXXX"};
    ui::Prompt::Script prompt;
    ui::ModalScript modal;
    std::unique_ptr<ui::FrameWindow> frame;
    std::unique_ptr<frmVazaroz> main;
    frmGifts* screen = nullptr;

    Plan(int guests, bool sync)
    {
        sqlite3_reset_auto_extension();
        if (!sync)
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&syncOff));
        bench::useFolders(home.path(), config.path(), docs.path());
        {
            db::Connection cn;
            cn.OpenFile(home.path() + "/Vazaroz.mdb");
            cn.Execute("BEGIN");
            bench::addGroups(cn, bench::sideOf, bench::groupOf);
            for (int i = 0; i < guests; ++i) {
                const int g = 1 + i % 28;
                const bool gave = i % 5 != 4;
                const int arrived = 1 + i % 4;
                const double sum = 100.0 + (i * 37) % 1900;
                cn.Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Number, Final, \"Table\", Table2, "
                           "Arrived, \"Sum\", Gift, Avrg) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)",
                           {QStringLiteral("אורח %1").arg(i, 6, 10, QChar('0')), bench::sideOf(g), bench::groupOf(g), g,
                            1 + i % 5, arrived, gave ? QVariant(double(arrived)) : QVariant(),
                            gave ? QVariant(sum) : QVariant(), gave ? QVariant(QString()) : QVariant(),
                            gave ? QVariant(sum / arrived) : QVariant()});
            }
            cn.Execute("COMMIT");
        }
        static const bool once = (registerGuestsScreens(), registerGiftsScreens(), shell::registerHelpScreens(), true);
        (void)once;
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
        main = std::make_unique<frmVazaroz>();
        main->Form_Load();
        main->planner().dRate = 3.8; // asked once, as after the first showing
        screen = qobject_cast<frmGifts*>(shell::openScreen("frmGifts"));
        if (!screen)
            throw std::runtime_error("the gifts screen did not open");
        QCoreApplication::processEvents();
    }
    ~Plan()
    {
        if (screen)
            screen->disconnect();
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        os::Desktop::resetOpener();
        sqlite3_reset_auto_extension();
    }

    bool quiet(benchmark::State& state) { return bench::quiet(prompt, state); }
};

// The times of single iterations, and the sync time inside each.
class Timing {
public:
    template <typename F>
    void measure(benchmark::State& state, F&& action)
    {
        const long long sync0 = bench::g_syncNanos;
        const long calls0 = bench::g_syncCalls;
        const auto t0 = Clock::now();
        action();
        QCoreApplication::processEvents(); // what the click left for the event loop: the grid's relayout
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        m_times.push_back(seconds);
        m_sync.push_back(double(bench::g_syncNanos - sync0) * 1e-9);
        m_calls += bench::g_syncCalls - calls0;
    }

    void report(benchmark::State& state) const
    {
        if (m_times.empty())
            return;
        double total = 0, syncTotal = 0;
        for (size_t i = 0; i < m_times.size(); ++i) {
            total += m_times[i];
            syncTotal += m_sync[i];
        }
        state.counters["median_ms"] = median(m_times) * 1e3;
        state.counters["sync_ms"] = median(m_sync) * 1e3;
        state.counters["sync_share"] = total > 0 ? syncTotal / total : 0;
        state.counters["syncs"] = double(m_calls) / double(m_times.size());
    }

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    std::vector<double> m_times, m_sync;
    long m_calls = 0;
};

void Save(benchmark::State& state)
{
    Plan plan(int(state.range(0)), state.range(1) != 0);
    Timing timing;
    try {
        bench::click(plan.screen, "cmdMoveFirst");
        int k = 0;
        for (auto _ : state) {
            // A new sum each time, so the figures and the Types row change.
            plan.screen->txtSum->setText(QString::number(500 + (k++ % 2)));
            plan.screen->txtSum_LostFocus();
            timing.measure(state, [&] { bench::click(plan.screen, "cmdUpdate"); });
            if (!plan.quiet(state))
                return;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    timing.report(state);
}

void Show(benchmark::State& state)
{
    Plan plan(int(state.range(0)), state.range(1) != 0);
    Timing timing;
    try {
        bench::click(plan.screen, "cmdMoveFirst");
        for (auto _ : state) {
            if (plan.screen->txtIndex->text() == "28") {
                state.PauseTiming();
                bench::click(plan.screen, "cmdMoveFirst");
                state.ResumeTiming();
            }
            timing.measure(state, [&] { bench::click(plan.screen, "cmdMoveNext"); });
            if (!plan.quiet(state))
                return;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    timing.report(state);
}

void Unload(benchmark::State& state)
{
    Plan plan(int(state.range(0)), state.range(1) != 0);
    Timing timing;
    try {
        db::Connection& cn = plan.main->planner().connection();
        for (auto _ : state) {
            cn.Execute("UPDATE Guests SET Place = NULL, Place2 = NULL, Place3 = NULL");
            timing.measure(state, [&] { plan.screen->Form_Unload(); });
            if (!plan.quiet(state))
                return;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    timing.report(state);
}

double msSince(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// The floor: the ranked rows as CSV, written and synced.
void writeCsv(const QString& path, const std::vector<db::Row>& rows)
{
    QString text = QStringLiteral("מיקום,שם,מס' אורחים,סכום המתנה,מתנה אחרת,ממוצע לאורח\n");
    for (const db::Row& r : rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        text += cells.join(',') + '\n';
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    f.flush();
    ::fsync(f.handle());
    f.close();
}

// A report button, from the click to the written file, beside its floor: the same rows
// in the same order, as CSV, synced once as the document is. The floor is timed apart from
// the read of its rows (read_ms), and both are medians, as the click is.
void reportFromClick(benchmark::State& state, const char* button, const char* floorQuery)
{
    Plan plan(int(state.range(0)), state.range(1) != 0);
    Timing timing;
    std::vector<double> floorMs, readMs;
    try {
        frmSelect2 dialog(plan.main->planner());
        dialog.show();
        db::Connection& cn = plan.main->planner().connection();
        gifts::storeAllPlaces(cn);
        for (auto _ : state) {
            timing.measure(state, [&] { bench::click(&dialog, button); });
            if (!plan.quiet(state))
                return;
            const auto read = Clock::now();
            const auto rows = cn.Rows(QString::fromUtf8(floorQuery));
            readMs.push_back(msSince(read));
            const auto from = Clock::now();
            writeCsv(plan.docs.path() + "/floor.csv", rows);
            floorMs.push_back(msSince(from));
            QDir docs(plan.docs.path());
            for (const QString& f : docs.entryList(QDir::Files))
                docs.remove(f);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    timing.report(state);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["csv_ms"] = median(floorMs);
    state.counters["read_ms"] = median(readMs);
    state.counters["floor_ms"] = state.counters["csv_ms"] + state.counters["read_ms"];
    state.counters["x_floor"] = state.counters["median_ms"] / state.counters["floor_ms"];
    state.counters["goal_x_floor"] = 3;
}

void PlaceReport(benchmark::State& state)
{
    reportFromClick(state, "cmdPlaceReport",
                    "Select Place, Name, Arrived, \"Sum\", Gift, Avrg from Guests where Place > 0 "
                    "order by Place, Arrived desc, \"Index\", Name");
}

void SumReport(benchmark::State& state)
{
    reportFromClick(state, "cmdSumReport",
                    "Select Place2, Name, Arrived, Avrg, Gift, \"Sum\" from Guests where Place2 > 0 "
                    "order by Place2, Arrived, \"Index\", Name");
}

void WeightedReport(benchmark::State& state)
{
    reportFromClick(state, "cmdReport",
                    "Select Place3, Name, Arrived, \"Sum\", Gift, Avrg from Guests where Place3 > 0 "
                    "order by Place3, Place, Arrived");
}

void GroupReport(benchmark::State& state)
{
    reportFromClick(state, "cmdGroups",
                    "Select \"Index\", first || ' - ' || second, Arrived, \"Sum\", Avrg from Types "
                    "where \"Sum\" <> 0 order by Avrg desc");
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int sync : {1, 0}) {
        b->Args({2000, sync});
        b->Args({20000, sync});
    }
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}

} // namespace

BENCHMARK(Save)->Apply(sizes);
BENCHMARK(Show)->Apply(sizes);
BENCHMARK(Unload)->Apply(sizes);
BENCHMARK(PlaceReport)->Apply(sizes);
BENCHMARK(SumReport)->Apply(sizes);
BENCHMARK(WeightedReport)->Apply(sizes);
BENCHMARK(GroupReport)->Apply(sizes);

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
