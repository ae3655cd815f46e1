/*
 * Drives the walk between groups, the groups editor and the move dialog through their controls,
 * and checks the boxes and the grid, the main screen's cursor and the stored rows against each
 * other. The editor is modal, so its steps are handed to modal.expect before the click that opens
 * it. The move dialog is modeless and is looked up as a child of the screen after its click.
 * Messages gather in prompt until a test takes them, so a message left untaken would turn up in
 * the next check.
 */
#include "GuestsFixture.h"

#include "guests/frmTransfer.h"
#include "guests/frmTypes.h"

#include <QDialog>
#include <QRadioButton>

// Groups 2, 5 and 9 have guests; 1 and 7 exist without any.
class NavigationTest : public GuestsTest {
protected:
    void SetUp() override
    {
        // The secondary name ends in the group's index, so a caption tells which group is listed.
        for (int i : {1, 2, 5, 7, 9})
            addGroup(i, "ראשית", "משנית" + QString::number(i));
        // Within groups 2 and 5 the names go in against the alphabet, so the orders expected below
        // come from sorting and not from the order of entry.
        for (auto [name, index] : std::initializer_list<std::pair<const char*, int>>{
                 {"בנימין", 2}, {"אהרון", 2}, {"דוד", 5}, {"גד", 5}, {"זאב", 9}})
            addGuest(QString::fromUtf8(name), index, "ראשית", "משנית" + QString::number(index), 1);
        openGuests();
    }
};

TEST_F(NavigationTest, StepsGroupByGroupOverGaps)
{
    struct Step {
        const char* button;
        const char* shown;
    };
    // Next goes from group 2 to 5 and then to 9, as 7 has no guests, and stays at 9 when pressed
    // again; previous stays at 2 in the same way. A step back also lands on the first guest by
    // name: from 9 it shows גד, not דוד, the last one of group 5.
    const Step steps[] = {
        {"cmdMoveFirst", "אהרון"}, {"cmdMoveNext", "גד"},   {"cmdMoveNext", "זאב"},
        {"cmdMoveNext", "זאב"},    {"cmdMovePrev", "גד"},   {"cmdMovePrev", "אהרון"},
        {"cmdMovePrev", "אהרון"},  {"cmdMoveLast", "זאב"},  {"cmdMovePrev", "גד"},
    };
    for (const Step& s : steps) {
        click(s.button);
        EXPECT_EQ(text("txtName"), QString::fromUtf8(s.shown)) << s.button;
        EXPECT_EQ(sharedName(), QString::fromUtf8(s.shown)) << s.button;
    }
    // The last step back ended in group 5, so the grid lists its two guests.
    EXPECT_EQ(gridNames(), (QStringList{"גד", "דוד"}));
    EXPECT_EQ(screen->DataGrid1->caption(), "ראשית : משנית5");
    EXPECT_FALSE(control("txtFirst")->isEnabled());

    // A click on a grid row shows that guest.
    drive::pickRow(screen->DataGrid1, 1);
    EXPECT_EQ(text("txtName"), "דוד");
}

TEST_F(NavigationTest, GroupViewsFromTheLists)
{
    // A primary pick lists all its guests and locks the walk.
    pick("txtFirst", "ראשית");
    EXPECT_EQ(gridNames(), (QStringList{"אהרון", "בנימין", "גד", "דוד", "זאב"}));
    EXPECT_EQ(screen->DataGrid1->caption(), "ראשית");
    // Five guests with a count of 1 each.
    EXPECT_EQ(text("lblSum"), sumText(5, 0, 0, 0));
    EXPECT_FALSE(control("cmdMoveNext")->isEnabled());
    EXPECT_FALSE(control("cmdFind")->isEnabled());
    // The secondary list has an entry for each group of the primary, also for 1 and 7, which have
    // no guests.
    EXPECT_EQ(control<QComboBox>("txtSecond")->count(), 5);

    // A new secondary group is added with the smallest free index; its grid is empty.
    // A user's pick takes only an entry of the list (Enter on a typed name picks nothing),
    // so the view of a typed new name is the handler run by the program itself.
    type("txtSecond", "חדשה");
    screen->txtSecond_Click();
    // The helper returns the number the query selects, here the index itself: 1 and 2 are taken, 3
    // is the smallest free one.
    EXPECT_EQ(count("select \"Index\" from Types where second = ?", {"חדשה"}), 3);
    EXPECT_TRUE(gridNames().isEmpty());
    EXPECT_EQ(text("lblSum"), sumText(0, 0, 0, 0));
    EXPECT_EQ(screen->DataGrid1->caption(), "ראשית : חדשה");
    // The new group has no guest to stand on, so the cursor is on the first guest of the lowest
    // group that has any.
    EXPECT_EQ(sharedName(), "אהרון");
    // A view of a single group allows the walk again, which the view of a whole primary had
    // locked.
    EXPECT_TRUE(control("cmdMoveNext")->isEnabled());
}

