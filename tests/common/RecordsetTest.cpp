/*
 * Checks a recordset's moves, searches, filters, edits and bookmarks against a real database file
 * holding eight guests. The fixture adds the guests and opens one connection; the tests open
 * recordsets on it in a fixed order, so expected positions can be counted by hand. Written values
 * are read back through separate SQL queries, not through the recordset that wrote them. Some
 * tests write through a second connection to show what an open cursor sees of other writers'
 * changes.
 */
#include "support/AppTest.h"

#include "common/db/Recordset.h"

#include <QElapsedTimer>

#include <functional>

using db::Recordset;

class RecordsetTest : public AppTest {
protected:
    void SetUp() override
    {
        // The names hold characters that are special in SQL text or LIKE patterns: quotes,
        // percent, underscore and backslash. Only the first and third guests get a Final value and
        // none gets an Estimated one; the null filter and the sum queries count on that.
        addGuest("כהן", 1, "משפחה", "דודים", 4, 3);
        addGuest("O'Brien", 1, "משפחה", "דודים", 2);
        addGuest("100%", 2, "חברים", "עבודה", 1, 1, 1);
        addGuest("a_b", 2, "חברים", "עבודה", 1);
        addGuest("ab", 2, "חברים", "עבודה", 1);
        addGuest("back\\slash", 3, "שכנים", "בניין", 2);
        addGuest("צה\"ל", 3, "שכנים", "בניין", 5);
        addGuest("בית־אל ג׳", 4, "שכנים", "בניין", 1); // maqaf and geresh
        cn = std::make_shared<db::Connection>();
        cn->OpenFile(dataFile("Vazaroz.mdb"));
    }
    std::shared_ptr<Recordset> openGuests(db::CursorType type = db::adOpenKeyset, db::LockType lock = db::adLockOptimistic)
    {
        auto rs = std::make_shared<Recordset>();
        // The resulting order is O'Brien, כהן, 100%, a_b, ab, back\slash, צה"ל, בית־אל ג׳, as rows
        // 1 to 8. The underscore sorts before the letter b, so a_b precedes ab.
        rs->Open("Select * From Guests order by \"Index\", Name", cn, type, lock);
        return rs;
    }
    // Walks from the first row to the end and leaves the recordset at EOF, so a caller must move
    // before reading a field. With no visible rows the loop body never runs and the list is empty.
    QStringList names(Recordset& rs)
    {
        QStringList out;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            out << rs.text("name");
        return out;
    }
    db::ConnectionPtr cn;
};

TEST_F(RecordsetTest, PositioningAndSearch)
{
    // Both kinds of cursor behave alike for reading.
    for (auto type : {db::adOpenKeyset, db::adOpenForwardOnly}) {
        auto rs = openGuests(type, type == db::adOpenKeyset ? db::adLockOptimistic : db::adLockReadOnly);
        SCOPED_TRACE(int(type));
        EXPECT_EQ(rs->RecordCount(), 8);
        EXPECT_FALSE(rs->EOF_());
        EXPECT_EQ(rs->text("Name"), "O'Brien"); // ordered by index, then name
        EXPECT_EQ(rs->AbsolutePosition(), 1);

        struct Step {
            const char* column;
            QVariant value;
            bool found;
            QString name;
        } steps[] = {
            {"NAME", "100%", true, "100%"},        // column names without regard to case
            {"Name", "a_b", true, "a_b"},          // underscore is no wildcard: "ab" is not it
            {"Name", "back\\slash", true, "back\\slash"},
            {"Name", "צה\"ל", true, "צה\"ל"},
            {"Name", "בית־אל ג׳", true, "בית־אל ג׳"},
            {"Name", "O'Brien", false, {}},        // forward only: it lies behind
        };
        rs->MoveFirst();
        // There is no rewind between steps: the searches run on through rows 3, 4, 6, 7 and 8.
        // O'Brien is row 1, so the last search fails and leaves the cursor at EOF.
        for (const Step& s : steps) {
            EXPECT_EQ(rs->Find(s.column, s.value), s.found) << s.value.toString().toStdString();
            if (s.found)
                EXPECT_EQ(rs->text("Name"), s.name);
            else
                EXPECT_TRUE(rs->EOF_());
        }
        rs->MoveFirst();
        EXPECT_TRUE(rs->Find("Index", 3));
        EXPECT_EQ(rs->text("Name"), "back\\slash");
        // The search includes the current row unless the third argument is true. Here the cursor
        // already stands on a match, row 6, and true makes it go on to row 7.
        EXPECT_TRUE(rs->Find("Index", 3, true));
        EXPECT_EQ(rs->text("Name"), "צה\"ל");
        EXPECT_TRUE(rs->field("Estimated").isNull());
        EXPECT_EQ(rs->number("Estimated"), 0);
        rs->MoveLast();
        // Stepping off the last row is allowed and gives EOF; reading a field or stepping again
        // from there throws.
        rs->MoveNext();
        EXPECT_TRUE(rs->EOF_());
        EXPECT_THROW(rs->field("Name"), db::Error);
        EXPECT_THROW(rs->MoveNext(), db::Error);
        rs->MoveFirst();
        rs->MovePrevious();
        EXPECT_TRUE(rs->BOF());
        EXPECT_THROW(rs->field("NoSuchColumn"), db::Error);
    }
}

