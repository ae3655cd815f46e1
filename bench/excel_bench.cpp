// Opening guest lists kept in Excel: a 2,000-row source of each format, an .xls of 65,536
// rows (the format's last row) and an .xlsx of 100,000 x 12 cells. The .xlsx are written
// part by part; the .xls are LibreOffice's conversions of them, timed apart. Each open
// reports the peak resident memory it added ("peak_MB": the process's high-water mark, reset
// before the first open of the file, less the resident memory before it).
#include "support/Fixtures.h"

#include "common/excel/Workbook.h"

#include "Memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

const char* kCities[] = {"תל אביב", "ירושלים", "חיפה", "באר שבע", "נתניה", "אשדוד"};

// Builds one sheet of `rows` rows and twelve columns, A to L, mixing shared strings, inline
// strings, plain numbers and a styled number, so that an open goes through each kind of cell. The
// values depend on the row number alone, so each run gets the same content.
fixtures::XlsxBook guestBook(int rows)
{
    fixtures::XlsxBook b;
    // Cells refer to these by position from 0: the s="1" of column L picks the second entry, and
    // cells without an s take the first.
    b.xfFormats = {"0", "14"};
    // The cities must go in first: columns B and C refer to them by the fixed indexes 0 to 5.
    for (const char* c : kCities)
        b.shared << QString("<t>%1</t>").arg(c);
    QString xml;
    xml.reserve(qsizetype(rows) * 700);
    for (int r = 1; r <= rows; ++r) {
        // Taken before the append, so it is the index the new name is about to get: 6 for row 1,
        // after the six cities, and 7 for row 2.
        const int name = b.shared.size();
        b.shared << QString("<t>משפחת אורח %1</t>").arg(r);
        xml += QString("<row r=\"%1\">").arg(r);
        xml += QString("<c r=\"A%1\" t=\"s\"><v>%2</v></c>").arg(r).arg(name);
        // The 6 here and in column C must stay equal to the number of cities; a larger one would
        // point into the guests' names. Row 7 gets city 1 in both columns.
        xml += QString("<c r=\"B%1\" t=\"s\"><v>%2</v></c>").arg(r).arg(r % 6);
        xml += QString("<c r=\"C%1\" t=\"s\"><v>%2</v></c>").arg(r).arg((r / 7) % 6);
        xml += QString("<c r=\"D%1\" t=\"inlineStr\"><is><t>רחוב הרצל %2</t></is></c>").arg(r).arg(r % 200);
        xml += QString("<c r=\"E%1\"><v>%2</v></c>").arg(r).arg(60000 + r);
        xml += QString("<c r=\"F%1\" t=\"inlineStr\"><is><t>03-%2</t></is></c>").arg(r).arg(5000000 + r);
        // Inline text rather than a number, which keeps the leading zero: row 1 holds 0520000001.
        xml += QString("<c r=\"G%1\" t=\"inlineStr\"><is><t>05%2</t></is></c>").arg(r).arg(20000000 + r);
        xml += QString("<c r=\"H%1\"><v>%2</v></c>").arg(r).arg(r % 9 + 1);
        xml += QString("<c r=\"I%1\"><v>%2</v></c>").arg(r).arg(r % 7);
        // The .5 is literal text after the placeholder, so row 3 holds 3.5.
        xml += QString("<c r=\"J%1\"><v>%2.5</v></c>").arg(r).arg(r % 5);
        xml += QString("<c r=\"K%1\"><v>%2</v></c>").arg(r).arg(r % 3);
        // Runs from 44000 to 44999 and then starts over: row 1000 holds 44000 again.
        xml += QString("<c r=\"L%1\" s=\"1\"><v>%2</v></c>").arg(r).arg(44000 + r % 1000);
        xml += "</row>";
    }
    b.sheets = {{"אורחים", xml}};
    return b;
}

