// The time to write a 2,000-row guest report document, beside the time to write the same
// rows as a plain CSV file (the floor: the same text, no document model, no zip, synced to
// the disk as the document is). The document's run reports the floor of the same run
// (csv_floor_ms), its multiple of it (x_floor) and the goal (goal_x_floor).
#include "common/os/Desktop.h"
#include "common/word/WordReport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>

namespace {

const QStringList kColumns = {"שם", "כתובת", "עיר", "טלפון", "מוזמנים", "מס' משוער", "מס' משוער סופי"};

QString cellText(int row, int col)
{
    switch (col) {
    case 1: return QString("משפחת אורח %1").arg(row);
    case 2: return QString("רחוב הרצל %1").arg(row % 200);
    case 3: return QStringLiteral("תל אביב");
    case 4: return QString("03-%1").arg(5000000 + row);
    default: return QString::number((row + col) % 7);
    }
}

struct Folder {
    QTemporaryDir dir;
    Folder()
    {
        qputenv("VAZAROZ_DOCUMENTS", dir.path().toLocal8Bit());
        os::Desktop::setOpener([](const QUrl&) { return true; });
    }
    void clear() { QDir(dir.path()).removeRecursively(), QDir().mkpath(dir.path()); }
};

// The floor: the rows as CSV, written and synced.
void writeCsv(const QString& path, int rows)
{
    QString text = kColumns.join(',') + '\n';
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        for (int c = 1; c <= kColumns.size(); ++c)
            cells << cellText(r, c);
        text += cells.join(',') + '\n';
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text.toUtf8());
    f.flush();
    ::fsync(f.handle());
    f.close();
}

double msSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// 2,000 guests in 28 groups of the guest report: a heading and a table per group.
void BM_GuestReportDocx(benchmark::State& state)
{
    Folder folder;
    const int rows = int(state.range(0));
    double documentMs = 0, floorMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto floorFrom = std::chrono::steady_clock::now();
        writeCsv(folder.dir.filePath("floor.csv"), rows);
        floorMs += msSince(floorFrom);
        folder.clear();
        state.ResumeTiming();
        const auto from = std::chrono::steady_clock::now();
        word::WordReport report("רשימת האורחים");
        int written = 0;
        for (int g = 0; g < 28 && written < rows; ++g) {
            const int n = std::min(rows - written, (rows + 27) / 28);
            word::ReportBlock b;
            b.heading = QString("קבוצה %1  :  משנה").arg(g + 1);
            b.columns = kColumns;
            b.rows = n;
            b.cell = [&](int row, int col) { return cellText(written + row, col); };
            b.summary = [](int col) { return col > 4 ? QString(" 12") : QString(); };
            word::addBlock(report, b);
            written += n;
        }
        report.closing("\r\rסיכום כללי:  \r");
        report.show();
        documentMs += msSince(from);
        state.PauseTiming();
        folder.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["csv_floor_ms"] = floorMs / double(state.iterations());
    state.counters["x_floor"] = documentMs / floorMs;
    state.counters["goal_x_floor"] = 3;
}
BENCHMARK(BM_GuestReportDocx)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_GuestReportCsv(benchmark::State& state)
{
    Folder folder;
    const int rows = int(state.range(0));
    for (auto _ : state) {
        writeCsv(folder.dir.filePath("report.csv"), rows);
        state.PauseTiming();
        folder.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GuestReportCsv)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
