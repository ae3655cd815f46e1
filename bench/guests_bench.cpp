// The guests screen under load: 2,000 or 20,000 guests in 28 groups, one guest of each group
// named with "כהן", the data folder on the ordinary disk (under $VAZAROZ_BENCH_DIR, else
// /var/tmp) with the program's own sync settings. The screen is driven through its controls
// with the prompt answered by script, so no box waits:
// - Save/N/1: a click on "עדכן" for the shown guest (checks, write, sums, grid, reopen of
//   the database, the guest found again);
// - Move/N/1: the move dialog opened and a new pair picked in it (the write, the grid, the
//   second reopen, the guest found again);
// - SearchFirst/N/1 and SearchNext/N/1: "חפש מההתחלה" and one "חפש את הבא" step of the
//   name search.
// Each iteration is timed alone; median_ms is the median of them. The time spent inside
// fsync and fdatasync during the timed part (both wrapped below) is sync_ms (median) and
// sync_share (its sum over the sum of the iteration times). The same runs with a last
// argument of 0 set SQLite's synchronous=OFF on every connection, as a cross-check. Beside
// them: the statements started and the connections opened per action (statements,
// connections), and the goal (goal_ms): one frame (16 ms) at 2,000 guests, 50 ms at 20,000.
#include "common/db/Connection.h"
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "common/os/Desktop.h"
#include "common/ui/DataGrid.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"
#include "guests/Register.h"
#include "guests/frmAdd.h"
#include "guests/frmFind.h"
#include "guests/frmTransfer.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "BenchSupport.h"
#include "SyncTiming.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long> g_statements{0};
std::atomic<long> g_opens{0};

} // namespace

namespace {

int countStatement(unsigned, void*, void*, void*)
{
    ++g_statements;
    return 0;
}

// Every connection opened is counted, and every statement it starts.
int counted(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    ++g_opens;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &countStatement, nullptr);
    return SQLITE_OK;
}

int syncOff(sqlite3* db, const char**, const struct sqlite3_api_routines*)
{
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}


template <class W = QWidget>
W* child(QWidget* parent, const QString& name)
{
    return parent->findChild<W*>(name);
}

void type(QWidget* parent, const QString& name, const QString& text)
{
    auto* e = child<QLineEdit>(parent, name);
    if (!e)
        throw std::runtime_error(("no box " + name).toStdString());
    e->clear();
    // Letters outside ASCII come with their text, as a Hebrew keyboard gives them.
    for (QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(e, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void pick(QWidget* parent, const QString& list, const QString& entry)
{
    auto* c = child<QComboBox>(parent, list);
    const int i = c ? c->findText(entry) : -1;
    if (i < 0)
        throw std::runtime_error(("no entry " + entry + " in " + list).toStdString());
    c->setCurrentIndex(i);
    emit c->activated(i);
}

struct Plan {
    QTemporaryDir home{bench::benchFolder() + "/vazaroz-bench-home-XXXXXX"};
    QTemporaryDir config{bench::benchFolder() + "/vazaroz-bench-config-XXXXXX"};
    QTemporaryDir docs{bench::benchFolder() + "/vazaroz-bench-docs-XXXXXX"};
    ui::Prompt::Script prompt;
    ui::ModalScript modal;
    std::unique_ptr<ui::FrameWindow> frame;
    std::unique_ptr<frmVazaroz> main;
    frmAdd* screen = nullptr;

    Plan(int guests, bool sync)
    {
        sqlite3_reset_auto_extension();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&counted));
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
                // The first guest of each group carries the searched text.
                const QString name = i < 28 ? QStringLiteral("משפחת כהן %1").arg(g)
                                            : QStringLiteral("אורח %1").arg(i, 6, 10, QChar('0'));
                cn.Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Address, City, Zip, Phone, "
                           "\"Cell Phone\", Number, Estimated, Final, Notknown, \"Table\", Table2) "
                           "VALUES (?, ?, ?, ?, 'הרחוב 1', 'תל אביב', '12345', '03-1234567', '050-1234567', "
                           "?, ?, ?, NULL, 0, 0)",
                           {name, bench::sideOf(g), bench::groupOf(g), g, 1 + i % 5, 1 + i % 4, 1 + i % 3});
            }
            cn.Execute("COMMIT");
        }
        static const bool once = (registerGuestsScreens(), true);
        (void)once;
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
        main = std::make_unique<frmVazaroz>();
        main->Form_Load();
        screen = qobject_cast<frmAdd*>(shell::openScreen("frmAdd"));
        if (!screen)
            throw std::runtime_error("the guests screen did not open");
        QCoreApplication::processEvents();
    }
    ~Plan()
    {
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
        const long statements0 = g_statements, opens0 = g_opens;
        const auto t0 = Clock::now();
        action();
        QCoreApplication::processEvents(); // what the click left for the event loop: the grid's relayout
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        m_times.push_back(seconds);
        m_sync.push_back(double(bench::g_syncNanos - sync0) * 1e-9);
        m_calls += bench::g_syncCalls - calls0;
        m_statements += g_statements - statements0;
        m_opens += g_opens - opens0;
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
        const double n = double(m_times.size());
        state.counters["syncs"] = double(m_calls) / n;
        state.counters["statements"] = double(m_statements) / n;
        state.counters["connections"] = double(m_opens) / n;
        // One frame at 2,000 guests, 50 ms at 20,000.
        state.counters["goal_ms"] = state.range(0) <= 2000 ? 16 : 50;
    }

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    std::vector<double> m_times, m_sync;
    long m_calls = 0, m_statements = 0, m_opens = 0;
};

