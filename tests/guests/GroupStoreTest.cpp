/*
 * Checks the store that adds, finds, renames, renumbers and removes guest groups. A refused write
 * comes back as an optional text and changes nothing, while a database failure is thrown as
 * db::Error. Since guest rows repeat their group's index and pair of names, the tests read both
 * tables back through groups() and guestGroups() and compare them as text.
 */
#include "support/AppTest.h"

#include "guests/GroupStore.h"

#include <functional>

// The groups store over a plain connection: refusals as values, each write whole.
class GroupStoreTest : public AppTest {
protected:
    guests::GroupStore store() { return guests::GroupStore(direct()); }
    // One line per group, such as "1 a:b", in index order. Index is quoted because it is an SQL
    // keyword.
    QStringList groups()
    {
        QStringList out;
        for (const auto& r : direct().Rows("SELECT \"Index\", first, second FROM Types ORDER BY \"Index\""))
            out << QString("%1 %2:%3").arg(r[0].toDouble()).arg(r[1].toString(), r[2].toString());
        return out;
    }
    // Reads the copy of the group kept in each guest row, to show whether the guests followed a
    // change of their group.
    QStringList guestGroups()
    {
        QStringList out;
        for (const auto& r : direct().Rows("SELECT Name, \"Index\", First, Second FROM Guests ORDER BY Name"))
            out << QString("%1 %2 %3:%4").arg(r[0].toString()).arg(r[1].toDouble()).arg(r[2].toString(), r[3].toString());
        return out;
    }
};

TEST_F(GroupStoreTest, FindOrAddTakesTheSmallestFreeIndexUpToTheLimit)
{
    struct Case {
        const char* name;
        std::vector<double> existing;
        double index;
        bool added;
    };
    // The last case has 2 free, yet gives 5: an existing pair is looked for before a free index.
    const Case cases[] = {
        {"empty", {}, 1, true},
        {"gap at 1", {2, 3}, 1, true},
        {"gap in the middle", {1, 2, 4}, 3, true},
        {"none free below", {1, 2, 3}, 4, true},
        {"the pair exists", {1, 5}, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        direct().Execute("DELETE FROM Types");
        // Index 5 stands for the wanted pair a:b; other indexes get names that cannot match it.
        for (double i : c.existing)
            addGroup(i, i == 5 ? "a" : QString("g%1").arg(i), i == 5 ? "b" : "x");
        const auto found = store().findOrAdd("a", "b");
        EXPECT_EQ(found.refusal, std::nullopt);
        EXPECT_EQ(found.index, c.index);
        EXPECT_EQ(found.added, c.added);
        EXPECT_EQ(direct().ScalarNumber("SELECT \"Index\" FROM Types WHERE first = 'a' AND second = 'b'"), c.index);
    }

    // The 28 groups are the limit: a new pair is refused, an existing one is still found.
    direct().Execute("DELETE FROM Types");
    // Fills the indexes from 1 up to the limit, so no gap is left to hand out.
    for (int i = 1; i <= guests::kMaxGroups; ++i)
        addGroup(i, QString("g%1").arg(i), "x");
    const auto refused = store().findOrAdd("a", "b");
    EXPECT_EQ(refused.refusal.value_or(QString()), "אין אפשרות להוסיף קבוצות נוספות");
    EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Types"), guests::kMaxGroups);
    EXPECT_EQ(store().findOrAdd("g7", "x").index, 7);
}

TEST_F(GroupStoreTest, WritesAreRefusedWithTheScreensTexts)
{
    addGroup(1, "חתן", "חברים");
    addGroup(2, "כלה", "דודים");
    // Makes group 2 non-empty, which is what its removal below is refused for.
    addGuest("לוי", 2, "כלה", "דודים", 3);
    using Write = std::function<std::optional<QString>(guests::GroupStore&)>;
    // Each call breaks one rule only: the first add has a free pair and a taken index, the second
    // a free index and a taken pair. The last remove names an existing index with another pair, so
    // both must match.
    const std::pair<Write, QString> cases[] = {
        {[](auto& s) { return s.add(2, "a", "b"); }, "האינדקס הזה כבר קיים"},
        {[](auto& s) { return s.add(3, "חתן", "חברים"); }, "הקבוצה כבר קיימת"},
        {[](auto& s) { return s.rename(1, "כלה", "דודים"); }, "הקבוצה כבר קיימת"},
        {[](auto& s) { return s.rename(9, "a", "b"); }, "הקבוצה לא קיימת"},
        {[](auto& s) { return s.reindex("חתן", "חברים", 2); }, "האינדקס הזה כבר קיים"},
        {[](auto& s) { return s.reindex("a", "b", 5); }, "הקבוצה לא קיימת"},
        {[](auto& s) { return s.remove(2, "כלה", "דודים"); }, "הקבוצה לא ריקה"},
        {[](auto& s) { return s.remove(1, "חתן", "אחרים"); }, "הקבוצה לא קיימת"},
    };
    const QStringList before = groups();
    // One snapshot serves the whole loop, because no case may change the table.
    for (const auto& [write, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        // A named store is needed, as Write takes a non-const reference and a temporary cannot
        // bind to it.
        auto s = store();
        // A write that is wrongly accepted gives an empty text here and fails the comparison.
        EXPECT_EQ(write(s).value_or(QString()), text);
        EXPECT_EQ(groups(), before);
    }
}

TEST_F(GroupStoreTest, RenameAndReindexCarryTheGuestsAlong)
{
    addGroup(1, "חתן", "חברים");
    addGroup(2, "כלה", "דודים");
    addGuest("אבן", 1, "חתן", "חברים", 1);
    addGuest("לוי", 2, "כלה", "דודים", 3);
    auto s = store();
    // rename() finds the group by its index and reindex() by its pair, so each can change the
    // other part.
    EXPECT_EQ(s.rename(1, "חתן", "עבודה"), std::nullopt);
    EXPECT_EQ(s.reindex("כלה", "דודים", 7), std::nullopt);
    EXPECT_EQ(groups(), (QStringList{"1 חתן:עבודה", "7 כלה:דודים"}));
    EXPECT_EQ(guestGroups(), (QStringList{"אבן 1 חתן:עבודה", "לוי 7 כלה:דודים"}));
    EXPECT_EQ(s.add(3, "חתן", "שכנים"), std::nullopt);
    EXPECT_EQ(s.remove(3, "חתן", "שכנים"), std::nullopt);
    EXPECT_EQ(s.indexes(), (std::vector<double>{1, 7}));
}

TEST_F(GroupStoreTest, AFailedGuestRewriteLeavesTheGroupAsItWas)
{
    addGroup(1, "חתן", "חברים");
    // The trigger below fires per updated guest row; without a guest in the group it would not
    // fire and the rename would go through.
    addGuest("אבן", 1, "חתן", "חברים", 1);
    // The guests' rewrite fails half way through the rename: the group row rolls back too.
    direct().Execute("CREATE TRIGGER refuse BEFORE UPDATE ON Guests BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto s = store();
    EXPECT_THROW((void)s.rename(1, "חתן", "עבודה"), db::Error);
    EXPECT_THROW((void)s.reindex("חתן", "חברים", 4), db::Error);
    EXPECT_EQ(groups(), QStringList{"1 חתן:חברים"});
    EXPECT_EQ(guestGroups(), QStringList{"אבן 1 חתן:חברים"});
}