TEST_F(RecordsetTest, FiltersAreLiteral)
{
    auto rs = openGuests();
    struct Case {
        bool contains;
        QString column;
        QVariant value;
        QStringList expected;
    } cases[] = {
        {true, "Name", "%", {"100%"}},
        {true, "Name", "_", {"a_b"}},
        {true, "Name", "'", {"O'Brien"}},
        {true, "Name", "\\", {"back\\slash"}},
        {true, "Name", "\"", {"צה\"ל"}},
        {true, "Name", "*", {}},
        {true, "Name", "־", {"בית־אל ג׳"}},
        {true, "Name", "ג׳", {"בית־אל ג׳"}},
        {true, "First", "חבר", {"100%", "a_b", "ab"}},
        {false, "Index", 3, {"back\\slash", "צה\"ל"}},
        {false, "Name", "ab", {"ab"}},
        {false, "Final", QVariant(), {"O'Brien", "a_b", "ab", "back\\slash", "צה\"ל", "בית־אל ג׳"}},
    };
    // No ClearFilter stands between the cases, so each filter must replace the one before and not
    // narrow it: after "%" has left one row, "_" still finds a_b. An invalid QVariant asks for
    // rows where the column is null.
    for (const Case& c : cases) {
        if (c.contains)
            rs->FilterContains(c.column, c.value.toString());
        else
            rs->FilterEquals(c.column, c.value);
        EXPECT_EQ(names(*rs), c.expected) << c.value.toString().toStdString();
        EXPECT_EQ(rs->RecordCount(), c.expected.size());
    }
    rs->ClearFilter();
    EXPECT_EQ(rs->RecordCount(), 8);
}

