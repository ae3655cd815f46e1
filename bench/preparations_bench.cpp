// The expenses and meetings screens under load, driven through their controls with the
// prompt answered by script:
// - ExpenseSave/N: "עדכן" on a shown offer among N offers of 30 types (the write, the
//   cursor reopened, the offer found again, both grids, the totals);
// - MeetingSave/N/at: "עדכן" on a shown meeting with a ticked reminder among N meetings with
//   as many reminders (the old job out, the postponement, the new job, the meeting row, the
//   cursor reopened), through the recording scheduler (at = 0) or the at layer (at = 1);
// - MeetingsOpen/N: the meetings screen opened among N meetings;
// - MeetingsList/N and Calendar/N: a year's meetings written as the two documents;
// - ServicesReport/N, ExpensesReport/N: the services report of every type and the chosen
//   offers' summary, N offers in 30 types.
// The reports stand beside their floor (floor_ms: the same rows read in one statement,
// written as CSV and synced) and its multiple (x_floor).
// Each iteration is timed alone; median_ms is the median of them.
#include "common/db/Connection.h"
#include "common/scheduler/AtScheduler.h"
#include "common/scheduler/FakeScheduler.h"
#include "common/ui/DateEdit.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"
#include "preparations/Register.h"
#include "preparations/Reports.h"
#include "preparations/frmExpenses.h"
#include "preparations/frmMeetings.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QCheckBox>
#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <functional>

#include <unistd.h>

#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One benchmark's whole world: its own folders, a filled database, the answering scripts and the
// two windows. Members are destroyed in reverse order, so the folders, declared first, outlast the
// windows and the scripts.
struct Plan {
    QTemporaryDir home{bench::benchFolder() + "/vazaroz-bench-home-XXXXXX"};
    QTemporaryDir config{bench::benchFolder() + "/vazaroz-bench-config-XXXXXX"};
    QTemporaryDir docs{bench::benchFolder() + "/vazaroz-bench-docs-XXXXXX"};
    ui::Prompt::Script prompt;
    ui::ModalScript modal;
    std::optional<scheduler::FakeScheduler> fake;
    std::unique_ptr<ui::FrameWindow> frame;
    std::unique_ptr<frmVazaroz> main;

