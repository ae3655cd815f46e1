/*
 * Checks the guest form's input rules and the numbering of groups by calling them as plain
 * functions. The rule tests settle which typed texts pass as a head count, then how entryCheck and
 * writeCheck walk one form's fields and report a single message. The group tests look for the
 * lowest gap, and for the list of gaps, in an index range that ends at 28.
 */
#include "guests/GuestRules.h"
#include "guests/Groups.h"

#include <gtest/gtest.h>

using GuestRules::Fields;

TEST(GuestRules, HeadCountRule)
{
    struct Case {
        QString text;
        bool refused;
        QVariant value;
    };
    // A text need not be a pure number to pass: "4abc" reads as 4 and "1 2" as 12. A lone "0"
    // passes but "00" and " 0" do not, and an empty text gives a null QVariant, not 0.
    const Case cases[] = {
        {"3", false, 3.0},     {"0", false, 0.0},    {"2.5", false, 2.5},   {"-1", false, -1.0},
        {"4abc", false, 4.0},  {"", false, QVariant()}, {"1 2", false, 12.0}, {"abc", true, 0.0},
        {"00", true, 0.0},     {" 0", true, 0.0},    {"-", true, 0.0},
        // Past the 32-bit range no number is a head count.
        {"99999999999999999999", true, 0.0}, {"3000000000", true, 0.0}, {"-3000000000", true, 0.0},
        {"2147483647", false, 2147483647.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuestRules::headCountRefused(c.text), c.refused) << c.text.toStdString();
        // A refused text has no value to compare, so the 0.0 in those rows is a filler.
        if (!c.refused) {
            EXPECT_EQ(GuestRules::headCountValue(c.text), c.value) << c.text.toStdString();
        }
    }
}

TEST(GuestRules, EntryAndWriteChecksStopAtTheFirstFailure)
{
    // Passes both checks as it stands, so estimated, final and notknown may stay empty.
    const Fields good{"כהן", "משפחה", "דודים", "2", "", "", ""};
    struct Case {
        const char* what;
        Fields f;
        QString entry;
        QString write;
    };
    const QString missing = "פעולה לא חוקית - חסרים נתונים";
    auto with = [&](auto change) {
        Fields f = good;
        change(f);
        return f;
    };
    // Many rows also break a later field, which proves the order of the checks: with number empty
    // and estimated "x", number is still the one reported.
    const Case cases[] = {
        {"name and primary empty", with([](Fields& f) { f.name.clear(); f.first.clear(); }), ".חובה להכניס שם", missing},
        {"primary empty", with([](Fields& f) { f.first.clear(); }), ".יש להגדיר קבוצה ראשית", missing},
        {"secondary empty", with([](Fields& f) { f.second.clear(); f.number = "x"; }), ".יש להגדיר קבוצה משנית", missing},
        {"number empty", with([](Fields& f) { f.number.clear(); f.estimated = "x"; }), "חובה להגדיר מספר מוזמנים", missing},
        {"number bad", with([](Fields& f) { f.number = "xx"; f.estimated = "00"; }), "מספר מוזמנים לא חוקי",
         "מספר מוזמנים לא חוקי"},
        {"estimated bad", with([](Fields& f) { f.estimated = "00"; f.final = "y"; }), "מספר משוער לא חוקי",
         "מספר משוער לא חוקי"},
        {"final bad", with([](Fields& f) { f.final = " 0"; f.notknown = "z"; }), "מספר מוזמנים סופי לא חוקי",
         "מספר מוזמנים סופי לא חוקי"},
        {"not known bad", with([](Fields& f) { f.notknown = "z"; }), "מספר מוזמנים לא ידוע - לא חוקי",
         "מספר מוזמנים לא ידוע - לא חוקי"},
        {"all good", good, QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuestRules::entryCheck(c.f).value_or(QString()), c.entry) << c.what;
        EXPECT_EQ(GuestRules::writeCheck(c.f).value_or(QString()), c.write) << c.what;
    }
}

TEST(Groups, SmallestFreeIndexWalk)
{
    struct Case {
        std::vector<double> stored;
        int expected;
    };
    // The walk starts at 1, so {2, 3} gives 1; a list without a gap gives the number after its
    // end.
    const Case cases[] = {
        {{}, 1},          {{1, 2, 4}, 3},       {{1, 2, 3, 4, 5}, 6}, {{2, 3}, 1},
        {{1}, 2},         {{1, 3, 28}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Groups::smallestFreeIndex(c.stored), c.expected) << c.stored.size();
    std::vector<double> all27;
    for (int i = 1; i <= 28; ++i)
        if (i != 17)
            all27.push_back(i);
    EXPECT_EQ(Groups::smallestFreeIndex(all27), 17);
}

TEST(Groups, FreeIndexList)
{
    // Without groups the list holds just 1, not the whole range.
    EXPECT_EQ(Groups::freeIndexList({}), std::vector<int>{1});
    std::vector<int> expected = {3, 4};
    for (int i = 6; i <= 28; ++i)
        expected.push_back(i);
    EXPECT_EQ(Groups::freeIndexList({1, 2, 5}), expected);
    std::vector<double> all;
    for (int i = 1; i <= 28; ++i)
        all.push_back(i);
    // A full range gives an empty list; it does not go on to 29.
    EXPECT_TRUE(Groups::freeIndexList(all).empty());
}
