// The reports as a user waits for them, each from its button and each beside its floor in
// the same run: the floor is the same rows read in one statement and written as CSV with a
// sync. N guests in 28 groups, seated by the automatic arrangement.
// - SeatingPrint/N: the seating plan print;
// - GuestReport/N: the reports screen's guest numbers report (every group, six columns);
// - GiftGroups/N: the gift reports' list of the chosen groups (every group);
// - GuestListPrint/N: the guest-lists screen's print of every guest, with four columns added;
// - Start/N/changed: the start to the main window after a clean exit (whose backup checked
//   the file), and after another program changed the file since (a full check): the
//   database check, the main window made and loaded (check_ms: the check alone).
// - Markup/N/qt: a table of N rows of six cells written as the document's markup by the
//   program's writer (qt:0), and the same elements written by QXmlStreamWriter (qt:1).
// peak_over_start_MB: the process's peak during the report's first click over what it held
// once the main window was loaded (goal 40 MB).
// VAZAROZ_BENCH_KEEP=<folder> keeps each kind's last document there, to compare the parts
// written by one build with another's.
#include "common/app/Planner.h"
#include "common/db/Connection.h"
#include "common/db/DatabaseCopy.h"
#include "common/os/DataFolder.h"
#include "common/word/Model.h"
#include "common/word/Word.h"
#include "seating/SeatingPrint.h"
#include "seating/SeatingStore.h"
#include "seating/frmList.h"
#include "seating/frmSelect.h"
#include "gifts/frmSelect2.h"
#include "shell/frmVazaroz.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include "BenchSupport.h"
#include "Memory.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include <unistd.h>

namespace {

struct World {
    QTemporaryDir home{bench::benchFolder() + "/vz-reports-XXXXXX"};
    QTemporaryDir config, docs{bench::benchFolder() + "/vz-reports-docs-XXXXXX"};
    std::unique_ptr<frmVazaroz> main;
    ui::Prompt::Script prompt;
    int guests = 0;
    long startKb = 0; // resident once the main window is loaded

    explicit World(int n) : guests(n)
    {
        bench::useFolders(home.path(), config.path(), docs.path());
        {
            db::Connection cn;
            cn.OpenFile(home.path() + "/Vazaroz.mdb");
            cn.Execute("BEGIN");
            bench::addGroups(cn, bench::primaryByFour, bench::secondaryByIndex);
            for (int i = 0; i < n; ++i) {
                const int g = 1 + i % 28;
                cn.Execute("INSERT INTO Guests (Name, First, Second, \"Index\", City, Phone, Sent, Number, Estimated,"
                           " Final, Notknown, Arrived, \"Sum\", \"Table\", Table2) VALUES (?, ?, ?, ?, 'עיר',"
                           " '03-1234567', ?, ?, ?, ?, ?, ?, ?, 0, 0)",
                           {QString("אורח %1").arg(i, 6, 10, QChar('0')), bench::primaryByFour(g),
                            bench::secondaryByIndex(g), g, i % 3 ? -1 : 0, 1 + i % 6, i % 5, 1 + i % 4,
                            i % 3 == 0 ? QVariant(1) : QVariant(), i % 3, (i % 7) * 100.5});
            }
            cn.Execute("COMMIT");
            seating::arrangeSeating(cn);
        }
        main = std::make_unique<frmVazaroz>();
        main->Form_Load();
        startKb = bench::statusKb("VmRSS:");
    }
    db::Connection& cn() { return main->cn(); }
    // Empties the documents folder, keeping the last document under `kind` when asked.
    void takeDocuments(const QString& kind) const
    {
        const QString keep = qEnvironmentVariable("VAZAROZ_BENCH_KEEP");
        QDir d(docs.path());
        for (const QString& f : d.entryList(QDir::Files)) {
            if (!keep.isEmpty()) {
                QDir().mkpath(keep);
                QFile::remove(keep + "/" + kind + "-" + QString::number(guests) + ".docx");
                QFile::copy(d.filePath(f), keep + "/" + kind + "-" + QString::number(guests) + ".docx");
            }
            d.remove(f);
        }
    }
};

World& world(int n)
{
    static std::unique_ptr<World> current;
    if (!current || current->guests != n) {
        current.reset();
        current = std::make_unique<World>(n);
    }
    return *current;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto from = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The floor: the rows of `sql` read in one statement through SQLite itself, written as CSV
// into the documents folder and synced.
void floorCsv(const World& w, sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    QByteArray csv;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            if (c)
                csv += ',';
            csv += reinterpret_cast<const char*>(sqlite3_column_text(st, c) ? sqlite3_column_text(st, c)
                                                                             : reinterpret_cast<const unsigned char*>(""));
        }
        csv += '\n';
    }
    sqlite3_finalize(st);
    QFile f(w.docs.path() + "/floor.csv");
    f.open(QIODevice::WriteOnly);
    f.write(csv);
    f.flush();
    ::fsync(f.handle());
    f.close();
    QFile::remove(f.fileName());
}

