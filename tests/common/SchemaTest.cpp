/*
 * Checks the shipped database's tables, defaults and unique keys, and the indexes that opening a
 * file through db::Connection adds to it. The index tests look at the file through plain SQLite
 * calls, because opening it with db::Connection could create the very indexes being looked for. To
 * imitate an older database they drop the program's indexes, open the file through db::Connection,
 * and compare its contents before and after.
 */
#include "support/AppTest.h"

#include "common/db/Connection.h"
#include "common/db/Indexes.h"

#include <sqlite3.h>

#include <map>

class Schema : public AppTest {};

TEST_F(Schema, ShippedDatabaseHasTheTablesAndColumns)
{
    // Columns are compared as ordered lists, so a column's place counts as well as its name.
    const std::map<QString, QStringList> expected{
        {"Guests",
         {"Name", "First", "Second", "Index", "Address", "City", "Zip", "Phone", "Cell Phone", "Sent", "Number",
          "Estimated", "Final", "Notknown", "Table", "Table2", "Arrived", "Sum", "Gift", "Avrg", "Place", "Place2",
          "Place3"}},
        {"Types", {"Index", "first", "second", "Arrived", "Sum", "Avrg"}},
        {"Expenses", {"Type", "Index", "Name", "Phone1", "Phone2", "Details", "Price", "Chosen"}},
        {"Services", {"Type", "Index"}},
        {"Meetings",
         {"Type", "Name", "Address", "Phone1", "Phone2", "Details", "Date", "Hour", "Accomplished", "Reminder",
          "RemDate", "RemHour"}},
        {"Reminders", {"Name", "Date", "Hour"}},
    };
    auto& cn = direct();
    const double tables = cn.ScalarNumber("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    // The loop below looks only at the tables listed above; this count catches an extra one.
    EXPECT_EQ(tables, 6);
    for (const auto& [table, columns] : expected)
        EXPECT_EQ(cn.TableColumns(table), columns) << table.toStdString();

    // Yes/no columns default to false; the rest to null.
    cn.Execute("INSERT INTO Guests (Name) VALUES ('a')");
    EXPECT_EQ(cn.ScalarNumber("SELECT Sent FROM Guests"), 0);
    EXPECT_TRUE(cn.Scalar("SELECT Final FROM Guests").isNull());
    cn.Execute("INSERT INTO Meetings (Name) VALUES ('m')");
    EXPECT_EQ(cn.ScalarNumber("SELECT Accomplished + Reminder FROM Meetings"), 0);
    cn.Execute("INSERT INTO Expenses (Name) VALUES ('e')");
    EXPECT_EQ(cn.ScalarNumber("SELECT Chosen FROM Expenses"), 0);

    // The keys are unique.
    EXPECT_THROW(cn.Execute("INSERT INTO Guests (Name) VALUES ('a')"), db::Error);
    cn.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (1, 'x', 'y')");
    // The first of these repeats the pair first and second under a new Index, the other repeats an
    // Index under a new pair. Both must be refused.
    EXPECT_THROW(cn.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (2, 'x', 'y')"), db::Error);
    EXPECT_THROW(cn.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (1, 'x', 'z')"), db::Error);

    // The initial service types are numbered from 1 without gaps.
    const double n = cn.ScalarNumber("SELECT count(*) FROM Services");
    EXPECT_GE(n, 10);
    // Together with the count and the minimum this gives the numbering: n rows with differing
    // whole numbers from 1 to n leave none out.
    EXPECT_EQ(cn.ScalarNumber("SELECT max(\"Index\") FROM Services"), n);
    EXPECT_EQ(cn.ScalarNumber("SELECT min(\"Index\") FROM Services"), 1);
}

namespace {
// Runs SQL on a file without the program's connection, which would add the indexes.
QStringList rawColumn(const QString& path, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // An SQL error yields an empty list and no exception.
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
        // Statements without result rows, such as DROP INDEX, also pass through here: the first
        // step carries them out and ends the loop.
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            // SQLite returns a null pointer for a null cell, which fromUtf8 turns into an empty
            // string, so null and empty text look the same in the joined line.
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out << cells.join('|');
        }
    }
    // The statement has to be finalized first, since sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

QStringList programIndexNames()
{
    QStringList names;
    // In "CREATE INDEX IF NOT EXISTS name ..." the words count from 0, so the name is word 5. A
    // statement with another word before the name, such as UNIQUE, would shift it.
    for (const QString& statement : db::programIndexes())
        names << statement.section(' ', 5, 5);
    names.sort();
    return names;
}

// The underscore stands for any one character in LIKE. SQLite's automatic key indexes begin with
// sqlite_autoindex and so stay out of the list.
const char* kIndexNames = "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'Guests_%' ORDER BY name";
const char* kEverythingButIndexes = "SELECT type, name, sql FROM sqlite_master WHERE type <> 'index' ORDER BY name";
} // namespace

TEST_F(Schema, ShippedDatabaseHasTheIndexesTheProgramAdds)
{
    const QStringList names = programIndexNames();
    ASSERT_EQ(names.size(), 4);
    installShippedDatabase();
    const QStringList present = rawColumn(dataFile("Vazaroz.mdb"), kIndexNames);
    for (const QString& name : names)
        EXPECT_TRUE(present.contains(name)) << name.toStdString();
}

TEST_F(Schema, AnOlderDatabaseGetsTheIndexesWhenOpenedAndNothingElseChanges)
{
    const QString path = dataFile("Vazaroz.mdb");
    direct().Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Final) VALUES ('a', 'x', 'y', 1, 2)");
    direct().Close();
    for (const QString& name : programIndexNames())
        rawColumn(path, ("DROP INDEX IF EXISTS " + name).toUtf8().constData());
    // The snapshots are taken after the drops, so a later difference can only come from opening
    // the file.
    const QStringList before = rawColumn(path, kEverythingButIndexes);
    const QStringList rowsBefore = rawColumn(path, "SELECT * FROM Guests");
    const QStringList versionBefore = rawColumn(path, "PRAGMA user_version");
    // These two indexes are not among the program's four, so the drops leave them. This also
    // proves that the drops took effect, as rawColumn reports no errors.
    ASSERT_EQ(rawColumn(path, kIndexNames), (QStringList{"Guests_by_group", "Guests_by_table"}));

    db::Connection cn;
    cn.OpenFile(path);
    cn.Close();

    QStringList expected = programIndexNames() << "Guests_by_group" << "Guests_by_table";
    expected.sort();
    EXPECT_EQ(rawColumn(path, kIndexNames), expected);
    EXPECT_EQ(rawColumn(path, kEverythingButIndexes), before);
    EXPECT_EQ(rawColumn(path, "SELECT * FROM Guests"), rowsBefore);
    EXPECT_EQ(rawColumn(path, "PRAGMA user_version"), versionBefore);
}

TEST_F(Schema, AnOlderDatabaseHeldByAnotherWriterOpensWithoutTheIndexes)
{
    const QString path = dataFile("Vazaroz.mdb");
    direct().Close();
    for (const QString& name : programIndexNames())
        rawColumn(path, ("DROP INDEX IF EXISTS " + name).toUtf8().constData());
    sqlite3* writer = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &writer, SQLITE_OPEN_READWRITE, nullptr);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. Creating an index is
    // then impossible for others, but reading is not, so the open must succeed and the count must
    // work.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        db::Connection cn;
        EXPECT_NO_THROW(cn.OpenFile(path));
        EXPECT_EQ(cn.ScalarNumber("SELECT count(*) FROM Guests"), 0);
    }
    // The inner connection is gone before the lock is released, so it cannot add the indexes
    // afterwards.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(rawColumn(path, kIndexNames), (QStringList{"Guests_by_group", "Guests_by_table"}));
    db::Connection later;
    later.OpenFile(path);
    // The next open finds the file free and makes up for it: the two indexes already there plus
    // the program's four.
    EXPECT_EQ(rawColumn(path, kIndexNames).size(), 6);
}
