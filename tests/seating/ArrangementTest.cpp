/*
 * Checks how the seating form spreads families over tables and which hall numbers it offers. An
 * arrangement case writes its families to Guests, opens the form, presses the order button and
 * compares the resulting tables, then the backup database, with what is expected. Other tests
 * answer no, leave nobody attending or make a write fail halfway, and look for unchanged seating
 * and no backup file. The last ones call the seating functions directly, for values beyond the
 * range of int and for the hall numbers, which are compared with a separate count made here.
 */
#include "SeatingFixture.h"
#include "seating/SeatingStore.h"

#include <climits>
#include <deque>
#include <vector>

namespace {
// The counts are variants so that a case can store NULL, which is not the same as 0. A family with
// a null name is given one by the test, zero01, zero02 and so on.
struct Family {
    const char* name;
    QVariant index;
    QVariant final;
    QVariant notknown = {};
    double table = 0; // seated before the arrangement
    double hall = 0;
};
// An empty expected text makes the test count the rows at tables 1 and 2 instead of comparing
// names.
struct ArrangeCase {
    const char* what;
    std::vector<Family> families;
    const char* expected; // name=table of every row, by name
};

// gtest prints a failing case through this operator; without it the report would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ArrangeCase& c) { return os << c.what; }

QVariant n(double v) { return v; }
const QVariant none;

std::vector<Family> ones(int count, double index)
{
    std::vector<Family> out;
    // A deque leaves its elements in place when it grows at the end. In a vector, short strings
    // held inside the string object would move and the c_str() pointers would dangle.
    static std::deque<std::string> names; // stable: the cases keep pointers into it
    for (int i = 0; i < count; ++i) {
        // Numbering from 10 keeps two digits, so the order by name is also the order of creation.
        names.push_back("p" + std::to_string(int(index)) + "_" + std::to_string(10 + i));
        out.push_back({names.back().c_str(), n(index), n(1)});
    }
    return out;
}
std::vector<Family> operator+(std::vector<Family> a, const std::vector<Family>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A table takes at most ten people and ten families, and a group starts at a fresh table. In the
// worked example group 1 seats 6 and 3 at table 1, and the 2, which would make 11, at table 2.
// Group 2 has no families but uses up table 3. Group 3 starts at table 4, where 12 is already too
// many, so that family goes to 5 and 4 stays empty; the last 4 people go to 6. A Final of 0.2 is
// attending but counts as no people, so only the limit on families applies.
const ArrangeCase kCases[] = {
    {"ten of one fill a table exactly", ones(10, 1),
     "p1_10=1 p1_11=1 p1_12=1 p1_13=1 p1_14=1 p1_15=1 p1_16=1 p1_17=1 p1_18=1 p1_19=1"},
    {"an eleventh family opens the next table", ones(11, 1),
     "p1_10=1 p1_11=1 p1_12=1 p1_13=1 p1_14=1 p1_15=1 p1_16=1 p1_17=1 p1_18=1 p1_19=1 p1_20=2"},
    {"five and five share, five and six do not",
     {{"a", n(1), n(5)}, {"b", n(1), n(5)}, {"c", n(2), n(6)}, {"d", n(2), n(5)}}, "a=1 b=1 c=2 d=3"},
    {"groups without attending families leave their tables empty", {{"a", n(4), n(3)}}, "a=4"},
    {"worked example: gaps, a family of more than ten",
     {{"a", n(1), n(6)}, {"b", n(1), n(3)}, {"c", n(1), n(2)}, {"d", n(3), n(12)}, {"e", n(3), n(4)}},
     "a=1 b=1 c=2 d=5 e=6"},
    {"within a group by decreasing Final, Notknown only counts",
     {{"a", n(1), n(2), n(5)}, {"b", n(1), n(6)}, {"c", n(1), n(3)}}, "a=2 b=1 c=1"},
    {"an empty Final with Notknown is attending", {{"a", n(1), none, n(2)}, {"b", n(1), n(8)}}, "a=1 b=1"},
    {"the old seating and hall numbers are replaced",
     {{"a", n(1), n(2), none, 9, 4}, {"b", n(2), n(2), none, 9, 4}, {"gone", n(1), n(0), none, 0, 0}},
     "a=1 b=2 gone=0"},
    {"a group index outside 1..G is one more group after the highest",
     {{"a", n(1), n(2)}, {"b", n(2), n(2)}, {"x", none, n(2)}, {"y", n(0), n(2)}, {"z", n(1.5), n(2)}},
     "a=1 b=2 x=3 y=3 z=3"},
    {"families of no people still make at most ten families a table",
     ones(1, 1) + std::vector<Family>(11, Family{nullptr, n(1), n(0.2)}), ""},
};

class Arrangement : public SeatingTest, public ::testing::WithParamInterface<ArrangeCase> {};
} // namespace

TEST_P(Arrangement, SeatsByGroupAndCountAndCopiesTheResult)
{
    const ArrangeCase& c = GetParam();
    int unnamed = 0;
    for (const Family& f : c.families) {
        const QString name = f.name ? QString(f.name) : QString("zero%1").arg(++unnamed, 2, 10, QChar('0'));
        addGuest(name, f.index.toDouble(), "ק", "מ", 1, f.final, f.notknown, f.table, f.hall);
        if (f.index.isNull())
            direct().Execute("UPDATE Guests SET \"Index\" = NULL WHERE Name = ?", {name});
    }
    // The families must be in the table by now, since the form works on the guests while it loads.
    openSeating();
    // The answer is set before the click, because the question comes up while the click is being
    // handled.
    prompt.answer(ui::Answer::Yes);
    click("cmdOrder");
    EXPECT_EQ(prompt.takeTexts(), (QStringList{"למחוק את כל הסידור הנוכחי", "סודר"}));

    if (QString(c.expected).isEmpty()) {
        // One family of one person, then eleven of no people: nine join it, two go on.
        EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Guests WHERE \"Table\" = 1"), 10);
        EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Guests WHERE \"Table\" = 2"), 2);
    } else {
        QStringList seated;
        for (const auto& r : direct().Rows("SELECT Name, \"Table\", Table2 FROM Guests ORDER BY Name")) {
            // Read as a number, so a stored 1.0 prints as "1" and matches the expected text.
            seated << r.value(0).toString() + "=" + QString::number(r.value(1).toDouble());
            EXPECT_EQ(r.value(2).toDouble(), 0) << "hall number of " << r.value(0).toString().toStdString();
        }
        EXPECT_EQ(seated.join(' '), QString(c.expected));
    }
    // The backup slot holds the arranged database; the panel is empty and the pickers
    // list nobody, since everyone is seated.
    db::Connection backup;
    backup.OpenFile(dataFile("Vazaroz2.mdb"));
    EXPECT_EQ(seatingText(backup), seatingText());
    EXPECT_TRUE(seating()->panelName(0).isEmpty());
    EXPECT_EQ(pickerOf(c.families.front().name ? c.families.front().name : "zero01").first, -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Arrangement, ::testing::ValuesIn(kCases));

