/*
 * Drives the gifts screen through its widgets and checks what it shows, what it stores and which
 * prompts it raises. The fixture stores two groups of families before the screen opens; the tests
 * then click, type and pick through the drive helpers. Prompts and dialogs are modal, so an answer
 * or a handler is queued before the click that needs it, and warnings() hands over the messages
 * gathered so far and empties the list. The dollar rate lives in the planner, where 0 means unset.
 */
#include "GiftsFixture.h"

#include "common/app/Planner.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QRadioButton>

namespace {
// The rate request lands in the same list as the warnings, so comparing the whole list with this
// text also proves that it was asked exactly once.
const QString kRatePrompt = "הכנס את שער הדולר בשקלים";
} // namespace

class GiftsScreen : public GiftsTest {
protected:
    // The families are stored before openGifts(), since the screen reads through a cursor; one
    // added later needs planner().reopen() to be seen.
    void SetUp() override
    {
        addGroup(1, "חתן", "חברים");
        addGroup(2, "כלה", "דודים");
        // Only a confirmed count of 3, with no arrivals and no money, so this family stays out of
        // the totals until a test saves a gift for it.
        giver("אבן", 1, "חתן", "חברים", {}, {}, {}, {}, 3.0);
        giver("בר כהן", 1, "חתן", "חברים", 2.0, 500.0, "", 250.0);
        giver("גל", 1, "חתן", "חברים", 1.0, 100.0, "", 100.0);
        giver("כהן", 2, "כלה", "דודים", {}, {});
        giver("לוי", 2, "כלה", "דודים", 4.0, 1000.0, "", 250.0);
        openGifts();
    }
    // Shows the first guest, answering the rate prompt of the first showing.
    void showFirst(const QString& rate = "4")
    {
        // The answer is queued first because the prompt opens inside the click. Taking the prompt
        // text below leaves the list empty for the test that follows.
        answerRate(rate);
        click("cmdMoveFirst");
        EXPECT_EQ(warnings(), QStringList{kRatePrompt});
    }
};