TEST_F(RecordsetTest, EditAddDeleteAndRefusedUpdate)
{
    auto rs = openGuests();
    ASSERT_TRUE(rs->Find("Name", "ab"));
    rs->setField("City", "חיפה");
    rs->setField("Final", QVariant());
    rs->Update();
    EXPECT_EQ(cn->Scalar("SELECT City FROM Guests WHERE Name = 'ab'").toString(), "חיפה");

    rs->AddNew();
    rs->setField("Name", "חדש");
    rs->setField("Index", 9.0);
    rs->setField("Sent", true);
    rs->Update();
    EXPECT_EQ(rs->text("Name"), "חדש"); // the new row is current
    EXPECT_EQ(rs->RecordCount(), 9);
    // True is stored as -1, not 1, so SQL on such a column should not compare with 1.
    EXPECT_EQ(cn->ScalarNumber("SELECT Sent FROM Guests WHERE Name = 'חדש'"), -1);

    // A duplicate name is refused with a description and leaves nothing pending.
    rs->AddNew();
    rs->setField("Name", "כהן");
    try {
        rs->Update();
        ADD_FAILURE() << "a duplicate name was written";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.description().contains("UNIQUE")) << e.description().toStdString();
    }
    EXPECT_FALSE(rs->editPending());
    EXPECT_EQ(cn->ScalarNumber("SELECT count(*) FROM Guests"), 9);
    rs->MoveFirst(); // moving after the refusal writes nothing more
    EXPECT_EQ(cn->ScalarNumber("SELECT count(*) FROM Guests"), 9);

    ASSERT_TRUE(rs->Find("Name", "100%"));
    rs->Delete();
    EXPECT_TRUE(rs->field("Name").isNull()); // the deleted row stays current until a move
    rs->MoveNext();
    // The step after a deletion lands on the row that followed the deleted one and skips none:
    // 100% was row 3 and a_b row 4. The count is the nine rows less one.
    EXPECT_EQ(rs->text("Name"), "a_b");
    EXPECT_EQ(rs->RecordCount(), 8);
    EXPECT_EQ(cn->ScalarNumber("SELECT count(*) FROM Guests WHERE Name = '100%'"), 0);

    // A read-only cursor refuses to write.
    auto ro = openGuests(db::adOpenForwardOnly, db::adLockReadOnly);
    EXPECT_THROW(ro->setField("City", "x"), db::Error);
}

TEST_F(RecordsetTest, KeysetSeesOtherWritersAndNeverLocksThemOut)
{
    auto rs = openGuests();
    // Another connection writes while this cursor stays open, as the seating screen's does.
    db::Connection other;
    other.OpenFile(dataFile("Vazaroz.mdb"));
    QElapsedTimer t;
    t.start();
    other.Execute("UPDATE Guests SET City = 'אילת' WHERE Name = 'O''Brien'");
    other.Execute("INSERT INTO Guests (Name, \"Index\") VALUES ('late', 1)");
    // If the open cursor held a lock that shut writers out, the two writes above would wait or
    // fail; the time limit catches the waiting.
    EXPECT_LT(t.elapsed(), 2000);
    rs->MoveFirst();
    EXPECT_EQ(rs->text("City"), "אילת"); // read fresh
    EXPECT_EQ(rs->RecordCount(), 8);     // the key set is fixed at open
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 9);

    // And this cursor writes while the other connection reads.
    ASSERT_TRUE(rs->Find("Name", "ab"));
    rs->setField("Zip", "12345");
    rs->Update();
    EXPECT_EQ(other.Scalar("SELECT Zip FROM Guests WHERE Name = 'ab'").toString(), "12345");

    // A row deleted elsewhere reads as nulls, and writing to it is an error, not a crash.
    other.Execute("DELETE FROM Guests WHERE Name = 'ab'");
    EXPECT_TRUE(rs->field("Name").isNull());
    rs->setField("Zip", "1");
    EXPECT_THROW(rs->Update(), db::Error);
}

TEST_F(RecordsetTest, ClosedConnectionAnswersWithErrors)
{
    auto rs = openGuests();
    // The fixture still owns the connection object and only its file is closed, so the recordset
    // meets a closed connection, not a destroyed one.
    cn->Close();
    std::function<void()> calls[] = {
        [&] { rs->MoveFirst(); }, [&] { rs->MoveNext(); },          [&] { (void)rs->EOF_(); },
        [&] { rs->field("Name"); }, [&] { rs->Find("Name", "x"); }, [&] { rs->AddNew(); },
        [&] { rs->Update(); },      [&] { rs->Delete(); },          [&] { rs->Requery(); },
        [&] { (void)rs->RecordCount(); },
    };
    for (auto& call : calls)
        EXPECT_THROW(call(), db::Error);
    EXPECT_THROW(cn->Scalar("SELECT 1"), db::Error);
}

