// A find stops at the first row when no nearer one can come: the start itself, or a value
// that a unique index comparing as the column does holds in one row at most.
#include "support/AppTest.h"

#include "common/db/Recordset.h"

namespace {

class RecordsetFindTest : public AppTest {
protected:
    void SetUp() override
    {
        direct(); // the database in place
        cn = std::make_shared<db::Connection>();
        cn->OpenFile(dataFile("Vazaroz.mdb"));
    }
    std::shared_ptr<db::Recordset> open(const QString& sql)
    {
        auto rs = std::make_shared<db::Recordset>();
        rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic);
        return rs;
    }
    db::ConnectionPtr cn;
};

TEST_F(RecordsetFindTest, TheNearestRowIsFoundWhateverTheIndexesSay)
{
    struct Case {
        const char* schema;
        const char* name;
    } cases[] = {
        // The column ignores case but its unique index does not: "abc" is in two rows.
        {"CREATE TABLE Words (Name TEXT COLLATE NOCASE, Other TEXT);"
         "CREATE UNIQUE INDEX Words_name ON Words (Name COLLATE BINARY)", "nocase column"},
        // A unique index on two columns leaves one column's values free to repeat.
        {"CREATE TABLE Words (Name TEXT, Other TEXT, UNIQUE (Name, Other))", "pair"},
        // A partial unique index holds only some rows.
        {"CREATE TABLE Words (Name TEXT, Other TEXT);"
         "CREATE UNIQUE INDEX Words_name ON Words (Name) WHERE Other = 'x'", "partial"},
        // Unique: the one row is found.
        {"CREATE TABLE Words (Name TEXT UNIQUE, Other TEXT)", "unique"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cn->Execute("DROP TABLE IF EXISTS Words");
        for (const QString& statement : QString(c.schema).split(';'))
            cn->Execute(statement);
        const bool unique = QString(c.name) == "unique";
        cn->Execute("INSERT INTO Words (Name, Other) VALUES ('abc', 'x')");
        cn->Execute("INSERT INTO Words (Name, Other) VALUES ('zzz', 'x')");
        cn->Execute("INSERT INTO Words (Name, Other) VALUES (?, 'y')", {unique ? "other" : c.name[0] == 'n' ? "ABC" : "abc"});
        // Shown newest first: the third row, then zzz, then the first.
        auto rs = open("SELECT * FROM Words ORDER BY rowid DESC");
        ASSERT_TRUE(rs->Find("Name", "abc"));
        EXPECT_EQ(rs->AbsolutePosition(), unique ? 3 : 1);
        EXPECT_EQ(rs->text("Other"), unique ? "x" : "y");
        // From the second row on, the first one is the nearest.
        rs->MoveFirst();
        ASSERT_TRUE(rs->Find("Name", "abc", true));
        EXPECT_EQ(rs->AbsolutePosition(), 3);
        EXPECT_FALSE(rs->Find("Name", "abc", true));
        EXPECT_TRUE(rs->EOF_());
    }
}

} // namespace