TEST_F(GuestsTest, EmptyTableAnswersEveryButton)
{
    openGuests();
    for (const char* b : {"cmdMoveFirst", "cmdMoveLast", "cmdMoveNext", "cmdMovePrev"})
        click(b);
    // One message for each of the four presses.
    EXPECT_EQ(prompt.takeTexts(), QStringList(4, "הטבלה ריקה"));
}

TEST_F(GuestsTest, TwentyNinthGroupIsRefusedOnTheScreenAndInTheEditor)
{
    for (int i = 1; i <= 28; ++i)
        addGroup(i, "ראשית", QString::number(i));
    openGuests();
    typeFamily("כהן", "חדשה", "חדשה", "2");
    click("Add");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"אין אפשרות להוסיף קבוצות נוספות"});
    // The group is settled before the guest is written, so a refused group leaves no guest row
    // behind.
    EXPECT_EQ(count("select count(*) from Guests"), 0);
    // An existing pair is still found.
    type("txtFirst", "ראשית");
    type("txtSecond", "17");
    click("Add");
    // The secondary name 17 was seeded with index 17, so the add needs no new group and the limit
    // does not matter.
    EXPECT_EQ(guestRow("כהן")["Index"].toDouble(), 17);

    modal.expect([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmTypes");
        // The list offers the free indexes, and with 28 groups there are none. The 5 typed next
        // lies within 1 to 28, so it passes the range check and is refused as taken.
        EXPECT_EQ(child<QComboBox>(d, "txtIndex")->count(), 0);
        type(d, "txtIndex", "5");
        type(d, "txtFirst", "חדשה");
        type(d, "txtSecond", "חדשה");
        click(d, "cmdAdd");
    });
    click("cmdTypes");
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "האינדקס הזה כבר קיים");
    EXPECT_EQ(calls[0].title, "קבוצות האורחים");
    EXPECT_EQ(count("select count(*) from Types"), 28);
}

TEST_F(GuestsTest, MoveToAnotherGroup)
{
    addGroup(3, "חתן", "חברים");
    addGroup(7, "כלה", "דודים");
    addGuest("כהן", 3, "חתן", "חברים", 2);
    addGuest("אבן", 7, "כלה", "דודים", 1);
    addGuest("בר", 7, "כלה", "דודים", 4);
    addGuest("מור", 7, "כלה", "דודים", 1);
    openGuests();
    click("cmdMoveFirst");
    EXPECT_EQ(text("txtName"), "כהן");
    type("txtName", "שם שהוקלד"); // dropped by the move
    click("cmdTransfer");
    auto* dialog = screen->findChild<frmTransfer*>("frmTransfer");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Not modal, so the click returned with the dialog still open and the test drives it directly.
    EXPECT_FALSE(dialog->isModal());
    pick(dialog, "txtFirst", "כלה");
    EXPECT_EQ(dialog->txtSecond->count(), 1);
    // Picking the primary filled this list with its one group; picking the secondary is what
    // carries out the move, with no further button.
    pick(dialog, "txtSecond", "דודים");

    const QVariantMap row = guestRow("כהן");
    EXPECT_EQ(row["First"], "כלה");
    EXPECT_EQ(row["Second"], "דודים");
    EXPECT_EQ(row["Index"].toDouble(), 7);
    EXPECT_EQ(gridNames(), (QStringList{"אבן", "בר", "כהן", "מור"}));
    // The grid counts rows from 1, and the moved guest is third by name in its new group.
    EXPECT_EQ(screen->DataGrid1->Row(), 3);
    // The group had 1 + 4 + 1 and the moved guest brings 2.
    EXPECT_EQ(text("lblSum"), sumText(8, 0, 0, 0));
    EXPECT_EQ(text("txtName"), "כהן");
    EXPECT_EQ(text("txtIndex"), "7");
    EXPECT_EQ(sharedName(), "כהן");
    // The move hides the dialog without destroying it, so the pointer can still be read. Its
    // secondary list is emptied, and the next move has to start from the primary again.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->txtSecond->count(), 0);
}

