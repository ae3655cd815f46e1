/*
 * Checks that the guests store writes and reads a whole guest, keeps names unique and finds a row
 * by its stored name. The store takes its columns from one catalogue that ties each member of
 * Guest to a column, so the catalogue is compared with the real table as well. A refused add or
 * update answers false, and a find without a match gives an empty optional.
 */
#include "support/AppTest.h"

#include "guests/GuestStore.h"

// The guests store over a plain connection, through the one column catalogue.
class GuestStoreTest : public AppTest {};

TEST_F(GuestStoreTest, TheCatalogueNamesEveryColumnOfTheTableOnce)
{
    QStringList catalogue;
    for (const auto& c : guests::guestColumns())
        catalogue << QString::fromLatin1(c.column);
    // Lists compare in order, so the catalogue must also follow the table's own column order.
    EXPECT_EQ(catalogue, direct().TableColumns("Guests"));
    // removeDuplicates returns how many entries it dropped and changes the list, so it comes after
    // the comparison.
    EXPECT_EQ(catalogue.removeDuplicates(), 0);
    const std::pair<guests::GuestMember, QString> members[] = {
        {&guests::Guest::cellPhone, "Cell Phone"}, {&guests::Guest::notknown, "Notknown"},
        {&guests::Guest::sent, "Sent"},            {&guests::Guest::table2, "Table2"}};
    for (const auto& [member, column] : members)
        EXPECT_EQ(guests::columnOf(member), column);
    // The lookup ignores case and answers with the name as the table spells it; an unknown name
    // gives an empty text.
    EXPECT_EQ(guests::guestColumn("NOTKNOWN"), "Notknown");
    EXPECT_EQ(guests::guestColumn("Nothing"), "");
}

TEST_F(GuestStoreTest, AGuestIsWrittenAndReadWhole)
{
    guests::Guest g;
    g.name = "משפחת כהן";
    g.first = "חתן";
    g.second = "חברים";
    g.index = 3;
    g.address = "הגפן 3";
    g.cellPhone = "050-1";
    g.sent = true;
    g.number = 4;
    g.final = 2;
    g.gift = "קומקום";
    guests::GuestStore store(direct());
    ASSERT_TRUE(store.add(g));
    EXPECT_FALSE(store.add(g)); // the name is taken
    EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Guests"), 1);
    // The estimate was never set on g, and an empty optional is stored as null, not as 0.
    EXPECT_TRUE(direct().Scalar("SELECT Estimated FROM Guests").isNull());
    // True is stored as -1, and the read below turns it back into true.
    EXPECT_EQ(direct().ScalarNumber("SELECT Sent FROM Guests"), -1);

    const auto back = store.find("משפחת כהן");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->cellPhone, "050-1");
    EXPECT_EQ(back->number, 4);
    EXPECT_FALSE(back->estimated.has_value());
    EXPECT_TRUE(back->sent);
    EXPECT_EQ(back->gift, "קומקום");
    EXPECT_FALSE(store.find("כהן").has_value()); // a name is a value, not a pattern
    EXPECT_FALSE(store.find("%").has_value());
}

TEST_F(GuestStoreTest, AnUpdateKeepsNamesUniqueAndFindsItsRow)
{
    addGuest("אבן", 1, "a", "b", 1);
    addGuest("לוי", 2, "a", "c", 2);
    guests::GuestStore store(direct());
    guests::Guest g = *store.find("אבן");
    g.name = "לוי";
    EXPECT_FALSE(store.update("אבן", g)); // another guest's name
    g.name = "אבני";
    g.index = 2;
    // The first argument is the stored name that finds the row, while g.name is the name to write;
    // with no such row the answer is false.
    EXPECT_FALSE(store.update("אין כזה", g));
    EXPECT_TRUE(store.update("אבן", g));
    // The update also carried the index from 1 to 2, where לוי already was.
    EXPECT_EQ(store.group(2).size(), 2u);
    QStringList order;
    for (const auto& guest : store.all())
        order << guest.name;
    EXPECT_EQ(order, (QStringList{"אבני", "לוי"}));
}
