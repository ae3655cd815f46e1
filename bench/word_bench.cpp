// The time to write a 2,000-row guest report document, beside the time to write the same
// rows as a plain CSV file (the floor: the same text, no document model, no zip).
#include "common/os/Desktop.h"
#include "common/word/WordReport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// 2,000 guests in 28 groups of the guest report: a heading and a table per group.
void BM_GuestReportDocx(benchmark::State& state)
{
    Folder folder;
    const int rows = int(state.range(0));
    for (auto _ : state) {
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
        state.PauseTiming();
        folder.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GuestReportDocx)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_GuestReportCsv(benchmark::State& state)
{
    Folder folder;
    const int rows = int(state.range(0));
    for (auto _ : state) {
        QString text = kColumns.join(',') + '\n';
        for (int r = 1; r <= rows; ++r) {
            QStringList cells;
            for (int c = 1; c <= kColumns.size(); ++c)
                cells << cellText(r, c);
            text += cells.join(',') + '\n';
        }
        QFile f(folder.dir.filePath("report.csv"));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        f.close();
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
