#include "support/AppTest.h"

#include "common/db/Recordset.h"
#include "gifts/GiftStats.h"

#include <optional>

namespace {

struct Giver {
    const char* name;
    double index;
    QVariant arrived, sum, gift, avrg;
};

class GiftStatsTest : public AppTest {
protected:
    GiftStatsTest() { installShippedDatabase(); }

    void add(const Giver& g)
    {
        addGuest(g.name, g.index, "ק", QString("מ%1").arg(g.index), 1);
        direct().Execute("UPDATE Guests SET Arrived = ?, \"Sum\" = ?, Gift = ?, Avrg = ? WHERE Name = ?",
                         {g.arrived, g.sum, g.gift, g.avrg, QString(g.name)});
    }
    gifts::Places stored(const char* name)
    {
        const auto rows = direct().Rows("SELECT Place, Place2, Place3 FROM Guests WHERE Name = ?", {QString(name)});
        return {rows.at(0)[0].toLongLong(), rows.at(0)[1].toLongLong(), rows.at(0)[2].toLongLong()};
    }
};

const QVariant none;
QVariant n(double v) { return v; }

} // namespace

TEST(GiftPlaces, WeightedPlaceRoundsAHalfToEven)
{
    const struct {
        double place, place2;
        long long weighted;
    } cases[] = {{1, 2, 2}, {2, 3, 2}, {3, 4, 4}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {5, 8, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(gifts::weightedPlace(c.place, c.place2), c.weighted) << c.place << "," << c.place2;
}

TEST_F(GiftStatsTest, EqualValuesShareAPlaceAndTheNextSkips)
{
    add({"a", 1, n(1), n(300), "", n(300)});
    add({"b", 1, n(1), n(250), "", n(250)});
    add({"c", 1, n(1), n(250), "", n(250)});
    add({"d", 1, n(1), n(200), "", n(200)});
    EXPECT_EQ(gifts::storeAllPlaces(direct()), 4);
    EXPECT_EQ(stored("a"), (gifts::Places{1, 1, 1}));
    EXPECT_EQ(stored("b"), (gifts::Places{2, 2, 2}));
    EXPECT_EQ(stored("c"), (gifts::Places{2, 2, 2}));
    EXPECT_EQ(stored("d"), (gifts::Places{4, 4, 4}));
    // Nothing changed: nothing is written again, and the one-row rule agrees.
    EXPECT_EQ(gifts::storeAllPlaces(direct()), 0);
    EXPECT_EQ(gifts::placesOf(direct(), {n(250), n(250), n(1), ""}), (gifts::Places{2, 2, 2}));
}

TEST_F(GiftStatsTest, WhoIsNotRanked)
{
    add({"giver", 1, n(2), n(400), "", n(200)});
    add({"came, gave nothing", 1, n(3), n(0), "", n(0)});
    add({"other gift only", 1, n(2), n(0), "מגהץ", n(0)});
    add({"did not come, nothing", 1, n(0), n(0), "", n(0)});
    add({"did not come, sent money", 1, n(0), n(100), "", n(100)});
    add({"nothing recorded", 1, none, none, none, none});
    add({"arrived unknown, avrg 0", 1, none, n(0), "", n(0)});
    gifts::storeAllPlaces(direct());
    EXPECT_EQ(stored("giver"), (gifts::Places{1, 1, 1}));
    // Behind every family that gave money, by average and by sum.
    EXPECT_EQ(stored("came, gave nothing"), (gifts::Places{3, 3, 3}));
    EXPECT_EQ(stored("other gift only"), (gifts::Places{0, 0, 0}));
    EXPECT_EQ(stored("did not come, nothing"), (gifts::Places{0, 0, 0}));
    EXPECT_EQ(stored("did not come, sent money"), (gifts::Places{2, 2, 2}));
    EXPECT_EQ(stored("nothing recorded"), (gifts::Places{0, 0, 0}));
    // A condition that meets a null does not hold.
    EXPECT_EQ(stored("arrived unknown, avrg 0"), (gifts::Places{3, 3, 3}));
}

TEST_F(GiftStatsTest, ValuesAreComparedAsStoredNotAsText)
{
    // Seventeen digits: pasted as number text they lose their last digit and the family
    // alone at the top would count itself.
    add({"top", 1, n(1), n(12345678901234568.0), "", n(12345678901234568.0)});
    add({"next", 1, n(1), n(12345678901234566.0), "", n(12345678901234566.0)});
    gifts::storeAllPlaces(direct());
    EXPECT_EQ(stored("top"), (gifts::Places{1, 1, 1}));
    EXPECT_EQ(stored("next"), (gifts::Places{2, 2, 2}));
    EXPECT_EQ(gifts::placesOf(direct(), {n(12345678901234568.0), n(12345678901234568.0), n(1), ""}).place, 1);
}

TEST_F(GiftStatsTest, AFailedWriteKeepsTheRowsDoneBefore)
{
    add({"a", 1, n(1), n(300), "", n(300)});
    add({"b", 1, n(1), n(200), "", n(200)});
    add({"c", 1, n(1), n(100), "", n(100)});
    direct().Execute("CREATE TRIGGER refuse BEFORE UPDATE OF Place ON Guests WHEN OLD.Name = 'b' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(gifts::storeAllPlaces(direct()), db::Error);
    EXPECT_EQ(stored("a"), (gifts::Places{1, 1, 1}));
    const auto b = direct().Rows("SELECT Place FROM Guests WHERE Name = 'b'");
    EXPECT_TRUE(b.at(0)[0].isNull());
}

TEST_F(GiftStatsTest, FiguresOfTheWholeAGroupAndAPrimaryGroup)
{
    // Before any gift every figure is empty.
    addGroup(1, "ק", "מ1");
    addGroup(2, "ק", "מ2");
    addGroup(3, "ק", "מ3");
    add({"plain", 1, n(2), n(300), "", none});
    add({"other", 1, n(2), n(100), "ספר", none});
    add({"other only", 2, n(3), n(50), "שעון", none});
    add({"no gift yet", 3, none, none, none, none});
    const gifts::Figures all = gifts::overallFigures(direct());
    EXPECT_EQ(all.persons, 7);
    EXPECT_EQ(all.money, 450);
    // All money over the persons of families without an other gift.
    EXPECT_EQ(all.average, 225);

    const gifts::Figures g1 = gifts::groupFigures(direct(), 1);
    EXPECT_EQ(g1.average, 200);
    // Only givers with an other gift: persons and money, no average.
    const gifts::Figures g2 = gifts::groupFigures(direct(), 2);
    EXPECT_EQ(g2.persons, 3);
    EXPECT_EQ(g2.money, 50);
    EXPECT_FALSE(g2.average);
    // A group with nothing recorded has empty figures, never another group's.
    const gifts::Figures g3 = gifts::groupFigures(direct(), 3);
    EXPECT_FALSE(g3.persons || g3.money || g3.average);

    EXPECT_TRUE(gifts::storeGroupFigures(direct(), 2, g2));
    EXPECT_TRUE(gifts::storeGroupFigures(direct(), 3, g3));
    EXPECT_FALSE(gifts::storeGroupFigures(direct(), 9, g3)); // no Types row: nothing stored
    const auto t = direct().Rows("SELECT Arrived, \"Sum\", Avrg FROM Types ORDER BY \"Index\"");
    EXPECT_TRUE(t.at(0)[0].isNull()); // group 1 not stored yet
    EXPECT_EQ(t.at(1), (db::Row{3.0, 50.0, 0.0}));
    EXPECT_EQ(t.at(2), (db::Row{0.0, 0.0, 0.0}));

    // A primary group needs no family that came with money for its average.
    add({"sent only", 1, n(0), n(100), "", none});
    const gifts::Figures p = gifts::primaryFigures(direct(), "ק");
    EXPECT_EQ(p.persons, 7);
    EXPECT_EQ(p.money, 550);
    EXPECT_EQ(p.average, 275);
}

TEST_F(GiftStatsTest, PersonsPastSixteenBits)
{
    add({"big", 1, n(40000), n(80000), "", none});
    add({"bigger", 1, n(30000.5), n(0), "", none});
    const gifts::Figures f = gifts::overallFigures(direct());
    EXPECT_EQ(f.persons, 70000.5);
    // 70000.5 plain persons rounds to 70000, the even neighbour.
    EXPECT_DOUBLE_EQ(*f.average, 80000.0 / 70000.0);
}

// Each gift write sets its own columns of the row and leaves the others as they were.
TEST_F(GiftStatsTest, EachGiftWriteSetsItsOwnColumns)
{
    using gifts::GiftWrite;
    const struct {
        const char* name;
        GiftWrite action;
        std::optional<double> avrg;
        QStringList written;
    } cases[] = {
        {"the save", GiftWrite::Gift, 150.0, {"Arrived", "Sum", "Avrg", "Gift"}},
        {"the save with no average shown", GiftWrite::Gift, std::nullopt, {"Arrived", "Sum", "Gift"}},
        {"the places", GiftWrite::Places, std::nullopt, {"Place", "Place2", "Place3"}},
    };
    EXPECT_EQ(gifts::columnsWritten(GiftWrite::Gift), (QStringList{"Arrived", "Sum", "Avrg", "Gift"}));
    EXPECT_EQ(gifts::columnsWritten(GiftWrite::Places), (QStringList{"Place", "Place2", "Place3"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        direct().Execute("DELETE FROM Guests");
        // A stored row whose every gift column differs from what the write sets.
        add({"לוי", 1, n(5), n(50), "ספר", n(10)});
        direct().Execute("UPDATE Guests SET Place = 1, Place2 = 2, Place3 = 3");
        const QString before = "SELECT * FROM Guests";
        const db::Row old = direct().Rows(before).at(0);

        auto cn = std::make_shared<db::Connection>();
        cn->OpenFile(dataFile("Vazaroz.mdb"));
        db::Recordset rs;
        rs.Open("Select * From Guests", cn, db::adOpenKeyset, db::adLockOptimistic);
        gifts::writeGift(rs, {2, 300, c.avrg, "", {7, 8, 9}}, c.action);
        rs.Close();

        const QStringList fields = direct().TableColumns("Guests");
        const db::Row row = direct().Rows(before).at(0);
        QStringList changed;
        for (int i = 0; i < fields.size(); ++i) {
            if (row[i] != old[i])
                changed << fields[i];
        }
        QStringList want = c.written;
        want.sort();
        changed.sort();
        EXPECT_EQ(changed.join(','), want.join(','));
    }

    // A store that fails leaves the row as it was and nothing pending on the cursor.
    direct().Execute("CREATE TRIGGER refuse BEFORE UPDATE OF \"Sum\" ON Guests BEGIN SELECT RAISE(ABORT, 'full'); END");
    auto cn = std::make_shared<db::Connection>();
    cn->OpenFile(dataFile("Vazaroz.mdb"));
    db::Recordset rs;
    rs.Open("Select * From Guests", cn, db::adOpenKeyset, db::adLockOptimistic);
    EXPECT_THROW(gifts::writeGift(rs, {2, 300, 150.0, "", {}}, GiftWrite::Gift), db::Error);
    EXPECT_FALSE(rs.editPending());
    EXPECT_EQ(direct().ScalarNumber("SELECT \"Sum\" FROM Guests"), 50);
}
