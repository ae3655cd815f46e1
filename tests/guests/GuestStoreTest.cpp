/*
 * Checks how guests are stored, found and updated, and which columns each kind of write touches.
 * The column catalogue ties the members of Guest to the table's columns. Whole guests go through
 * add(), find() and update(), which report a refusal as false or an empty optional; the screens'
 * entries go through the static write() on an open recordset, where the caller first chooses the
 * row.
 */
#include "support/AppTest.h"

#include "common/db/Recordset.h"
#include "guests/GuestStore.h"

// The guests store over a plain connection, through the one column catalogue.
class GuestStoreTest : public AppTest {};

TEST_F(GuestStoreTest, TheCatalogueNamesEveryColumnOfTheTableOnce)
{
    QStringList catalogue;
    for (const auto& c : guests::guestColumns())
        catalogue << QString::fromLatin1(c.column);
    // Order counts as well as names. This comparison comes first, since removeDuplicates() below
    // changes the list; it returns how many entries it dropped.
    EXPECT_EQ(catalogue, direct().TableColumns("Guests"));
    EXPECT_EQ(catalogue.removeDuplicates(), 0);
    const std::pair<guests::GuestMember, QString> members[] = {
        {&guests::Guest::cellPhone, "Cell Phone"}, {&guests::Guest::notknown, "Notknown"},
        {&guests::Guest::sent, "Sent"},            {&guests::Guest::table2, "Table2"}};
    for (const auto& [member, column] : members)
        EXPECT_EQ(guests::columnOf(member), column);
    // The lookup ignores case and returns the table's own spelling; an unknown name gives an empty
    // string.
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
    // A member left unset is stored as NULL, not as 0, and comes back below as an empty optional.
    EXPECT_TRUE(direct().Scalar("SELECT Estimated FROM Guests").isNull());
    // True is stored as -1, so a query that tests for 1 would miss it.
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
    // The guest was added above, so the optional holds a value; dereferencing an empty one is
    // undefined.
    guests::Guest g = *store.find("אבן");
    g.name = "לוי";
    EXPECT_FALSE(store.update("אבן", g)); // another guest's name
    g.name = "אבני";
    g.index = 2;
    // No row has the old name given, so nothing is written, though the new name is free.
    EXPECT_FALSE(store.update("אין כזה", g));
    // The first argument finds the row and g holds the new values, the name among them. The index
    // moves from 1 to 2, so group 2 then has two guests.
    EXPECT_TRUE(store.update("אבן", g));
    EXPECT_EQ(store.group(2).size(), 2u);
    QStringList order;
    for (const auto& guest : store.all())
        order << guest.name;
    EXPECT_EQ(order, (QStringList{"אבני", "לוי"}));
}

// Each write of the screens sets its own columns and leaves the others as they were.
TEST_F(GuestStoreTest, EachWriteSetsItsOwnColumns)
{
    using guests::GuestWrite;
    // In table order, because the lists are compared as joined text. Sent belongs between Cell
    // Phone and Number, hence the cuts at 8 below; an import does not write it.
    const QStringList boxes = {"First", "Second", "Index", "Address", "City", "Zip",
                               "Phone", "Cell Phone", "Number", "Estimated", "Final", "Notknown"};
    const struct {
        GuestWrite action;
        bool adds;
        QString name;
        QStringList written;
    } cases[] = {
        {GuestWrite::Add, true, "חדש",
         QStringList{"Name"} + boxes.mid(0, 8) + QStringList{"Sent"} + boxes.mid(8) + QStringList{"Table", "Table2"}},
        {GuestWrite::Import, true, "מיובא", QStringList{"Name"} + boxes + QStringList{"Table", "Table2"}},
        {GuestWrite::Import, true, "", boxes + QStringList{"Table", "Table2"}},
        {GuestWrite::Update, false, "אחר", boxes.mid(0, 8) + QStringList{"Sent"} + boxes.mid(8)},
        {GuestWrite::Rename, false, "שם חדש", QStringList{"Name"} + boxes.mid(0, 8) + QStringList{"Sent"} + boxes.mid(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        // Leaves the row inserted next as the only one, so an update has a single target and an
        // add makes the count 2.
        direct().Execute("DELETE FROM Guests");
        // A stored row whose every column differs from what the entry writes.
        direct().Execute(
            "INSERT INTO Guests (Name, First, Second, \"Index\", Address, City, Zip, Phone, \"Cell Phone\", Sent,"
            " Number, Estimated, Final, Notknown, \"Table\", Table2, Arrived, Sum, Gift, Avrg, Place, Place2, Place3)"
            " VALUES ('ישן', 'f', 's', 9, 'a', 'c', 'z', 'p', 'cp', 0, 9, 9, 9, 9, 7, 7, 5, 50, 'g', 10, 1, 2, 3)");
        // The name differs from the stored one even for Update, which must leave Name alone. The
        // empty third count turns a stored 9 into NULL, which counts as a change.
        const guests::GuestEntry entry{c.name, "ראשי", "משני", 3, "כתובת", "עיר", "123", "03-1", "050-1", true,
                                       QVariant(4.0), QVariant(), QVariant(2.0), QVariant(1.0)};
        auto cn = std::make_shared<db::Connection>();
        cn->OpenFile(dataFile("Vazaroz.mdb"));
        db::Recordset rs;
        rs.Open("Select * From Guests", cn, db::adOpenKeyset, db::adLockOptimistic);
        // AddNew() puts the recordset on a new row; otherwise it stands on the stored row, and
        // write() fills whichever is current.
        if (c.adds)
            rs.AddNew();
        guests::GuestStore::write(rs, entry, c.action);
        // columnsWritten() knows the action but not the entry, so it cannot tell that an import
        // without a name leaves Name out.
        if (!c.name.isEmpty()) {
            EXPECT_EQ(guests::columnsWritten(c.action).join(','), c.written.join(','));
        }

        const QStringList fields = direct().TableColumns("Guests");
        QStringList changed;
        // The row written: the new one after an add, else the only one.
        const db::Row row = direct().Rows("Select * From Guests Order By rowid Desc Limit 1").at(0);
        // The inserted values are read back through a query, so both sides of the comparison are
        // variants made by the same reader.
        const db::Row old = direct().Rows("Select 'ישן', 'f', 's', 9, 'a', 'c', 'z', 'p', 'cp', 0, 9, 9, 9, 9,"
                                          " 7, 7, 5, 50, 'g', 10, 1, 2, 3", {}).at(0);
        for (int i = 0; i < fields.size(); ++i) {
            if (row[i] != old[i] && !(row[i].isNull() && old[i].isNull()))
                changed << fields[i];
        }
        // A new row starts from the table's defaults, so only the written columns are compared.
        if (!c.adds) {
            // Columns outside the list, such as Arrived, Sum and Place, would show up here if the
            // write had touched them.
            EXPECT_EQ(changed.join(','), c.written.join(','));
        }
        // The recordset is still open at this point, so write() itself must have stored the row;
        // closing is not what saves it.
        EXPECT_EQ(row[fields.indexOf("City")].toString(), "עיר");
        EXPECT_EQ(row[fields.indexOf("Name")].isNull(), c.name.isEmpty()); // an import read no name
        EXPECT_TRUE(row[fields.indexOf("Estimated")].isNull());
        if (c.adds) {
            EXPECT_EQ(row[fields.indexOf("Table")].toDouble(), 0);
            EXPECT_EQ(direct().ScalarNumber("Select count(*) From Guests"), 2);
        }
        rs.Close();
    }
}