void Save(benchmark::State& state)
{
    Plan plan(int(state.range(0)), state.range(1) != 0);
    Timing timing;
    try {
        bench::click(plan.screen, "cmdMoveFirst");
        if (plan.screen->shownName().isEmpty())
            throw std::runtime_error("no guest shown");
        int k = 0;
        for (auto _ : state) {
            // What the user typed before the click is not the save.
            type(plan.screen, "txtCity", ++k % 2 ? QStringLiteral("חיפה") : QStringLiteral("עכו"));
            timing.measure(state, [&] { bench::click(plan.screen, "cmdUpdate"); });
            if (!plan.quiet(state))
                return;
        }
        const QString city = plan.main->cn().Scalar("SELECT City FROM Guests WHERE Name = ?",
                                                   {plan.screen->shownName()}).toString();
        if (city != (k % 2 ? QStringLiteral("חיפה") : QStringLiteral("עכו")))
            state.SkipWithError("the save did not reach the database");
    } catch (const std::exception& e) { // db::Error among them
        state.SkipWithError(e.what());
    }
    timing.report(state);
}

void Move(benchmark::State& state)
{
    Plan plan(int(state.range(0)), state.range(1) != 0);
    Timing timing;
    try {
        bench::click(plan.screen, "cmdMoveFirst");
        const QString name = plan.screen->shownName();
        if (name.isEmpty())
            throw std::runtime_error("no guest shown");
        int target = 1;
        for (auto _ : state) {
            target = target == 1 ? 15 : 1;
            timing.measure(state, [&] {
                bench::click(plan.screen, "cmdTransfer");
                auto* dialog = plan.screen->findChild<frmTransfer*>("frmTransfer");
                if (!dialog)
                    throw std::runtime_error("the move dialog did not open");
                pick(dialog, "txtFirst", bench::sideOf(target));
                pick(dialog, "txtSecond", bench::groupOf(target));
            });
            if (!plan.quiet(state))
                return;
            const double index = plan.main->cn().ScalarNumber("SELECT \"Index\" FROM Guests WHERE Name = ?", {name});
            if (index != target || plan.screen->shownName() != name) {
                state.SkipWithError("the move did not reach the database");
                return;
            }
        }
    } catch (const std::exception& e) { // db::Error among them
        state.SkipWithError(e.what());
    }
    timing.report(state);
}

// next = false: "חפש מההתחלה" each time; true: one "חפש את הבא" step, starting over
// (not timed) once all 28 have been shown.
void Search(benchmark::State& state, bool next)
{
    Plan plan(int(state.range(0)), state.range(1) != 0);
    Timing timing;
    try {
        // The dialog as its button makes it, shown without a modal loop of its own.
        frmFind find(plan.screen->served(), plan.screen);
        find.show();
        type(&find, "txtFind", QStringLiteral("כהן"));
        bench::click(&find, "cmdFind");
        int shown = 1;
        if (!plan.quiet(state))
            return;
        for (auto _ : state) {
            if (next && shown == 28) {
                bench::click(&find, "cmdFind");
                shown = 1;
            }
            timing.measure(state, [&] { bench::click(&find, next ? "cmdNext" : "cmdFind"); });
            if (!plan.quiet(state))
                return;
            if (next)
                ++shown;
            const QString expected = QStringLiteral("משפחת כהן %1").arg(next ? shown : 1);
            if (plan.screen->shownName() != expected) {
                state.SkipWithError(("the search showed " + plan.screen->shownName()).toStdString().c_str());
                return;
            }
        }
        find.close();
    } catch (const std::exception& e) { // db::Error among them
        state.SkipWithError(e.what());
    }
    timing.report(state);
}

void SearchFirst(benchmark::State& state) { Search(state, false); }
void SearchNext(benchmark::State& state) { Search(state, true); }

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"guests", "sync"});
    for (int sync : {1, 0}) {
        b->Args({2000, sync});
        b->Args({20000, sync});
    }
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
}

} // namespace

BENCHMARK(Save)->Apply(sizes);
BENCHMARK(Move)->Apply(sizes);
BENCHMARK(SearchFirst)->Apply(sizes);
BENCHMARK(SearchNext)->Apply(sizes);

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
