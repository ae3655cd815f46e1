// The guest import under load: a fake source of 2,000 families (every one in an existing
// group) copied into a planner holding 0, 2,000 or 20,000 guests, and a skip through 2,000
// rows already imported at 20,000 guests. The data folder lies on the ordinary disk (under
// $VAZAROZ_BENCH_DIR, else /var/tmp) with the program's own sync settings; the screen's
// messages are answered by script. Each copy adds one row and reopens the database per
// record, as the screen does: per_record_ms is the copy's time over its records, and
// sync_share the part of it spent inside fsync and fdatasync (both wrapped below).
#include "common/app/Planner.h"
#include "common/db/Connection.h"
#include "common/db/DatabaseCopy.h"
#include "common/ui/Prompt.h"
#include "datamanagement/SourceReader.h"
#include "datamanagement/frmCopy.h"
#include "common/word/Model.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "SyncTiming.h"
#include "support/Fixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>
#include <dlfcn.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSourceRows = 2000;

QString sourceName(int i) { return QStringLiteral("מיובא %1").arg(i); }

// A Word-like source of names in group 1 of the 28.
class Source : public copysource::Reader {
public:
    copysource::Kind kind() const override { return copysource::Kind::Word; }
    QString mappingMessage() const override { return "mapping"; }
    QString columnMessage() const override { return "column"; }
    bool needsTable() const override { return false; }
    bool closesAtEnd() const override { return false; }
    bool firstTestsEmpty() const override { return false; }
    bool failedOpenKeepsSource() const override { return true; }
    bool skipReloadsEachRecord() const override { return true; }
    void open(const QString&, const QString&) override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    int count() const override { return kSourceRows; }
    std::optional<QString> value(int row, const QString& mapping) const override
    {
        if (mapping == "1")
            return sourceName(row);
        if (mapping == "2")
            return QStringLiteral("חתן");
        if (mapping == "3")
            return QStringLiteral("קבוצה 1");
        return QStringLiteral("2");
    }

private:
    bool m_open = false;
};

// A fresh data folder with `guests` guests in 28 groups, the first `imported` of them named
// as the source's first rows.
struct World {
    QTemporaryDir home{bench::benchFolder() + "/vz-import-XXXXXX"}, config, docs;
    std::unique_ptr<app::Planner> planner;
    std::unique_ptr<frmCopy> screen;

    World(int guests, int imported)
    {
        bench::useFolders(home.path(), config.path(), docs.path());
        {
            db::Connection cn;
            cn.OpenFile(app::Planner::databasePath());
            cn.Execute("BEGIN");
            for (int g = 1; g <= 28; ++g)
                cn.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (?, ?, ?)",
                           {g, g <= 14 ? QStringLiteral("חתן") : QStringLiteral("כלה"), QStringLiteral("קבוצה %1").arg(g)});
            for (int i = 1; i <= guests; ++i) {
                const int g = (i % 28) + 1;
                cn.Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Number, \"Table\", Table2) VALUES (?, ?, ?, ?, 2, 0, 0)",
                           {i <= imported ? sourceName(i) : QStringLiteral("אורח %1").arg(i),
                            g <= 14 ? QStringLiteral("חתן") : QStringLiteral("כלה"), QStringLiteral("קבוצה %1").arg(g), g});
            }
            cn.Execute("COMMIT");
        }
        planner = std::make_unique<app::Planner>();
        planner->open();
        copysource::setReaderFactory([](copysource::Kind) { return std::make_unique<Source>(); });
        screen = std::make_unique<frmCopy>(*planner);
        screen->optWord->setChecked(true);
        for (auto [box, text] : {std::pair{screen->txtFName, "1"}, {screen->txtFFirst, "2"}, {screen->txtFSecond, "3"},
                                 {screen->txtFNumber, "4"}})
            box->setText(text);
        screen->txtFile->setText("source.docx");
        screen->cmdOpen->click();
    }
    ~World() { copysource::setReaderFactory({}); }
};