    // Fills the database before the main window is made, so that Form_Load and the screens opened
    // later find the rows. A count of 0 leaves that table without added rows.
    Plan(int offers, int meetings, bool withFake)
    {
        bench::useFolders(home.path(), config.path(), docs.path());
        // /bin/true does nothing and ends with success, so a job that runs it shows no window.
        qputenv("VAZAROZ_MEETING_PROGRAM", "/bin/true");
        // The recording scheduler has to stand before a screen asks for a scheduler. Only
        // MeetingSave with at = 1 goes without it.
        if (withFake)
            fake.emplace();
        db::Connection cn;
        cn.OpenFile(home.path() + "/Vazaroz.mdb");
        // One transaction around the whole filling: without it SQLite would commit, and sync,
        // after every insert.
        cn.Execute("BEGIN");
        // Leaves the 30 types written below as the only ones.
        cn.Execute("DELETE FROM Services");
        for (int t = 1; t <= 30; ++t)
            cn.Execute("INSERT INTO Services (Type, \"Index\") VALUES (?, ?)", {QStringLiteral("סוג %1").arg(t), t});
        // The types go round: offer 0 gets type 1, offer 29 type 30, offer 30 type 1 again. With
        // 500 offers, types 1 to 20 have 17 offers and the other ten have 16.
        for (int i = 0; i < offers; ++i) {
            const int t = 1 + i % 30;
            // The number in the name is padded to six digits, so names sort as text in the order
            // of i and no two are equal. Every seventh offer is chosen, from offer 0 on: 72 of
            // 500.
            cn.Execute("INSERT INTO Expenses (Type, \"Index\", Name, Phone1, Price, Chosen) VALUES (?, ?, ?, ?, ?, ?)",
                       {QStringLiteral("סוג %1").arg(t), t, QStringLiteral("ספק %1").arg(i, 6, 10, QChar('0')),
                        "03-1234567", 1000 + i, i % 7 == 0});
        }
        // A year of meetings from 2099-01-01, each with a reminder the day before.
        for (int i = 0; i < meetings; ++i) {
            // 2099 has 365 days, so the remainder covers 1 January to 31 December and never leaves
            // the year that the reports ask for.
            const QDate day = QDate(2099, 1, 1).addDays(i % 365);
            // Each full round of the year moves one minute on: meeting 365 is on 1 January again,
            // at 08:01. Among 20,000 meetings the last round is at 08:54, and no two share both
            // day and minute.
            const QString hour = QTime(8, 0).addSecs(60 * (i / 365)).toString("HH:mm");
            const QString name = QStringLiteral("פגישה %1").arg(i, 6, 10, QChar('0'));
            // The reminder keeps the meeting's hour on the day before, so those of 1 January fall
            // on 2098-12-31. The Reminders row below must carry the same name, day and hour as
            // this one.
            cn.Execute("INSERT INTO Meetings (Type, Name, \"Date\", \"Hour\", Reminder, RemDate, RemHour) "
                       "VALUES ('סוג 1', ?, ?, ?, -1, ?, ?)",
                       {name, day.toString(Qt::ISODate), hour, day.addDays(-1).toString(Qt::ISODate), hour});
            cn.Execute("INSERT INTO Reminders (Name, \"Date\", \"Hour\") VALUES (?, ?, ?)",
                       {name, day.addDays(-1).toString(Qt::ISODate), hour});
        }
        cn.Execute("COMMIT");
        // Plans are made many times in one process, but the screens are registered once: a static
        // local is initialised only on the first pass, and the comma expression gives it its
        // value.
        static const bool once = (registerPreparationsScreens(), true);
        (void)once;
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
        main = std::make_unique<frmVazaroz>();
        main->Form_Load();
    }
    // The open screen goes first, while the main window and the frame still stand; then the main
    // window, then the frame, the reverse of their making.
    ~Plan()
    {
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        // deleteLater only posts an event, and no event loop runs here to deliver it. Sending the
        // deferred deletes now destroys the unloaded screen before its windows; the second call
        // below takes what the windows posted as they went.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        os::Desktop::resetOpener();
    }
    // False means that the iteration must not count; the callers then leave their loop at once.
    bool quiet(benchmark::State& state) { return bench::quiet(prompt, state); }
};

// Times the iterations by hand and keeps the times for a median, which one slow iteration moves
// far less than it moves the mean.
class Timing {
public:
    // The benchmarks that use this must be registered with UseManualTime, or the time set here is
    // not the one reported. Work outside `action` stays out of the figure.
    template <typename F>
    void measure(benchmark::State& state, F&& action)
    {
        const auto t0 = Clock::now();
        action();
        // Inside the timed part, so that the repaints and queued calls which the action leaves
        // behind are counted with it.
        QCoreApplication::processEvents();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        m_times.push_back(seconds);
    }
    void report(benchmark::State& state)
    {
        // With no time kept there is no middle element to read.
        if (m_times.empty())
            return;
        std::sort(m_times.begin(), m_times.end());
        const size_t n = m_times.size();
        // An even number of times takes the mean of the middle two: of 30 sorted times, those at
        // indexes 14 and 15. The times are in seconds, hence the factor.
        state.counters["median_ms"] = (n % 2 ? m_times[n / 2] : (m_times[n / 2 - 1] + m_times[n / 2]) / 2) * 1e3;
    }

private:
    std::vector<double> m_times;
};

