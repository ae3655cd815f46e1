#include "support/AppTest.h"

#include "common/db/Recordset.h"
#include "guests/GroupNavigator.h"

#include <memory>

// The guest of a group found from the cursor's row: the group's first guest, then the
// first row on with the name, as a walk from that guest row by row finds it.
class FindInGroupTest : public AppTest {};

TEST_F(FindInGroupTest, StandsWhereTheWalkFromTheGroupsFirstGuestStands)
{
    addGroup(1, "a", "b");
    addGroup(2, "a", "c");
    addGroup(3, "a", "d");
    for (const char* n : {"a1", "a2"})
        addGuest(n, 1, "a", "b", 1);
    for (const char* n : {"b1", "b2", "b3"})
        addGuest(n, 2, "a", "c", 1);
    addGuest("c1", 3, "a", "d", 1);
    auto cn = std::make_shared<db::Connection>();
    cn->OpenFile(dataFile("Vazaroz.mdb"));
    db::Recordset rs;
    rs.Open("Select * From Guests order by \"Index\", Name", cn, db::adOpenKeyset, db::adLockOptimistic);

    // The walk, as the search and the move dialog did it.
    auto walk = [&](const QVariant& index, const QString& name) {
        rs.Find("Index", index);
        while (!rs.EOF_() && rs.text("Name") != name)
            rs.MoveNext();
        return rs.EOF_() ? QString() : rs.text("Name");
    };
    const struct {
        double index;
        const char* name;
        const char* found; // "" = EOF
    } cases[] = {
        {2, "b2", "b2"},  // in its group
        {2, "b1", "b1"},  // the group's first guest
        {2, "c1", "c1"},  // in a later group: the walk goes on past the group's end
        {2, "a2", ""},    // in an earlier group: never reached
        {4, "a1", ""},    // no such group
        {1, "zz", ""},    // no such name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rs.MoveFirst();
        const QString expected = walk(c.index, c.name);
        EXPECT_EQ(expected, QString::fromUtf8(c.found));
        rs.MoveFirst();
        EXPECT_EQ(guests::findInGroup(rs, c.index, c.name), !expected.isEmpty());
        EXPECT_EQ(rs.EOF_() ? QString() : rs.text("Name"), expected);
    }
    // From a row past the name's: the walk from there does not come back to it.
    rs.MoveFirst();
    rs.Find("Name", "b3");
    EXPECT_FALSE(guests::findInGroup(rs, 2, "b1"));
    EXPECT_TRUE(rs.EOF_());
    rs.Close();
}