void CopyAll(benchmark::State& state)
{
    const int guests = int(state.range(0));
    double totalMs = 0, syncMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui::Prompt::Script prompt;
        World w(guests, 0);
        bench::g_syncNanos = 0;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        w.screen->cmdCopy->click();
        totalMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        syncMs += double(bench::g_syncNanos) / 1e6;
        state.PauseTiming();
        if (w.planner->connection().ScalarNumber("SELECT count(*) FROM Guests") != guests + kSourceRows)
            state.SkipWithError("the copy did not add every record");
        w.screen.reset();
        state.ResumeTiming();
    }
    state.counters["per_record_ms"] = totalMs / double(state.iterations()) / kSourceRows;
    state.counters["sync_share"] = totalMs > 0 ? syncMs / totalMs : 0;
}
// The screen closed (its unload: the backup copy and the reopen) at N guests, with the
// database unchanged since the program's start (its check passed then) or changed by one
// write (checked again).
void Close(benchmark::State& state)
{
    const int guests = int(state.range(0));
    double totalMs = 0;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        ui::Prompt::Script prompt;
        World w(guests, 0);
        // The backup made when the program started: the file as it is now has been checked.
        db::copyOut(app::Planner::databasePath(), app::Planner::backupPath());
        if (state.range(1) != 0)
            w.planner->connection().Execute("UPDATE Guests SET Number = 3 WHERE rowid = 1");
        state.ResumeTiming();
        const auto t0 = Clock::now();
        w.screen->Form_Unload();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        totalMs += ms;
        times.push_back(ms);
        state.PauseTiming();
        w.screen.reset();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    if (!times.empty())
        state.counters["median_ms"] = times[times.size() / 2];
    state.counters["goal_ms"] = 50;
}
BENCHMARK(Close)->ArgNames({"", "changed"})->Args({2000, 0})->Args({20000, 0})->Args({20000, 1})->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(CopyAll)->Arg(0)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void SkipImported(benchmark::State& state)
{
    const int guests = int(state.range(0));
    ui::Prompt::Script prompt;
    World w(guests, kSourceRows - 1);
    for (auto _ : state) {
        state.PauseTiming();
        w.screen->cmdFirst->click();
        state.ResumeTiming();
        w.screen->cmdGoNextToCopy->click();
        state.PauseTiming();
        if (w.screen->txtName->text() != sourceName(kSourceRows))
            state.SkipWithError("the skip stopped early");
        state.ResumeTiming();
    }
}
BENCHMARK(SkipImported)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Word table of N rows of twelve cells opened by the import's Word reader, and every
// mapped cell of its last row loaded.
void OpenDocx(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    QString xml = "<w:tbl><w:tblPr><w:bidiVisual/></w:tblPr>";
    for (int r = 1; r <= rows; ++r) {
        xml += "<w:tr>";
        for (int c = 1; c <= 12; ++c)
            xml += QString("<w:tc><w:p><w:r><w:t>תא %1 %2</w:t></w:r></w:p></w:tc>").arg(r).arg(c);
        xml += "</w:tr>";
    }
    xml += "</w:tbl><w:p/>";
    const QString path = dir.filePath("guests.docx");
    fixtures::writeDocx(path, xml);
    for (auto _ : state) {
        auto reader = copysource::makeWordReader();
        reader->open(path, {});
        for (int c = 1; c <= 12; ++c)
            benchmark::DoNotOptimize(reader->value(reader->count(), QString::number(c)));
    }
}
BENCHMARK(OpenDocx)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of the open above that reads the table's markup, by the two readers the program
// has: the quick reader with QXmlStreamReader behind it where it is unsure (qt:0, the
// program's way), and QXmlStreamReader alone (qt:1), to show what the quick one saves.
void ReadTableMarkup(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QByteArray body = "<w:tbl><w:tblPr><w:bidiVisual/></w:tblPr>";
    for (int r = 1; r <= rows; ++r) {
        body += "<w:tr>";
        for (int c = 1; c <= 12; ++c)
            body += QString("<w:tc><w:p><w:r><w:t>תא %1 %2</w:t></w:r></w:p></w:tc>").arg(r).arg(c).toUtf8();
        body += "</w:tr>";
    }
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document xmlns:w=\""
                           "http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                           + body + "</w:tbl><w:p/></w:body></w:document>";
    const auto reading = state.range(1) ? word::detail::XmlReading::Qt : word::detail::XmlReading::Both;
    for (auto _ : state) {
        const auto doc = word::detail::readDocumentXml(xml, reading);
        if (!doc || doc->tables.empty()) {
            state.SkipWithError("the markup was not read");
            break;
        }
    }
}
BENCHMARK(ReadTableMarkup)->ArgNames({"", "qt"})->Args({2000, 0})->Args({2000, 1})->Args({5000, 0})->Args({5000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// One record of twelve cells loaded from the last row of an opened table.
void LoadDocxRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    QString xml = "<w:tbl>";
    for (int r = 1; r <= rows; ++r) {
        xml += "<w:tr>";
        for (int c = 1; c <= 12; ++c)
            xml += QString("<w:tc><w:p><w:r><w:t>תא %1 %2</w:t></w:r></w:p></w:tc>").arg(r).arg(c);
        xml += "</w:tr>";
    }
    const QString path = dir.filePath("guests.docx");
    fixtures::writeDocx(path, xml + "</w:tbl><w:p/>");
    auto reader = copysource::makeWordReader();
    reader->open(path, {});
    for (auto _ : state)
        for (int c = 1; c <= 12; ++c)
            benchmark::DoNotOptimize(reader->value(rows, QString::number(c)));
}
BENCHMARK(LoadDocxRow)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return bench::runOffscreen(argc, argv); }