TEST_F(SeatingTest, ArrangementAnsweredNoOrWithNobodyAttendingWritesNothing)
{
    guest("a", 1, 0, 0, 3, 2);
    openSeating(); // the load unseats "a", who no longer comes
    const QString before = seatingText();
    EXPECT_EQ(before, "a=0");
    prompt.answer(ui::Answer::No);
    click("cmdOrder");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"למחוק את כל הסידור הנוכחי"});
    // The empty guest list is reported only after the question has been answered with yes, so both
    // texts are expected this time.
    prompt.answer(ui::Answer::Yes);
    click("cmdOrder");
    EXPECT_EQ(prompt.takeTexts(), (QStringList{"למחוק את כל הסידור הנוכחי", "רשימת האורחים הסופית ריקה"}));
    EXPECT_FALSE(QFileInfo::exists(dataFile("Vazaroz2.mdb")));
}

TEST_F(SeatingTest, ArrangementThatFailsHalfwayWritesNoRow)
{
    guest("a", 1, 3, {}, 7);
    guest("b", 2, 3, {}, 7);
    openSeating();
    // Set only after the form has opened, so that loading is not disturbed and the failure falls
    // in the arrangement.
    failUpdatesOf("b");
    prompt.answer(ui::Answer::Yes);
    click("cmdOrder");
    const auto shown = prompt.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].text.contains("disk I/O error")) << shown[1].text.toStdString();
    EXPECT_EQ(shown[1].icon, ui::Icon::Warning);
    EXPECT_EQ(shown[1].title, "טופס סידור השולחנות");
    // Success would have given tables 1 and 2; a partial write would show as "a=1 b=7".
    EXPECT_EQ(seatingText(), "a=7 b=7"); // "a" was written first and is rolled back
    EXPECT_FALSE(QFileInfo::exists(dataFile("Vazaroz2.mdb")));
}