struct Sources {
    QTemporaryDir dir;
    std::map<QString, QString> files; // "xlsx-2000" -> path
    QString xlsProblem;
    double conversionMs = 0;
    Sources()
    {
        // The 65,536-row .xlsx is only the source of the .xls of that size; no benchmark opens it
        // directly.
        for (int rows : {2000, 65536, 100000}) {
            const QString path = dir.filePath(QString("guests-%1.xlsx").arg(rows));
            fixtures::writeFile(path, fixtures::xlsxBytes(guestBook(rows)));
            files[QString("xlsx-%1").arg(rows)] = path;
        }
        QElapsedTimer t;
        t.start();
        const QString xlsDir = dir.filePath("xls");
        QDir().mkpath(xlsDir);
        // The .xls keys are added only when the conversion succeeds. Otherwise the .xlsx
        // benchmarks still run, and open() skips the .xls ones with the text left in xlsProblem.
        if (fixtures::convertToXls({files["xlsx-2000"], files["xlsx-65536"]}, xlsDir, &xlsProblem)) {
            files["xls-2000"] = xlsDir + "/guests-2000.xls";
            files["xls-65536"] = xlsDir + "/guests-65536.xls";
        }
        conversionMs = double(t.elapsed());
        std::fprintf(stderr, "soffice conversion of the two .xls: %.0f ms%s\n", conversionMs,
                     xlsProblem.isEmpty() ? "" : qPrintable(" (" + xlsProblem + ")"));
    }
};

Sources& sources()
{
    static Sources s;
    return s;
}

void open(benchmark::State& state, const QString& key, int rows)
{
    const auto it = sources().files.find(key);
    if (it == sources().files.end()) {
        state.SkipWithError(qPrintable("no " + key + ": " + sources().xlsProblem));
        return;
    }
    // The peak of the first open of each file: later opens reuse memory the allocator kept.
    static std::map<QString, double> peaks;
    // Static because the library may call a benchmark function several times for one argument
    // while it settles the iteration count; only the first call measures. This extra open stays
    // outside the timed loop.
    if (!peaks.count(key)) {
        bench::resetPeak();
        const long before = bench::statusKb("VmRSS:");
        {
            const excel::Sheet sheet = excel::openWorkbook(it->second);
            benchmark::DoNotOptimize(sheet.lastRow());
            peaks[key] = double(bench::statusKb("VmHWM:") - before) / 1024.0;
        }
    }
    std::size_t lastRow = 0;
    for (auto _ : state) {
        const excel::Sheet sheet = excel::openWorkbook(it->second);
        lastRow = std::size_t(sheet.lastRow());
    }
    const double peak = peaks[key];
    // Fails the run when the sheet was not read to its expected end, since the time would then be
    // that of a smaller job.
    if (lastRow != std::size_t(rows))
        state.SkipWithError("wrong last row");
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(QFileInfo(it->second).size()) / (1024.0 * 1024.0);
    state.counters["rows"] = double(rows);
}

void BM_OpenXlsx(benchmark::State& state) { open(state, QString("xlsx-%1").arg(state.range(0)), int(state.range(0))); }
BENCHMARK(BM_OpenXlsx)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenXls(benchmark::State& state) { open(state, QString("xls-%1").arg(state.range(0)), int(state.range(0))); }
BENCHMARK(BM_OpenXls)->Arg(2000)->Arg(65536)->Unit(benchmark::kMillisecond);

// Twelve mapped cells of every row of a 2,000-row sheet, as a copy-all loads them.
void BM_LoadAllRows(benchmark::State& state)
{
    // Opened before the loop, so only the cell reads are timed. This key does not depend on the
    // conversion.
    const excel::Sheet sheet = excel::openWorkbook(sources().files["xlsx-2000"]);
    const QString letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    for (auto _ : state) {
        for (int r = 1; r <= sheet.lastRow(); ++r)
            for (const QString& l : letters)
                benchmark::DoNotOptimize(sheet.text(r, l));
    }
    // Counts cells, not rows: 2,000 x 12 = 24,000 for each iteration.
    state.SetItemsProcessed(state.iterations() * sheet.lastRow() * 12);
}
BENCHMARK(BM_LoadAllRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the files now, after the arguments have passed, so that a mistyped flag ends the
    // program before the slow writing and conversion, and the first benchmark does not set them
    // off.
    sources();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
