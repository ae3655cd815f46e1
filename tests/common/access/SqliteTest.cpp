// An .mdb that is a database of this program is read read-only through SQLite.
#include "AccessTestSupport.h"

#include "common/access/AccessReader.h"

#include <QFileInfo>

#include <sqlite3.h>

using namespace msaccess;

namespace {

// Builds the small database that four of the tests below read or damage, and closes it before
// returning the path. The file lives in the caller's temporary directory, so that must outlive
// every use of the path. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
QString makeDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("Vazaroz.mdb");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The Guests rows differ on purpose: one is full, one holds NULL in City and Pic, one holds
    // empty strings, so that the tests can tell NULL from empty. Doubled quotes inside a quoted
    // identifier stand for one, so the second table is named we"ird ]name.
    const char* sql = R"(
        CREATE TABLE Guests ("Name" TEXT, "City" TEXT, "Number" REAL, "Sent" INTEGER, "Pic" BLOB);
        INSERT INTO Guests VALUES ('כהן', 'חיפה', 3, -1, x'0102');
        INSERT INTO Guests VALUES ('לוי', NULL, 2.5, 0, NULL);
        INSERT INTO Guests VALUES ('', '', 444.555, 0, NULL);
        CREATE TABLE "we""ird ]name" ("a b" TEXT);
        INSERT INTO "we""ird ]name" VALUES ('x');
        CREATE TABLE "קבוצות" ("שם" TEXT);
        INSERT INTO "קבוצות" VALUES ('משפחה');
    )";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return path;
}

TEST(AccessSqlite, OurDatabaseReadThroughSqlite)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    const QDateTime before = QFileInfo(path).lastModified();
    // Asked for in lower case, the table is found and comes back under its stored name, Guests.
    const Table t = readTable(path, "guests");
    EXPECT_EQ(t.name, QString("Guests"));
    EXPECT_EQ(t.columns, QStringList({"Name", "City", "Number", "Sent", "Pic"}));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0][0], QString("כהן"));
    // Number is a REAL column, yet the whole value 3 must come out without a fraction, while 2.5
    // and 444.555 below keep theirs.
    EXPECT_EQ(t.rows[0][2], QString("3"));
    EXPECT_EQ(t.rows[0][3], QString("-1"));
    EXPECT_EQ(t.rows[0][4], std::nullopt); // binary has no text form
    // Three outcomes are kept apart: a blob gives no value at all, an SQL NULL gives a value
    // holding a null QString, and an empty text gives a QString that is not null.
    ASSERT_TRUE(t.rows[1][1].has_value());
    EXPECT_TRUE(t.rows[1][1]->isNull());
    EXPECT_EQ(t.rows[1][2], QString("2.5"));
    EXPECT_FALSE(t.rows[2][0]->isNull());
    EXPECT_EQ(t.rows[2][2], QString("444.555"));
    EXPECT_EQ(t.column("NUMBER"), 2);
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
}

TEST(AccessSqlite, TheShippedDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vazaroz.mdb");
    // The database sits in the Qt resources, which are not files on disk, so it is copied out
    // before being read by path.
    ASSERT_TRUE(QFile::copy(":/shipped/Vazaroz.mdb", path));
    const Table guests = readTable(path, "GUESTS");
    EXPECT_EQ(guests.name, QString("Guests"));
    for (const char* column : {"name", "first", "second", "address", "city", "zip", "phone", "cell phone",
                               "number", "estimated", "final", "NotKnown"})
        EXPECT_GE(guests.column(column), 0) << column;
    EXPECT_TRUE(guests.rows.empty());
}

TEST(AccessSqlite, NamesAreNamesNeverSql)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    // The quote and the bracket would end a carelessly quoted identifier; the changed case shows
    // that matching ignores case here too.
    const Table odd = readTable(path, "WE\"IRD ]NAME");
    EXPECT_EQ(odd.columns, QStringList({"a b"}));
    ASSERT_EQ(odd.rows.size(), 1u);
    const Table groups = readTable(path, "קבוצות");
    EXPECT_EQ(groups.rows.at(0).at(0), QString("משפחה"));
    // An injected statement, an added WHERE clause, SQLite's own schema table and a mere prefix of
    // a real name must all be refused as unknown tables.
    for (const char* name : {"Guests\"; DROP TABLE Guests; --", "Guests WHERE 1=0", "sqlite_master", "Guest"}) {
        try {
            readTable(path, QString::fromUtf8(name));
            ADD_FAILURE() << name;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::NoTable) << name;
        }
    }
    // All three rows still being there shows that the DROP in the first name never ran.
    EXPECT_EQ(readTable(path, "Guests").rows.size(), 3u);
}

TEST(AccessSqlite, BoundedInSizeOfAValueAndOfTheWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.mdb");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Huge holds one value of 2,000,000 bytes. Many holds 3000 values of 500 characters, 1,500,000
    // in all: each is small, but together they pass the 1,048,576 bytes that the small limit
    // allows.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Huge (a TEXT); INSERT INTO Huge VALUES (zeroblob(2000000));"
                           "CREATE TABLE Many (a TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                           " INSERT INTO Many SELECT printf('%.500c', 'x') FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Limits small;
    small.maxOutputBytes = 1 << 20;
    // A value over a megabyte, whatever the total allowed; more than the total allowed.
    for (const auto& [table, limits] : {std::pair{"Huge", Limits{}}, std::pair{"Many", small}}) {
        try {
            readTable(path, table, limits);
            ADD_FAILURE() << table;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Damaged) << table;
        }
    }
    // Under the default limits the same table is read whole, so its refusal above came from the
    // lowered total.
    EXPECT_EQ(readTable(path, "Many").rows.size(), 3000u);
}

TEST(AccessSqlite, ADamagedDatabaseOfOurs)
{
    QTemporaryDir dir;
    QByteArray bytes = accesstest::bytesOf(makeDatabase(dir));
    // The cut copy is taken before the loop below changes the bytes, so the two files are damaged
    // in different ways: one short, one altered.
    const QString cut = accesstest::writeFile(dir, "cut.mdb", bytes.left(1500));
    // Starting at 100 leaves SQLite's 100-byte file header intact, so the damage lies in the
    // content behind it. XOR with a nonzero value changes every byte it touches.
    for (int i = 100; i < bytes.size(); i += 7)
        bytes[i] = char(bytes[i] ^ 0x5a);
    const QString scrambled = accesstest::writeFile(dir, "scrambled.mdb", bytes);
    for (const QString& path : {cut, scrambled}) {
        try {
            readTable(path, "Guests");
            ADD_FAILURE() << path.toStdString();
        } catch (const Error& e) {
            // Both kinds are accepted, since damage may either break the reading or hide the
            // table's entry.
            EXPECT_TRUE(e.kind() == Error::Kind::Damaged || e.kind() == Error::Kind::NoTable);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}

} // namespace