TEST_F(GiftsScreen, ShowingAGuestAsksTheRateOnceAndFillsTheBoxes)
{
    EXPECT_FALSE(screen->cmdUpdate->isEnabled());
    EXPECT_TRUE(screen->cmbFirst->isEnabled());
    // Totals of the whole table: 2 + 1 + 4 = 7 guests, 500 + 100 + 1000 = 1600 shekels, 1600 / 7 =
    // 228.57. The leading space is part of the shown text.
    EXPECT_EQ(text("txtNumberS"), " 7");
    EXPECT_EQ(text("txtSumS"), " 1600");
    EXPECT_EQ(text("txtAvrgS"), "228.57");
    showFirst();
    EXPECT_EQ(text("txtName"), "אבן");
    EXPECT_EQ(text("cmbNumber"), "3"); // no Arrived yet: the confirmed count
    EXPECT_EQ(text("txtSum"), "");
    EXPECT_EQ(text("txtDollar"), "0.00");
    EXPECT_EQ(text("txtAvrg"), "0.00");
    EXPECT_EQ(text("txtIndex"), "1");
    EXPECT_EQ(text("txtPlace"), "0");
    EXPECT_EQ(text("txtPlace3"), " 0");
    // Group figures from the two families that gave: 2 + 1 = 3, 500 + 100 = 600, 600 / 3 = 200.
    // Showing the guest also stores them in the group's Types row.
    EXPECT_EQ(text("txtNumberG"), " 3");
    EXPECT_EQ(text("txtSumG"), " 600");
    EXPECT_EQ(text("txtAvrgG"), "200.00");
    EXPECT_EQ(typesRow(1), (QVariantList{3.0, 600.0, 200.0}));
    EXPECT_TRUE(screen->cmdUpdate->isEnabled());
    EXPECT_FALSE(screen->cmbFirst->isEnabled());
    EXPECT_EQ(screen->DataGrid1->caption(), "חתן : חברים");
    EXPECT_EQ(screen->Adodc1->rowCount(), 3);
    // Adodc1 counts its rows from 0, while DataGrid1->Row() counts from 1, so this is the second
    // family.
    EXPECT_EQ(screen->Adodc1->text(1, 3), "₪500");
    // The next group: no second prompt.
    click("cmdMoveNext");
    // The button moves by group, not by guest: from the first family of group 1 straight to the
    // first of group 2.
    EXPECT_EQ(text("txtName"), "כהן");
    EXPECT_EQ(text("cmbNumber"), "");
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(GiftsScreen, DollarsConvertAtTheRateAndTheSaveWritesTheRow)
{
    showFirst("3.8");
    type("cmbNumber", "2");
    type("txtDollar", "100");
    // Typing here takes the focus from the dollar box, and leaving that box is what converts: 100
    // * 3.8 = 380, and 380 / 2 guests = 190.
    type("txtGift", "");
    EXPECT_EQ(text("txtSum"), "380.00");
    EXPECT_EQ(text("txtDollar"), "100.00");
    EXPECT_EQ(text("txtAvrg"), "190.00");
    click("cmdUpdate");
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(stored("אבן", "Arrived"), 2.0);
    EXPECT_EQ(stored("אבן", "Sum"), 380.0);
    EXPECT_EQ(stored("אבן", "Avrg"), 190.0);
    EXPECT_EQ(stored("אבן", "Gift"), "");
    EXPECT_EQ(screen->DataGrid1->Row(), 1);
    EXPECT_EQ(screen->Adodc1->text(0, 3), "₪380");
    // The group's count follows the save: 2 + 2 + 1 = 5.
    EXPECT_EQ(text("txtNumberG"), " 5");
    EXPECT_EQ(text("txtPlace"), " 3"); // 250, 250, then 190
    // A family that did not come but sent money: its average is its money.
    type("cmbNumber", "0");
    type("txtSum", "300");
    type("txtGift", "");
    EXPECT_EQ(text("txtAvrg"), "300");
    click("cmdUpdate");
    EXPECT_EQ(stored("אבן", "Avrg"), 300.0);
    EXPECT_EQ(stored("אבן", "Arrived"), 0.0);
}

TEST_F(GiftsScreen, TheSaveRefusesBadBoxesAndWritesNothing)
{
    showFirst();
    // Each case spoils one box. A plain "0" is a valid count, as the test above saves it, so the
    // refusal of "00" hangs on the text and not on its value.
    const struct {
        const char *number, *shekels, *warning;
    } cases[] = {{"", "100", "חובה להגדיר מספר אורחים"},
                 {"00", "100", "מספר אורחים לא חוקי"},
                 {"2", "0.0", "סכום בשקלים לא חוקי"}};
    for (const auto& c : cases) {
        type("cmbNumber", c.number);
        type("txtSum", c.shekels);
        type("txtGift", "");
        click("cmdUpdate");
        EXPECT_EQ(warnings(), QStringList{c.warning}) << c.number << " " << c.shekels;
        EXPECT_TRUE(stored("אבן", "Arrived").isNull());
    }
    // An overflowing conversion leaves the shekel box empty and is refused.
    screen->planner().dRate = 1e10;
    type("cmbNumber", "2");
    // 1e300 * 1e10 passes the largest double, about 1.8e308, so there is no finite amount to show.
    type("txtDollar", "1e300");
    type("txtGift", "");
    EXPECT_EQ(text("txtSum"), "");
    click("cmdUpdate");
    EXPECT_EQ(warnings(), QStringList{"סכום בשקלים לא חוקי"});
    EXPECT_TRUE(stored("אבן", "Sum").isNull());
}

TEST_F(GiftsScreen, UpdateAndMoveWithinAGroupAndOnTheLastGuest)
{
    showFirst();
    type("cmbNumber", "2");
    type("txtSum", "100");
    click("cmdUpdateAndMove");
    EXPECT_EQ(text("txtName"), "בר כהן");
    EXPECT_EQ(screen->DataGrid1->Row(), 2);
    EXPECT_EQ(stored("אבן", "Sum"), 100.0);
    // A refused save still moves on; nothing of it is written.
    type("cmbNumber", "00");
    click("cmdUpdateAndMove");
    EXPECT_EQ(warnings(), QStringList{"מספר אורחים לא חוקי"});
    EXPECT_EQ(text("txtName"), "גל");
    EXPECT_EQ(screen->DataGrid1->Row(), 3);
    EXPECT_EQ(stored("בר כהן", "Arrived"), 2.0);
    // The focus waits in the count box, ready for the next guest's entry.
    EXPECT_EQ(QApplication::focusWidget(), screen->cmbNumber);
    // A grid pick inside the shown group keeps the grid on the row picked.
    drive::pickRow(screen->DataGrid1, 1);
    EXPECT_EQ(text("txtName"), "בר כהן");
    EXPECT_EQ(screen->DataGrid1->Row(), 2);
    // The cursor's last guest is shown again, and the grid goes back to its first row.
    click("cmdMoveLast");
    // No group follows the last one, so this click stays in it and the pick below reaches its
    // second family.
    click("cmdMoveNext");
    drive::pickRow(screen->DataGrid1, 1);
    EXPECT_EQ(text("txtName"), "לוי");
    click("cmdUpdateAndMove");
    EXPECT_EQ(text("txtName"), "לוי");
    EXPECT_EQ(screen->DataGrid1->Row(), 1);
}

TEST_F(GiftsScreen, AFailingUpdateKeepsTheRow)
{
    showFirst();
    // The trigger makes SQLite abort the write of Sum. Arrived must stay NULL as well, which shows
    // that the row is written whole or not at all.
    direct().Execute("CREATE TRIGGER refuse BEFORE UPDATE OF \"Sum\" ON Guests BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    type("cmbNumber", "2");
    type("txtSum", "777");
    click("cmdUpdate");
    // Kept in a local because a second call to warnings() would come back empty.
    const QStringList w = warnings();
    ASSERT_EQ(w.size(), 1);
    EXPECT_TRUE(w[0].contains("disk full")) << w[0].toStdString();
    EXPECT_TRUE(stored("אבן", "Sum").isNull());
    EXPECT_TRUE(stored("אבן", "Arrived").isNull());
    EXPECT_EQ(text("txtSum"), "777"); // the boxes keep what they show
}

TEST_F(GiftsScreen, PrimaryAndSecondaryPicks)
{
    drive::pick(screen->cmbFirst, "כלה");
    EXPECT_EQ(screen->cmbSecond->count(), 1);
    EXPECT_EQ(screen->DataGrid1->caption(), "כלה");
    EXPECT_EQ(text("txtNumberG"), " 4");
    EXPECT_EQ(text("txtSumG"), " 1000");
    EXPECT_EQ(text("txtAvrgG"), "250.00");
    EXPECT_TRUE(typesRow(2).value(0).isNull()); // a primary group's figures are not stored
    // Half a pair names no single group, so the grid, the search and the group buttons stay
    // closed.
    EXPECT_FALSE(screen->DataGrid1->isEnabled());
    EXPECT_FALSE(screen->cmdFind->isEnabled());
    EXPECT_FALSE(screen->cmdMoveNext->isEnabled());
    EXPECT_EQ(sharedName(), "כהן");
    // A clear opens the group buttons again; the search and the grid wait for a pair.
    click("cmdClear");
    EXPECT_TRUE(screen->cmdMoveNext->isEnabled());
    EXPECT_FALSE(screen->cmdFind->isEnabled());
    EXPECT_FALSE(screen->DataGrid1->isEnabled());
    EXPECT_EQ(text("txtNumberG"), "");
    EXPECT_EQ(text("cmbFirst"), "");
    drive::pick(screen->cmbFirst, "כלה");
    drive::pick(screen->cmbSecond, "דודים");
    EXPECT_EQ(text("txtIndex"), "2");
    EXPECT_EQ(screen->DataGrid1->caption(), "כלה : דודים");
    EXPECT_TRUE(screen->DataGrid1->isEnabled());
    EXPECT_TRUE(screen->cmdFind->isEnabled());
    EXPECT_FALSE(screen->cmbFirst->isEnabled());
    // With the pair complete the figures belong to one Types row and are stored there, unlike
    // after the primary pick alone.
    EXPECT_EQ(typesRow(2), (QVariantList{4.0, 1000.0, 250.0}));
    EXPECT_EQ(text("txtName"), ""); // the guest's boxes are not filled
    EXPECT_FALSE(screen->cmdUpdate->isEnabled());
}

TEST_F(GiftsScreen, AFailingPickIsShownUnderTheScreensCaptionAndTheScreenGoesOn)
{
    drive::pick(screen->cmbFirst, "כלה");
    // With the table renamed, the next pick fails in the database and the message carries the
    // table's name.
    direct().Execute("ALTER TABLE Types RENAME TO TypesAway");
    drive::pick(screen->cmbSecond, "דודים");
    // The raw calls are taken here because the title and the icon are checked too, not just the
    // text.
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.contains("Types")) << calls[0].text.toStdString();
    EXPECT_EQ(calls[0].title, "טופס עידכון מתנות");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    direct().Execute("ALTER TABLE TypesAway RENAME TO Types");
    drive::pick(screen->cmbSecond, "דודים");
    EXPECT_EQ(text("txtIndex"), "2");
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(GiftsScreen, AGiftlessGroupShownAfterAnotherStoresZeros)
{
    addGroup(3, "שכנים", "בניין");
    giver("צור", 3, "שכנים", "בניין", {}, {});
    screen->planner().reopen(); // the cursor sees the new family
    showFirst();
    // Group 1 was shown first, so empty boxes prove that its 3, 600 and 200 were cleared and not
    // left standing. The stored row gets zeros, not NULL.
    click("cmdMoveLast");
    EXPECT_EQ(text("txtName"), "צור");
    EXPECT_EQ(text("txtNumberG"), "");
    EXPECT_EQ(text("txtSumG"), "");
    EXPECT_EQ(text("txtAvrgG"), "");
    EXPECT_EQ(typesRow(3), (QVariantList{0.0, 0.0, 0.0}));
}

TEST_F(GiftsScreen, SearchFindsAcrossGroupsWithTheGridRow)
{
    answerRate("4");
    // The handler runs while the dialog is open inside the click on cmdFind. The search matches
    // part of a name, so it stops first at the second family of group 1 and then goes on into
    // group 2.
    modal.expect([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmFind2");
        drive::type(d, "txtFind", "כהן");
        drive::click(d, "cmdFind");
        EXPECT_EQ(text("txtName"), "בר כהן");
        EXPECT_EQ(screen->DataGrid1->Row(), 2);
        drive::click(d, "cmdNext");
        EXPECT_EQ(text("txtName"), "כהן");
        EXPECT_EQ(screen->DataGrid1->caption(), "כלה : דודים");
        EXPECT_EQ(screen->DataGrid1->Row(), 1);
    });
    click("cmdFind");
    EXPECT_EQ(warnings(), QStringList{kRatePrompt});
    EXPECT_EQ(sharedName(), "כהן");
}

TEST_F(GiftsScreen, TheRateIsAskedAgainAfterTheGroupsEditorRenamedAGroup)
{
    showFirst();
    modal.expect([&](QDialog* d) {
        drive::choose(drive::find<QRadioButton>(d, "opGroups"));
        // The editor's own messages are dropped here and after the update, so that the later
        // comparison sees the rate prompt alone.
        prompt.take();
        drive::pickRow(drive::find<ui::DataGrid>(d, "DataGrid1"), 0);
        drive::type(d, "txtSecond", "ידידים");
        drive::click(d, "cmdUpdate");
        prompt.take();
    });
    click("cmdTypes");
    EXPECT_EQ(screen->planner().dRate, 0);
    EXPECT_EQ(text("txtName"), ""); // the editor cleared the screen
    answerRate("3.5");
    click("cmdMoveFirst");
    EXPECT_EQ(warnings(), QStringList{kRatePrompt});
    EXPECT_EQ(screen->planner().dRate, 3.5);
    EXPECT_EQ(text("cmbSecond"), "ידידים");
}

TEST_F(GiftsScreen, AFocusLostToAnotherWindowNeverStacksASecondPrompt)
{
    showFirst();
    type("txtDollar", "50");
    // The database was opened again: the rate is unset.
    screen->planner().dRate = 0;
    // These reasons mean that another window or a popup took the focus. A prompt is itself such a
    // window, so asking here could raise one prompt from another.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(screen->txtDollar, &out);
    }
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(text("txtSum"), "");
    // A move inside the screen asks once and converts.
    answerRate("2");
    type("txtGift", "");
    EXPECT_EQ(warnings(), QStringList{kRatePrompt});
    // 50 dollars at the new rate of 2.
    EXPECT_EQ(text("txtSum"), "100.00");
}

TEST_F(GiftsScreen, ReturningStoresEveryFamilysPlaces)
{
    showFirst();
    QFile agreed(dataFile("agree.txt")); // the main screen, shown again, asks nothing
    ASSERT_TRUE(agreed.open(QIODevice::WriteOnly));
    agreed.write("agree");
    agreed.close();
    frmVazaroz::instance()->bFirst = false;
    click("cmdReturn");
    // Both families average 250 and share place 1; Place2 tells them apart, the gift of 1000 ahead
    // of the one of 500.
    EXPECT_EQ(stored("בר כהן", "Place"), 1.0);
    EXPECT_EQ(stored("לוי", "Place"), 1.0);
    EXPECT_EQ(stored("לוי", "Place2"), 1.0);
    EXPECT_EQ(stored("בר כהן", "Place2"), 2.0);
    EXPECT_EQ(stored("בר כהן", "Place3"), 2.0); // (1 + 2) / 2, a half to the even neighbour
    // A family without a gift gets 0, which is no rank.
    EXPECT_EQ(stored("אבן", "Place"), 0.0);
    EXPECT_EQ(shell::currentScreen(), nullptr);
}

TEST_F(GiftsScreen, ReportsAndHelpOpenModally)
{
    showFirst();
    // The checks run while the dialog is up, which pins the order: the screen is cleared before
    // the dialog opens, not after it closes.
    modal.expect([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmSelect2");
        EXPECT_EQ(text("txtName"), ""); // the screen was cleared first
        EXPECT_FALSE(screen->cmdUpdate->isEnabled());
    });
    click("cmdPrint");
    modal.expect([&](QDialog* d) { EXPECT_EQ(d->windowTitle(), "מסך עזרה לטופס  עידכון המתנות"); });
    click("cmdHelp");
    // The dollar button asks even with a rate set.
    answerRate("5");
    click("cmdDollar");
    EXPECT_EQ(warnings(), QStringList{kRatePrompt});
    EXPECT_EQ(screen->planner().dRate, 5);
}
