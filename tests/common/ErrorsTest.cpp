/*
 * Checks the errors that the connection reports when a file can't be opened, when SQLite refuses a
 * statement and when the connection is closed. Test files are built with the plain SQLite API or
 * as raw bytes, since the connection itself accepts only a database with the program's tables. The
 * errors arrive as db::Error, whose description and result codes are compared.
 */
#include "common/db/Connection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

struct OpenCase {
    const char* name;
    // Puts the file under test at the given path; the "missing" case does nothing, so that no file
    // is there.
    std::function<void(const QString& path)> make;
    QString text; // %1 is the file
    // SQLite's code where the engine itself rejected the file, and 0 where the connection layer
    // did: a missing file, or a sound database without the expected tables.
    int primaryCode;
};

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE returns from this function only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The database layer's own descriptions are Hebrew; "not a database" is told by the
// engine's result code, whatever the engine's text says.
TEST(DatabaseErrors, OpeningAFileThatIsNotOurs)
{
    const std::vector<OpenCase> cases = {
        {"missing", [](const QString&) {}, "קובץ בסיס הנתונים %1 לא נמצא", 0},
        {"junk", [](const QString& p) { writeBytes(p, QByteArray(4096, 'x')); }, "הקובץ %1 אינו בסיס נתונים של התוכנה",
         SQLITE_NOTADB},
        {"another program's database",
         [](const QString& p) {
             db::Connection raw;
             sqlite3* h = nullptr;
             ASSERT_EQ(sqlite3_open(p.toUtf8().constData(), &h), SQLITE_OK);
             sqlite3_exec(h, "CREATE TABLE Other (a)", nullptr, nullptr, nullptr);
             sqlite3_close(h);
         },
         "הקובץ %1 אינו בסיס נתונים של התוכנה", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the file of one can't turn up in the next.
        QTemporaryDir dir;
        const QString path = dir.filePath("Vazaroz.mdb");
        c.make(path);
        db::Connection cn;
        try {
            cn.OpenFile(path);
            // Reached only if OpenFile didn't throw. Without this line, a file wrongly accepted
            // would get past the checks in the handler.
            ADD_FAILURE() << "opened";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.description(), c.text.arg(path));
            EXPECT_EQ(e.primaryResultCode(), c.primaryCode);
        }
        // A failed open must not leave the connection half open.
        EXPECT_FALSE(cn.isOpen());
    }
}

TEST(DatabaseErrors, ARefusalKeepsTheEnginesTextAfterAHebrewSentence)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.db");
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
    // These tables are enough for OpenFile to take the file as the program's own. UNIQUE on Name
    // is what makes the second insert fail.
    const char* tables = "CREATE TABLE Guests (Name TEXT UNIQUE); CREATE TABLE Types (a); CREATE TABLE Expenses (a);"
                         "CREATE TABLE Services (a); CREATE TABLE Meetings (a); CREATE TABLE Reminders (a);";
    ASSERT_EQ(sqlite3_exec(h, tables, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    db::Connection cn;
    cn.OpenFile(path);
    cn.Execute("INSERT INTO Guests VALUES ('a')");
    try {
        cn.Execute("INSERT INTO Guests VALUES ('a')");
        ADD_FAILURE() << "written twice";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.description().startsWith("בסיס הנתונים סירב לפעולה: ")) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains("UNIQUE")) << e.description().toStdString();
        // resultCode gives the extended code, while primaryResultCode gives the general one.
        // SQLite keeps the primary code in the low byte: 2067 for a UNIQUE violation is 8 * 256 +
        // 19, and 19 is SQLITE_CONSTRAINT.
        EXPECT_EQ(e.resultCode(), SQLITE_CONSTRAINT_UNIQUE);
    }
    cn.Close();
    try {
        // On a closed connection the statement must end in a db::Error with the layer's own text.
        cn.Execute("SELECT 1");
        ADD_FAILURE() << "ran on a closed connection";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description(), "החיבור לבסיס הנתונים סגור");
    }
}