TEST_F(GuestsTest, MoveOfAStalePairOrOfNoGuestWritesNothing)
{
    addGroup(1, "חתן", "חברים");
    addGroup(2, "כלה", "דודים");
    addGuest("כהן", 1, "חתן", "חברים", 2);
    openGuests();
    click("cmdMoveFirst");
    click("cmdTransfer");
    auto* dialog = screen->findChild<frmTransfer*>("frmTransfer");
    ASSERT_NE(dialog, nullptr);
    pick(dialog, "txtFirst", "כלה");
    // The group is renamed behind the dialog after its list was filled, so the next pick names a
    // pair that is no longer in Types.
    direct().Execute("UPDATE Types SET second = 'אחרים' WHERE \"Index\" = 2");
    pick(dialog, "txtSecond", "דודים");
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "הקבוצה לא קיימת");
    EXPECT_EQ(calls[0].title, "עבור לקבוצה");
    // Index and names are both checked, since the guest row stores the group as all three.
    EXPECT_EQ(guestRow("כהן")["Index"].toDouble(), 1);
    EXPECT_EQ(guestRow("כהן")["Second"], "חברים");

    // After a clear the screen shows no guest: the move writes nothing and says so.
    click("cmdClear");
    // The pair picked here exists, so the refusal can come only from the screen showing no guest.
    pick(dialog, "txtFirst", "חתן");
    pick(dialog, "txtSecond", "חברים");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"לא מוצג אורח להעברה"});
    EXPECT_EQ(guestRow("כהן")["Index"].toDouble(), 1);
}

TEST_F(GuestsTest, RefusedAddOrRenameThenUpdateOrMoveWritesTheShownGuest)
{
    addGroup(1, "חתן", "חברים");
    addGroup(2, "כלה", "דודים");
    addGuest("אבן", 1, "חתן", "חברים", 2);
    addGuest("בר", 1, "חתן", "חברים", 3);
    openGuests();
    click("cmdMoveFirst");
    EXPECT_EQ(text("txtName"), "אבן");
    type("txtName", "בר");
    type("txtCity", "חיפה");
    click("Add");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"השם הזה כבר רשום"});
    EXPECT_EQ(sharedName(), "בר"); // the duplicate test left the cursor there
    // The update goes to the guest the screen shows, אבן, and not to the row under the cursor, בר.
    // The name typed in the box is dropped, as a plain update does not rename.
    click("cmdUpdate");
    EXPECT_EQ(guestRow("אבן")["City"], "חיפה");
    EXPECT_EQ(guestRow("בר")["City"], "");
    EXPECT_EQ(text("txtName"), "אבן");

    type("txtName", "בר");
    click("cmdName");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"השם הזה כבר רשום"});
    // The refused rename left בר in the name box, yet the move must take the shown guest אבן from
    // group 1 to 2 and leave בר with its index 1 and count 3.
    click("cmdTransfer");
    auto* dialog = screen->findChild<frmTransfer*>("frmTransfer");
    ASSERT_NE(dialog, nullptr);
    pick(dialog, "txtFirst", "כלה");
    pick(dialog, "txtSecond", "דודים");
    EXPECT_EQ(guestRow("אבן")["Index"].toDouble(), 2);
    EXPECT_EQ(guestRow("בר")["Index"].toDouble(), 1);
    EXPECT_EQ(guestRow("בר")["Number"].toDouble(), 3);
}