void report(benchmark::State& state, const QString& kind, const char* floorSql, const std::function<void(World&)>& click)
{
    World& w = world(int(state.range(0)));
    double floor = 0, clicked = 0, peakMb = -1;
    for (auto _ : state) {
        state.PauseTiming();
        floor += millisecondsOf([&] { floorCsv(w, w.cn().handle(), floorSql); });
        // What the allocator kept from an earlier report counts too, so the figure errs high.
        const bool first = peakMb < 0;
        if (first)
            bench::resetPeak();
        state.ResumeTiming();
        clicked += millisecondsOf([&] { click(w); });
        state.PauseTiming();
        if (first)
            peakMb = double(bench::statusKb("VmHWM:") - w.startKb) / 1024.0;
        if (!bench::quiet(w.prompt, state))
            break;
        w.takeDocuments(kind);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floor / n;
    state.counters["x_floor"] = clicked / floor;
    state.counters["goal_x_floor"] = 3;
    state.counters["peak_over_start_MB"] = peakMb;
    state.SetItemsProcessed(state.iterations() * w.guests);
}

void SeatingPrint(benchmark::State& state)
{
    report(state, "seating",
           "SELECT Name, Final, Notknown, Table2 FROM Guests WHERE \"Table\" >= 1 ORDER BY \"Table\", rowid",
           [](World& w) { PrintSeatingPlan(w.main->planner(), nullptr); });
}

void GuestReport(benchmark::State& state)
{
    World& w = world(int(state.range(0)));
    frmSelect screen(w.main->planner());
    screen.Form_Load();
    report(state, "guests",
           "SELECT Name, Number, Estimated, Final, Notknown, Arrived FROM Guests"
           " ORDER BY \"Index\", Name",
           [&](World&) { screen.cmdNumbers->click(); });
}

void GiftGroups(benchmark::State& state)
{
    World& w = world(int(state.range(0)));
    frmSelect2 dialog(w.main->planner());
    dialog.Form_Load();
    dialog.cmdAll->click();
    report(state, "giftgroups",
           "SELECT Name, Arrived, \"Sum\", Gift, Avrg, Place FROM Guests ORDER BY \"Index\", Name",
           [&](World&) { dialog.cmdWord->click(); });
}

void GuestListPrint(benchmark::State& state)
{
    World& w = world(int(state.range(0)));
    frmList screen(w.main->planner());
    screen.show();
    screen.Form_Load();
    for (const char* c : {"מס' מוזמנים מקסימלי", "מס' משוער סופי", "נשלחה הזמנה", "סכום המתנה"}) {
        screen.cmbCol->setCurrentIndex(screen.cmbCol->findText(QString::fromUtf8(c)));
        screen.cmbCol_Click();
    }
    QStringList fields;
    for (const auto& c : screen.Adodc1->columns())
        fields << db::quoteIdentifier(frmList::GetDataField(c.caption));
    const QByteArray floorSql = ("SELECT " + fields.join(", ") + " FROM Guests ORDER BY \"Index\", Name").toUtf8();
    report(state, "guestlist", floorSql.constData(), [&](World&) { screen.cmdPrint->click(); });
}

void Markup(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto d = std::make_shared<word::detail::DocumentData>();
    auto at = d->makeRange(0, 0);
    d->addTable(*at, rows, 6);
    for (int r = 0; r < rows; ++r) {
        std::vector<QString> texts;
        for (int c = 0; c < 6; ++c)
            texts.push_back(c == 0 ? QString("משפחת אורח %1").arg(r) : QString::number(r % 97 + c));
        d->fillRow(0, r, texts, word::wdColorBlack);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        if (state.range(1) == 0) {
            bytes = size_t(word::detail::documentXml(*d).size());
            continue;
        }
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.writeStartDocument("1.0", true);
        x.writeStartElement("w:document");
        x.writeStartElement("w:body");
        x.writeStartElement("w:tbl");
        for (const auto& row : d->tables.front()->rows) {
            x.writeStartElement("w:tr");
            for (const auto& cell : row.cells) {
                x.writeStartElement("w:tc");
                x.writeStartElement("w:tcPr");
                x.writeEmptyElement("w:tcW");
                x.writeAttribute("w:w", "1400");
                x.writeAttribute("w:type", "dxa");
                x.writeEndElement();
                for (const auto& p : cell.paragraphs) {
                    x.writeStartElement("w:p");
                    x.writeStartElement("w:pPr");
                    x.writeEmptyElement("w:bidi");
                    x.writeStartElement("w:rPr");
                    x.writeEmptyElement("w:color");
                    x.writeAttribute("w:val", "000000");
                    x.writeEndElement();
                    x.writeEndElement();
                    for (const auto& run : p.runs) {
                        x.writeStartElement("w:r");
                        x.writeStartElement("w:rPr");
                        x.writeEmptyElement("w:color");
                        x.writeAttribute("w:val", "000000");
                        x.writeEndElement();
                        x.writeStartElement("w:t");
                        x.writeAttribute("xml:space", "preserve");
                        x.writeCharacters(run.text);
                        x.writeEndElement();
                        x.writeEndElement();
                    }
                    x.writeEndElement();
                }
                x.writeEndElement();
            }
            x.writeEndElement();
        }
        x.writeEndDocument();
        bytes = size_t(out.size());
    }
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}

void Start(benchmark::State& state)
{
    World& w = world(int(state.range(0)));
    double check = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.main.reset();
        // The backup a clean exit makes.
        if (!db::copyOut(app::Planner::databasePath(), app::Planner::backupPath()).isEmpty()) {
            state.SkipWithError("the exit backup failed");
            break;
        }
        if (state.range(1) != 0) {
            db::Connection other;
            other.OpenFile(app::Planner::databasePath());
            other.Execute("UPDATE Guests SET Number = Number WHERE rowid = 1");
        }
        state.ResumeTiming();
        check += millisecondsOf([&] {
            if (!frmVazaroz::checkDatabaseFiles().isEmpty())
                state.SkipWithError("the start check failed");
        });
        w.main = std::make_unique<frmVazaroz>();
        w.main->Form_Load();
        QCoreApplication::processEvents();
    }
    state.counters["check_ms"] = check / double(std::max<int64_t>(1, state.iterations()));
    state.counters["goal_ms"] = 150;
}

} // namespace

BENCHMARK(SeatingPrint)->Arg(30)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GuestReport)->Arg(30)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(GiftGroups)->Arg(30)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GuestListPrint)->Arg(30)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Markup)->ArgNames({"", "qt"})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Start)->ArgNames({"", "changed"})->Args({2000, 0})->Args({2000, 1})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