TEST(SeatingValues, HeadCountsPastTheRangeSaturate)
{
    EXPECT_EQ(seating::wholeValue(3e9), INT_MAX);
    EXPECT_EQ(seating::wholeValue(QString("-3000000000")), INT_MIN);
    EXPECT_EQ(seating::wholeValue(QString("99999999999999999999")), INT_MAX);
    // Each 2e9 fits in an int but their sum, 4e9, does not, so the sum itself has to be limited.
    EXPECT_EQ(seating::peopleCount(2e9, 2e9), INT_MAX); // never a negative family
    EXPECT_EQ(seating::peopleCount(-2e9, -2e9), INT_MIN);
    EXPECT_EQ(seating::peopleCount(4.5, QVariant()), 4);
}

namespace {
// The hall numbers offered, counted as two DISTINCT queries count them.
QList<int> offeredByTwoQueries(db::Connection& cn)
{
    QList<int> out;
    const QVariant highest = cn.Scalar("SELECT max(\"Table\") FROM Guests");
    // With no table numbers at all, or 0 as the highest, nobody is seated and no number is
    // offered.
    if (highest.isNull() || highest.toDouble() == 0)
        return out;
    // DISTINCT returns NULL as a value of its own, so unset tables or halls add one to the size of
    // their list.
    const auto tables = cn.Rows("SELECT DISTINCT \"Table\" FROM Guests WHERE (Final > 0 OR Notknown > 0)");
    const auto halls = cn.Rows("SELECT DISTINCT Table2 FROM Guests WHERE (Final > 0 OR Notknown > 0)");
    // Without this, 0 - 0 + 1 would offer one number although nobody attends.
    if (halls.empty())
        return out;
    QSet<double> taken;
    // A NULL hall takes no number, though it was counted in the size of halls.
    for (const auto& h : halls)
        if (!h.value(0).isNull())
            taken.insert(h.value(0).toDouble());
    int candidate = 1;
    // The sizes are made signed first, so that more halls than tables gives no turns instead of a
    // huge unsigned count. Tables 1, 2, 4 and NULL with halls 3, 0 and NULL give 4 - 3 + 1 = 2
    // turns, which offer 1 and 2.
    for (long long i = 0; i < (long long)tables.size() - (long long)halls.size() + 1; ++i) {
        while (taken.contains(double(candidate)))
            ++candidate;
        // Moving on after each offer keeps a number from being offered twice.
        out << candidate++;
    }
    return out;
}
} // namespace

TEST_F(SeatingTest, OfferedHallNumbersCountDistinctTablesAndHallsAsTheDatabaseDoes)
{
    // Each step adds rows and compares; the values mix nulls, text and repeated pairs.
    const char* steps[] = {
        "INSERT INTO Guests (Name, Final, \"Table\", Table2) VALUES ('a', 1, 1, 3), ('b', 1, 1, 3), ('c', 1, 2, 0)",
        "INSERT INTO Guests (Name, Final, \"Table\", Table2) VALUES ('d', 1, 4, NULL), ('e', 1, NULL, NULL)",
        "INSERT INTO Guests (Name, Notknown, \"Table\", Table2) VALUES ('f', 2, 5, 'x'), ('g', 1, 'y', 2)",
        "INSERT INTO Guests (Name, Final, \"Table\", Table2) VALUES ('h', 0, 9, 9), ('i', 1, 6, 1.0), ('j', 1, 7, 1)",
        "UPDATE Guests SET Final = 0, Notknown = 0",
    };
    db::Connection& cn = direct();
    // Compared once on the database as it comes, before any step has added rows.
    EXPECT_EQ(seating::offeredHallNumbers(cn), offeredByTwoQueries(cn));
    for (const char* step : steps) {
        cn.Execute(step);
        EXPECT_EQ(seating::offeredHallNumbers(cn), offeredByTwoQueries(cn)) << step;
    }
    // The last step left nobody attending, and the list would stay empty; the families are brought
    // back for the final checks.
    cn.Execute("UPDATE Guests SET Final = 1");
    EXPECT_EQ(seating::offeredHallNumbers(cn), offeredByTwoQueries(cn));
    cn.Execute("DELETE FROM Guests WHERE Name NOT IN ('a', 'b', 'c')");
    // A fixed answer instead of the helper's, so a mistake made in both counts would still show.
    EXPECT_EQ(seating::offeredHallNumbers(cn), QList<int>{1}); // tables 1 and 2, halls 3 and 0 taken
}
