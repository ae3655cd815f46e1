// The recordset beside the same work done with raw prepared SQLite statements, over
// 10,000 guests. Each Raw_X runs first; Recordset_X then reports the raw time of the same
// run (raw_ns), its multiple of it (x_raw) and the goal (goal_x_raw).
#include "common/db/Connection.h"
#include "common/db/Recordset.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <sqlite3.h>

namespace {
// The find benchmarks take their numbers modulo this count, so every name they ask for exists. The
// names' five digits are enough for up to 100,000 rows.
constexpr int kGuests = 10000;

// Creates and fills the database through SQLite directly, so neither side of a pair takes part in
// the setup. The temporary folder is a member because the file must last as long as the fixture.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        path = dir.path() + "/Vazaroz.mdb";
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // UNIQUE gives Name an index of its own, which the raw lookup by name can use. Index g has
        // the same columns as the ORDER BY of kSource, so rows can be read in that order without a
        // sort.
        const char* schema =
            "CREATE TABLE Guests (Name TEXT UNIQUE, First TEXT, Second TEXT, \"Index\" REAL, Address TEXT, City TEXT,"
            " Zip TEXT, Phone TEXT, \"Cell Phone\" TEXT, Sent INTEGER NOT NULL DEFAULT 0, Number REAL, Estimated REAL,"
            " Final REAL, Notknown REAL, \"Table\" REAL, Table2 REAL, Arrived REAL, Sum REAL, Gift TEXT, Avrg REAL,"
            " Place REAL, Place2 REAL, Place3 REAL);"
            "CREATE INDEX g ON Guests(\"Index\", Name);"
            "CREATE TABLE Types(\"Index\" REAL); CREATE TABLE Expenses(x); CREATE TABLE Services(x);"
            "CREATE TABLE Meetings(x); CREATE TABLE Reminders(x);";
        sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Guests (Name, \"Index\", Number, City) VALUES (?, ?, 2, 'city')", -1, &st,
                           nullptr);
        for (int i = 0; i < kGuests; ++i) {
            const QByteArray name = QString("guest %1").arg(i, 5, 10, QChar('0')).toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text, as the byte array ends
            // with each pass.
            sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
            // Spreads the guests over groups 1 to 28: guest 0 is in group 1, guest 27 in group 28,
            // guest 28 in group 1 again.
            sqlite3_bind_double(st, 2, 1 + i % 28);
            sqlite3_step(st);
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Fixture& fixture()
{
    // Built on the first call and shared by all the benchmarks, which therefore work on one file.
    // A benchmark that adds rows has to remove them, or the later ones would measure a larger
    // table.
    static Fixture f;
    return f;
}

// Raw_Open repeats this ORDER BY by hand, so a change here must be made there too.
const char* kSource = "Select * From Guests order by \"Index\", Name";

// Raw nanoseconds per iteration, keyed by operation. Both halves of a pair must pass the same key,
// such as "FindForward".
std::map<std::string, double>& rawTimes()
{
    static std::map<std::string, double> times;
    return times;
}

// Times the loop as a whole, to set beside the other side of the pair.
class Clock {
public:
    Clock() : m_from(std::chrono::steady_clock::now()) {}
    // Mean time of one pass since construction: 2 ms over 1,000 iterations gives 2,000 ns. The
    // lower limit of 1 avoids dividing by zero. Each benchmark creates its Clock right before the
    // loop, to keep opening and preparing out of the figure.
    double nsPer(benchmark::State& state) const
    {
        const auto d = std::chrono::steady_clock::now() - m_from;
        return std::chrono::duration<double, std::nano>(d).count() / double(std::max<int64_t>(1, state.iterations()));
    }

private:
    std::chrono::steady_clock::time_point m_from;
};

// The library may call a benchmark several times with growing iteration counts. Each call
// overwrites the entry, so the longest and last run is the one kept.
void rawDone(benchmark::State& state, const Clock& clock, const std::string& op) { rawTimes()[op] = clock.nsPer(state); }

void recordsetDone(benchmark::State& state, const Clock& clock, const std::string& op)
{
    const double mine = clock.nsPer(state);
    // When the raw half has not run, for example because a filter left it out, there is nothing to
    // compare with and no counters are added.
    const auto it = rawTimes().find(op);
    if (it == rawTimes().end())
        return;
    state.counters["raw_ns"] = it->second;
    // With 1,000 ns raw and 1,300 ns here the multiple is 1.3, exactly the goal.
    state.counters["x_raw"] = mine / it->second;
    state.counters["goal_x_raw"] = 1.3;
}

void Recordset_Open(benchmark::State& state)
{
    auto cn = std::make_shared<db::Connection>();
    cn->OpenFile(fixture().path);
    const Clock clock;
    for (auto _ : state) {
        // Created inside the loop, so each pass pays for opening and for destroying the recordset,
        // as the raw side pays for finalizing its statements.
        db::Recordset rs;
        rs.Open(kSource, cn, db::adOpenKeyset, db::adLockOptimistic);
        benchmark::DoNotOptimize(rs.text("Name"));
    }
    recordsetDone(state, clock, "Open");
}

void Raw_Open(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(fixture().path.toUtf8().constData(), &db);
    const Clock clock;
    for (auto _ : state) {
        // The raw equivalent of a keyset open: read the keys in order, then the first row.
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM Guests order by \"Index\", Name", -1, &st, nullptr);
        std::vector<sqlite3_int64> keys;
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "SELECT * FROM Guests WHERE rowid = ?", -1, &st, nullptr);
        // front() needs at least one key, which the filled fixture guarantees.
        sqlite3_bind_int64(st, 1, keys.front());
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    rawDone(state, clock, "Open");
    sqlite3_close(db);
}

void Recordset_FindForward(benchmark::State& state)
{
    auto cn = std::make_shared<db::Connection>();
    cn->OpenFile(fixture().path);
    db::Recordset rs;
    rs.Open(kSource, cn, db::adOpenKeyset, db::adLockOptimistic);
    int i = 0;
    const Clock clock;
    for (auto _ : state) {
        // Starts each search from the first row, so its cost doesn't depend on where the previous
        // one stopped.
        rs.MoveFirst();
        // Jumps about the table instead of walking it: 00000, 07919, 05838 and so on. As 7919 and
        // 10,000 share no factor, no name comes back until all 10,000 have been used.
        // Raw_FindForward asks for the same sequence.
        const QString name = QString("guest %1").arg((i++ * 7919) % kGuests, 5, 10, QChar('0'));
        benchmark::DoNotOptimize(rs.Find("Name", name));
        benchmark::DoNotOptimize(rs.text("City"));
    }
    recordsetDone(state, clock, "FindForward");
}

void Raw_FindForward(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(fixture().path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the loop, so a pass costs only bind, step, read and reset.
    sqlite3_prepare_v2(db, "SELECT City FROM Guests WHERE Name = ?", -1, &st, nullptr);
    int i = 0;
    const Clock clock;
    for (auto _ : state) {
        const QByteArray name = QString("guest %1").arg((i++ * 7919) % kGuests, 5, 10, QChar('0')).toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        sqlite3_reset(st);
    }
    rawDone(state, clock, "FindForward");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Recordset_Update(benchmark::State& state)
{
    auto cn = std::make_shared<db::Connection>();
    cn->OpenFile(fixture().path);
    db::Recordset rs;
    rs.Open(kSource, cn, db::adOpenKeyset, db::adLockOptimistic);
    int i = 0;
    const Clock clock;
    for (auto _ : state) {
        // The cursor is not moved after opening, so every pass writes to the same row, with a new
        // value each time.
        rs.setField("Zip", QString::number(i++));
        rs.Update();
    }
    recordsetDone(state, clock, "Update");
}

void Raw_Update(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(fixture().path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    // Row 1 is guest 00000, the first one inserted. It also comes first in kSource, with the
    // lowest Index and Name, so both halves update the same guest. No transaction is open, so
    // every step commits by itself.
    sqlite3_prepare_v2(db, "UPDATE Guests SET Zip = ? WHERE rowid = 1", -1, &st, nullptr);
    int i = 0;
    const Clock clock;
    for (auto _ : state) {
        const QByteArray zip = QByteArray::number(i++);
        sqlite3_bind_text(st, 1, zip.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    rawDone(state, clock, "Update");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Recordset_AddNew(benchmark::State& state)
{
    auto cn = std::make_shared<db::Connection>();
    cn->OpenFile(fixture().path);
    db::Recordset rs;
    rs.Open(kSource, cn, db::adOpenKeyset, db::adLockOptimistic);
    int i = 0;
    const Clock clock;
    for (auto _ : state) {
        rs.AddNew();
        // Name is UNIQUE, so the counter must give each added row a new name.
        rs.setField("Name", QString("rs added %1").arg(i++));
        rs.setField("Index", 3.0);
        rs.setField("Table", 0.0);
        rs.Update();
    }
    recordsetDone(state, clock, "AddNew");
    // Runs after the time is taken, so it isn't counted. The next call counts from 0 again and
    // would collide with names left behind.
    cn->Execute("DELETE FROM Guests WHERE Name LIKE 'rs added %'");
}

void Raw_AddNew(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(fixture().path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    // Fills the same three columns with the same values as Recordset_AddNew, apart from the prefix
    // in the name, which lets each half delete only its own rows.
    sqlite3_prepare_v2(db, "INSERT INTO Guests (Name, \"Index\", \"Table\") VALUES (?, 3, 0)", -1, &st, nullptr);
    int i = 0;
    const Clock clock;
    for (auto _ : state) {
        const QByteArray name = QString("raw added %1").arg(i++).toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    rawDone(state, clock, "AddNew");
    sqlite3_finalize(st);
    sqlite3_exec(db, "DELETE FROM Guests WHERE Name LIKE 'raw added %'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
} // namespace

// Benchmarks run in the order they are registered. If a pair were swapped, the recordset half
// would find no raw time and report no comparison.
BENCHMARK(Raw_Open);
BENCHMARK(Recordset_Open);
BENCHMARK(Raw_FindForward);
BENCHMARK(Recordset_FindForward);
BENCHMARK(Raw_Update);
BENCHMARK(Recordset_Update);
BENCHMARK(Raw_AddNew);
BENCHMARK(Recordset_AddNew);
BENCHMARK_MAIN();