TEST_F(RecordsetTest, OneValueQueries)
{
    // An SQL sum over nothing but nulls is itself null. Scalar passes that on, while ScalarNumber
    // turns it into 0, so use Scalar where the difference matters.
    EXPECT_TRUE(cn->Scalar("SELECT sum(Estimated) FROM Guests").isNull());
    EXPECT_EQ(cn->ScalarNumber("SELECT sum(Estimated) FROM Guests"), 0);
    // The three guests with Index 2 have a Number of 1 each, which gives 3.
    EXPECT_EQ(cn->ScalarNumber("SELECT sum(Number) FROM Guests WHERE \"Index\" = ?", {2}), 3);
    // The value is bound to the placeholder, so its apostrophe needs no doubling as it would
    // inside SQL text.
    EXPECT_EQ(cn->ScalarNumber("SELECT count(*) FROM Guests WHERE Name = ?", {"O'Brien"}), 1);
    EXPECT_THROW(cn->Scalar("SELECT nothing FROM nowhere"), db::Error);
}

TEST_F(RecordsetTest, FindAndBookmarksFollowAddsDeletesAndFilters)
{
    auto rs = openGuests();
    // The comma runs the search first, for its move alone, and then takes the bookmark of the row
    // it reached.
    const qint64 cohen = (rs->Find("Name", "כהן"), rs->Bookmark());
    rs->AddNew();
    rs->setField("Name", "חדש");
    // By the query's order this row would stand among the guests with Index 1, but an added row
    // goes to the end of the open set, as row 9 after the first eight.
    rs->setField("Index", 1.0);
    rs->Update();
    const qint64 added = rs->Bookmark();
    rs->MoveFirst();
    EXPECT_TRUE(rs->Find("Name", "חדש")); // the added row stands after the others
    EXPECT_EQ(rs->AbsolutePosition(), 9);
    EXPECT_EQ(rs->Bookmark(), added);

    // Deleting a row moves the ones after it up: search and bookmarks still find them.
    rs->MoveFirst();
    ASSERT_TRUE(rs->Find("Name", "a_b"));
    rs->Delete();
    rs->MoveFirst();
    EXPECT_TRUE(rs->Find("Name", "ab"));
    // Deleting row 4 moved ab from 5 to 4, and the added row goes from 9 to 8. A bookmark
    // therefore identifies the row and not its position.
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    // The failed search leaves the cursor at EOF, and setting a bookmark must work from there too.
    EXPECT_FALSE(rs->Find("Name", "a_b"));
    EXPECT_TRUE(rs->setBookmark(added));
    EXPECT_EQ(rs->text("Name"), "חדש");
    EXPECT_EQ(rs->AbsolutePosition(), 8);

    // Among several matching rows the first from the current one on; a hidden row is none.
    rs->FilterEquals("Index", 2);
    // Of the three guests with Index 2, a_b has been deleted, which leaves 100% and ab.
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_FALSE(rs->setBookmark(cohen));
    // The cursor stands on 100%, the first visible row; true skips it, so ab is the match.
    EXPECT_TRUE(rs->Find("Index", 2, true));
    EXPECT_EQ(rs->text("Name"), "ab");
    EXPECT_FALSE(rs->Find("Name", "כהן"));
    rs->ClearFilter();
    EXPECT_TRUE(rs->setBookmark(cohen));
    EXPECT_EQ(rs->text("Name"), "כהן");

    // The row found is read as it stands now.
    direct().Execute("UPDATE Guests SET City = 'חיפה' WHERE Name = 'ab'");
    rs->MoveFirst();
    ASSERT_TRUE(rs->Find("Name", "ab"));
    EXPECT_EQ(rs->text("City"), "חיפה");
    rs->MoveFirst();
    EXPECT_TRUE(rs->Find("City", QVariant())); // only the added row has no city
    EXPECT_EQ(rs->text("Name"), "חדש");
}