TEST_F(GuestsTest, GroupsEditorRenamesReindexesAndDeletes)
{
    addGroup(1, "חתן", "חברים");
    addGroup(2, "כלה", "דודים");
    addGroup(5, "כלה", "שכנים");
    addGuest("כהן", 1, "חתן", "חברים", 2);
    addGuest("לוי", 2, "כלה", "דודים", 1);
    openGuests();
    click("cmdMoveFirst");
    // Rows are counted from 0 here, in the order of the groups' indexes; picking one fills the
    // boxes with that group.
    auto selectRow = [&](QDialog* d, int row) {
        drive::pickRow(child<ui::DataGrid>(d, "DataGrid1"), row);
    };
    modal.expect([&](QDialog* d) {
        std::vector<QString> free;
        auto* index = child<QComboBox>(d, "txtIndex");
        for (int i = 0; i < index->count(); ++i)
            free.push_back(index->itemText(i));
        // 1, 2 and 5 are taken, so the list starts at 3 and holds 28 - 3 = 25 entries.
        EXPECT_EQ(free.front(), "3");
        EXPECT_EQ(free.size(), 25u);

        // Below the range, above it, not a number and not whole all get the same message. None of
        // them adds a group, which the count of 2 at the end confirms.
        for (const char* bad : {"0", "-3", "29", "abc", "2.5"}) {
            type(d, "txtIndex", bad);
            type(d, "txtFirst", "חדשה");
            type(d, "txtSecond", "חדשה");
            click(d, "cmdAdd");
        }
        EXPECT_EQ(prompt.takeTexts(), QStringList(5, ".אינדקס קבוצה לא חוקי, האינדקס חייב להיות מספר בין 1 ל-28"));

        // New names: the group's guests follow, no other guest does.
        drive::choose(child<QRadioButton>(d, "opGroups"));
        // Choosing the option asks for a row to be marked; the row is picked only after that.
        EXPECT_EQ(prompt.takeTexts(), QStringList{"סמן את הקבוצה אותה ברצונך לעדכן"});
        selectRow(d, 1);
        EXPECT_EQ(child<QComboBox>(d, "txtIndex")->currentText(), "2");
        type(d, "txtSecond", "דודות");
        click(d, "cmdUpdate");
        EXPECT_EQ(guestRow("לוי")["Second"], "דודות");
        EXPECT_EQ(guestRow("כהן")["Second"], "חברים");
        EXPECT_EQ(count("select count(*) from Types where second = ?", {"דודות"}), 1);

        // A new index: its guests follow and the old index is free again.
        drive::choose(child<QRadioButton>(d, "opIndex"));
        // Drops what the option said, so that the check after the delete sees only the delete's
        // own message.
        prompt.take();
        selectRow(d, 1);
        type(d, "txtIndex", "9");
        click(d, "cmdUpdateIndex");
        EXPECT_EQ(guestRow("לוי")["Index"].toDouble(), 9);
        EXPECT_EQ(count("select count(*) from Types where \"Index\" = 9 and second = ?", {"דודות"}), 1);
        // The taken indexes are now 1, 5 and 9, so 2 heads the free list.
        EXPECT_EQ(child<QComboBox>(d, "txtIndex")->itemText(0), "2");

        // Deleting a group in use is refused; an unused one goes at once.
        selectRow(d, 0);
        click(d, "cmdDelete");
        EXPECT_EQ(prompt.takeTexts(), QStringList{"הקבוצה לא ריקה"});
        // The reindex from 2 to 9 changed the order of the rows to 1, 5, 9, so row 1 is now
        // another group than before.
        selectRow(d, 1); // index 5, no guests
        // Index 5 now stands beside the pair stored at index 9, and no single group matches both.
        type(d, "txtSecond", "דודות"); // the boxes no longer name one group
        click(d, "cmdDelete");
        EXPECT_EQ(prompt.takeTexts(), QStringList{"הקבוצה לא קיימת"});
        selectRow(d, 1);
        click(d, "cmdDelete");
        // Three groups less index 5. The one at 9 must survive although its names were in the
        // boxes during the refused delete.
        EXPECT_EQ(count("select count(*) from Types"), 2);
        EXPECT_EQ(count("select count(*) from Types where \"Index\" = 9"), 1);
        click(d, "cmdClose");
    });
    click("cmdTypes");
    EXPECT_EQ(text("txtName"), ""); // the editor cleared the screen
}

