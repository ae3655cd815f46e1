// Open times of the Access reader: each shared fixture read whole through the child program,
// and a 2,000-guest database of ours read through SQLite.
#include "common/access/AccessReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// VAZAROZ_FIXTURES, when set and not empty, wins over the folder compiled in as VZ_FIXTURES_DIR.
// The path is only composed here; readFixture checks that the file exists.
QString fixtureFile(const char* name)
{
    QString root = qEnvironmentVariable("VAZAROZ_FIXTURES");
    if (root.isEmpty())
        root = QStringLiteral(VZ_FIXTURES_DIR);
    return QDir(root).filePath(QStringLiteral("mdb/") + QString::fromUtf8(name));
}

void readFixture(benchmark::State& state, const char* file, const char* table)
{
    const QString path = fixtureFile(file);
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("the Access fixtures are not there ($VAZAROZ_FIXTURES/mdb)");
        return;
    }
    // Declared outside the loop so that the counter can report the row count of the last read.
    size_t rows = 0;
    for (auto _ : state) {
        // The table is built and destroyed inside the iteration, so the time includes freeing its
        // rows.
        const msaccess::Table t = msaccess::readTable(path, QString::fromUtf8(table));
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_Jet3Tables(benchmark::State& state) { readFixture(state, "jet3-tables.mdb", "Table1"); }
void BM_Jet3WideEmptyTable(benchmark::State& state) { readFixture(state, "jet3-tables.mdb", "Table2"); }
void BM_Jet4Small(benchmark::State& state) { readFixture(state, "jet4-small.mdb", "Table1"); }
void BM_Jet4Unicode(benchmark::State& state) { readFixture(state, "jet4-unicode.mdb", "Table"); }

void BM_OurDatabase2000Guests(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vazaroz.mdb");
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The recursive query counts i from 1 and ends at 2000, because i = 2000 fails i < 2000 and
    // yields no successor. Row 7 gets Zip '31007', row 2000 '31000'. A single INSERT is one
    // implicit transaction, so filling the table costs one commit, not 2,000.
    sqlite3_exec(db,
                 "CREATE TABLE Guests (Name TEXT, First TEXT, Second TEXT, Address TEXT, City TEXT, Zip TEXT,"
                 " Phone TEXT, \"Cell Phone\" TEXT, Number REAL, Estimated REAL, Final REAL, Notknown REAL);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                 " INSERT INTO Guests SELECT 'משפחת כהן ' || i, 'משפחה', 'דודים', 'רחוב הרצל ' || i, 'חיפה',"
                 " '3100' || (i % 10), '04-8' || i, '050-' || i, 4, 3, NULL, 1 FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    for (auto _ : state) {
        // The table was created as Guests; SQLite matches table names without regard to ASCII
        // case.
        const msaccess::Table t = msaccess::readTable(path, QStringLiteral("guests"));
        benchmark::DoNotOptimize(t.rows.size());
    }
}

BENCHMARK(BM_Jet3Tables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jet3WideEmptyTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jet4Small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jet4Unicode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurDatabase2000Guests)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own flags out of argv, so an argument left over
    // is unknown and ends the run before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