void ExpenseSave(benchmark::State& state)
{
    Plan plan(int(state.range(0)), 0, true);
    Timing timing;
    try {
        // The cast gives null both when no screen opened and when another kind did, so one test
        // covers both.
        auto* screen = qobject_cast<frmExpenses*>(shell::openScreen("frmExpenses"));
        if (!screen)
            throw std::runtime_error("the expenses screen did not open");
        bench::click(screen, "cmdMoveLast");
        // The check after the loop finds the row by this name.
        if (screen->shownName().isEmpty())
            throw std::runtime_error("no offer shown");
        int k = 0;
        for (auto _ : state) {
            // Each save writes a new price, 101 to 130 over 30 iterations. The filled prices start
            // at 1000, so the first save changes the row too.
            screen->txtPrice->setText(QString::number(100 + ++k));
            timing.measure(state, [&] { bench::click(screen, "cmdUpdate"); });
            if (!plan.quiet(state))
                return;
        }
        // Asks the database and not the screen, whose field would show the typed price even if
        // nothing had been written. Only the last price is checked.
        const double price = plan.main->cn().ScalarNumber("SELECT Price FROM Expenses WHERE Name = ?",
                                                          {screen->shownName()});
        if (price != 100 + k)
            state.SkipWithError("the save did not reach the database");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    timing.report(state);
}
BENCHMARK(ExpenseSave)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void MeetingSave(benchmark::State& state)
{
    const bool viaAt = state.range(1) != 0;
    // Asked before the plan is made, so a skipped run fills no database.
    if (viaAt && !scheduler::AtScheduler::daemonRunning()) {
        state.SkipWithError("atd is not running");
        return;
    }
    Plan plan(0, int(state.range(0)), !viaAt);
    Timing timing;
    try {
        auto* screen = qobject_cast<frmMeetings*>(shell::openScreen("frmMeetings"));
        if (!screen)
            throw std::runtime_error("the meetings screen did not open");
        bench::click(screen, "cmdLast");
        if (!screen->chkReminder->isChecked())
            throw std::runtime_error("the meeting shown has no reminder");
        int k = 0;
        for (auto _ : state) {
            // The remainder keeps the time between 23:00 and 23:49, never past midnight, and
            // differs from one save to the next. The filled reminders lie between 08:00 and 08:27
            // at 10,000 meetings, so the new time meets none of them.
            screen->tmReminder->setTime(QTime(23, 0).addSecs(60 * (++k % 50)));
            timing.measure(state, [&] { bench::click(screen, "cmdUpdate"); });
            if (!plan.quiet(state))
                return;
        }
        // A job handed to at outlives this process and its folders, so the one from the last save
        // is taken out by its meeting's name.
        if (viaAt) {
            scheduler::AtScheduler agent;
            agent.DeleteTask(screen->shownName());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    timing.report(state);
}
void MeetingsOpen(benchmark::State& state)
{
    Plan plan(0, int(state.range(0)), true);
    Timing timing;
    for (auto _ : state) {
        ui::WorkScreen* screen = nullptr;
        timing.measure(state, [&] { screen = shell::openScreen("frmMeetings"); });
        if (!screen) {
            state.SkipWithError("the meetings screen did not open");
            return;
        }
        // Unloaded and destroyed outside the timed part, so every iteration opens the screen anew
        // and old ones do not pile up.
        shell::unloadScreen(screen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!plan.quiet(state))
            return;
    }
    timing.report(state);
    // The goal stands beside the median for the reader; nothing here fails when it is missed.
    state.counters["goal_ms"] = state.range(0) >= 20000 ? 50 : 16;
}
BENCHMARK(MeetingsOpen)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK(MeetingSave)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->ArgNames({"meetings", "at"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The floor of a report: its rows read in one statement, written as CSV into the documents
// folder and synced; milliseconds.
double floorMs(const Plan& plan, db::Connection& cn, const QString& sql)
{
    const auto t0 = Clock::now();
    QByteArray csv;
    {
        db::Connection::Statement st(cn, sql);
        while (st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) {
                if (c)
                    csv += ',';
                csv += st.value(c).toString().toUtf8();
            }
            csv += '\n';
        }
    }
    QFile f(plan.docs.path() + "/floor.csv");
    f.open(QIODevice::WriteOnly);
    f.write(csv);
    // flush hands Qt's buffer to the system and fsync waits for the disk. Without the flush, fsync
    // could miss bytes still held in the QFile.
    f.flush();
    ::fsync(f.handle());
    f.close();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // Removed after the time is taken, and before the caller lists the folder, where it would pass
    // for a report's document.
    QFile::remove(f.fileName());
    return ms;
}

// Takes its own copy to sort, so the caller's order stays. An empty list gives 0, which the caller
// must not divide by.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A report from its button beside its floor, both medians of the same run.
template <typename Dialog>
void reportFromButton(benchmark::State& state, Plan& plan, Dialog& dialog, const char* button, const QString& floorSql,
                      const std::function<void()>& before = {})
{
    Timing timing;
    std::vector<double> floors;
    try {
        for (auto _ : state) {
            // Runs before the clock starts, for settings that a click needs afresh.
            if (before)
                before();
            timing.measure(state, [&] { bench::click(&dialog, button); });
            if (!plan.quiet(state))
                return;
            // The floor is measured right after its click, in the same iteration and through the
            // planner's own connection, so both meet the same database and load.
            floors.push_back(floorMs(plan, plan.main->planner().connection(), floorSql));
            // VAZAROZ_BENCH_KEEP=<folder> keeps the last document of each button there.
            const QString keep = qEnvironmentVariable("VAZAROZ_BENCH_KEEP");
            QDir docs(plan.docs.path());
            for (const QString& f : docs.entryList(QDir::Files)) {
                if (!keep.isEmpty()) {
                    QDir().mkpath(keep);
                    const QString to = keep + "/" + button + "-" + QString::number(state.range(0)) + ".docx";
                    // QFile::copy refuses to write over a file, so the earlier one must go first.
                    // A cmdWord click with 500 offers is kept as cmdWord-500.docx.
                    QFile::remove(to);
                    QFile::copy(docs.filePath(f), to);
                }
                docs.remove(f);
            }
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    // Must come before x_floor, which reads median_ms back from the counters. A median of 60 ms
    // over a floor of 20 ms gives 3, just the goal.
    timing.report(state);
    state.counters["floor_ms"] = median(floors);
    if (median(floors) > 0)
        state.counters["x_floor"] = state.counters["median_ms"] / median(floors);
    state.counters["goal_x_floor"] = 3;
}

// Dates stored as year-month-day text compare in calendar order, so BETWEEN works on the text. The
// range takes in every filled meeting.
const QString kMeetingsFloor = QStringLiteral(
    "SELECT \"Date\", \"Hour\", Name, Type, Address, Phone1, Phone2, Details, Accomplished FROM Meetings"
    " WHERE \"Date\" BETWEEN '2099-01-01' AND '2099-12-31' ORDER BY \"Date\", \"Hour\"");

void Document(benchmark::State& state, bool calendar)
{
    Plan plan(0, int(state.range(0)), true);
    frmSelect4 dialog(plan.main->planner());
    dialog.Form_Load();
    dialog.show();
    // The dates are set again before each click, outside the timed part, so every document covers
    // the whole year whatever the dialog did with them after the last one.
    reportFromButton(state, plan, dialog, calendar ? "cmdWord" : "cmdReport", kMeetingsFloor, [&] {
        dialog.Calendar1->setDate(QDate(2099, 1, 1));
        dialog.Calendar2->setDate(QDate(2099, 12, 31));
    });
}

// The services report of every type and the chosen offers' summary, N offers in 30 types.
void ServicesReport(benchmark::State& state)
{
    Plan plan(int(state.range(0)), 0, true);
    frmSelect3 dialog(plan.main->planner());
    dialog.Form_Load();
    dialog.show();
    // Clicked once before the loop, so that choosing the types is not part of the time.
    dialog.cmdAll->click();
    reportFromButton(state, plan, dialog, "cmdWord",
                     "SELECT Type, Name, Phone1, Phone2, Details, Price, Chosen FROM Expenses ORDER BY \"Index\", Name");
}
void ExpensesReport(benchmark::State& state)
{
    Plan plan(int(state.range(0)), 0, true);
    frmSelect3 dialog(plan.main->planner());
    dialog.Form_Load();
    dialog.show();
    // No types are picked here: the floor reads the chosen offers alone, 72 rows of 500 or 715 of
    // 5,000.
    reportFromButton(state, plan, dialog, "cmdReport",
                     "SELECT Type, Name, Phone1, Phone2, Details, Price FROM Expenses WHERE Chosen <> 0"
                     " ORDER BY \"Index\"");
}
BENCHMARK(ServicesReport)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ExpensesReport)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
void MeetingsList(benchmark::State& state) { Document(state, false); }
void Calendar(benchmark::State& state) { Document(state, true); }
BENCHMARK(MeetingsList)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Calendar)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