TEST_F(GuestsTest, GroupsEditorRollsBackAFailedRename)
{
    addGroup(1, "חתן", "חברים");
    addGuest("כהן", 1, "חתן", "חברים", 2);
    // Fires when the rename reaches the guests' Second column, so the new name of the group must
    // be undone together with it.
    direct().Execute("CREATE TRIGGER refuse BEFORE UPDATE OF Second ON Guests BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    openGuests();
    modal.expect([&](QDialog* d) {
        drive::choose(child<QRadioButton>(d, "opGroups"));
        prompt.take();
        drive::pickRow(child<ui::DataGrid>(d, "DataGrid1"), 0);
        type(d, "txtSecond", "אחרים");
        click(d, "cmdUpdate");
        auto calls = prompt.take();
        // A failed ASSERT leaves only this lambda; the checks on the database after the click
        // still run.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].text.contains("disk full"));
        EXPECT_EQ(calls[0].title, "קבוצות האורחים");
        // The typed name stays in the box although the stored one is the old one again.
        EXPECT_EQ(child<QLineEdit>(d, "txtSecond")->text(), "אחרים");
    });
    click("cmdTypes");
    EXPECT_EQ(count("select count(*) from Types where second = ?", {"חברים"}), 1);
    EXPECT_EQ(guestRow("כהן")["Second"], "חברים");
}

TEST_F(GuestsTest, SumsBeyondSixteenBitsAreShownWhole)
{
    addGroup(1, "חתן", "חברים");
    // 40000 is more than a signed 16-bit number can hold, which ends at 32767.
    addGuest("כהן", 1, "חתן", "חברים", 40000);
    addGuest("לוי", 1, "חתן", "חברים", 0.5);
    openGuests();
    EXPECT_EQ(text("lblNumber"), sumText(40000, 0, 0, 0)); // 40000.5 to the even neighbour
    click("cmdMoveFirst");
    // The same sum is checked in three views: over all guests, over the group reached by the walk
    // and over the picked primary.
    EXPECT_EQ(text("lblSum"), sumText(40000, 0, 0, 0));
    click("cmdClear"); // the walk locks the group lists; the user clears to pick from them
    pick("txtFirst", "חתן");
    EXPECT_EQ(text("lblSum"), sumText(40000, 0, 0, 0));
}

TEST_F(GuestsTest, ARefusedMoveLeavesTheRowAndTheShownGroupAsTheyWere)
{
    addGroup(1, "חתן", "חברים");
    addGroup(2, "כלה", "דודים");
    addGuest("כהן", 1, "חתן", "חברים", 2);
    openGuests();
    click("cmdMoveFirst");
    // An invalid count makes the move fail at the entry check, after the dialog has already been
    // given the new group.
    type("txtNumber", "00");
    click("cmdTransfer");
    auto* dialog = screen->findChild<frmTransfer*>("frmTransfer");
    ASSERT_NE(dialog, nullptr);
    pick(dialog, "txtFirst", "כלה");
    pick(dialog, "txtSecond", "דודים");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"מספר מוזמנים לא חוקי"});
    EXPECT_EQ(guestRow("כהן")["Index"].toDouble(), 1);
    // The screen still shows the group the guest is stored in.
    EXPECT_EQ(text("txtIndex"), "1");
    EXPECT_EQ(text("txtFirst"), "חתן");
    EXPECT_EQ(text("txtSecond"), "חברים");

    // Once the count is mended the same pick moves the guest and the boxes follow.
    type("txtNumber", "2");
    // Both picks are repeated, since it is the primary that fills the secondary list.
    pick(dialog, "txtFirst", "כלה");
    pick(dialog, "txtSecond", "דודים");
    EXPECT_EQ(guestRow("כהן")["Index"].toDouble(), 2);
    EXPECT_EQ(text("txtIndex"), "2");
    EXPECT_EQ(text("txtFirst"), "כלה");
    EXPECT_EQ(text("txtSecond"), "דודים");
}
