/*
 * Drives the expenses screen and the service-types editor through their buttons and checks the
 * boxes, the messages and the stored rows. Tests put rows in the database first and then open the
 * screen, which loads them. The screen keeps a cursor, a grid of the picked type and a grid of the
 * chosen offers, and several tests make sure that these do not drift away from the offer shown.
 * Messages pile up in prompt until they are taken, so a test takes them after the click they
 * belong to, and answers are queued before the click that asks.
 */
#include "PreparationsFixture.h"

#include "preparations/ServiceTypesEditor.h"
#include "preparations/frmExpenses.h"
#include "preparations/frmMeetings.h"

#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QPlainTextEdit>

namespace {

const QString kEmpty = QStringLiteral("הטבלה ריקה");

class ExpensesTest : public PreparationsTest {
protected:
    // Has to run before showOffer, which reads the grids through e.
    frmExpenses* openExpenses() { return e = open<frmExpenses>("frmExpenses"); }
    // The offer of that name shown through a click on its row of the type grid.
    void showOffer(const QString& type, const QString& name)
    {
        // Fills the type's grid, in which the loop then looks for the name.
        pick("cmbType", type);
        for (int r = 0; r < e->Adodc1->rowCount(); ++r)
            if (e->Adodc1->value(r, "Name").toString() == name)
                drive::pickRow(e->DataGrid1, r);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(e->shownName(), name);
    }
    frmExpenses* e = nullptr;
};

TEST_F(ExpensesTest, LoadingAnEmptyTableShowsNothingAndEveryMoveSaysTheTableIsEmpty)
{
    openExpenses();
    EXPECT_EQ(text("txtName"), "");
    EXPECT_EQ(text("cmbType"), "");
    EXPECT_EQ(text("txtSum"), "0");
    EXPECT_EQ(e->Adodc1->rowCount(), 0);
    EXPECT_EQ(e->Adodc2->rowCount(), 0);
    // These buttons act on an offer shown, and there is none yet.
    for (const char* b : {"cmdUpdate", "cmdName", "cmdUpdateAndMove", "cmdDelete"})
        EXPECT_FALSE(enabled(b)) << b;
    for (const char* b : {"cmdMoveFirst", "cmdMovePrev", "cmdMoveNext", "cmdMoveLast"}) {
        click(b);
        EXPECT_EQ(prompt.takeTexts(), QStringList(kEmpty)) << b;
    }
}

TEST_F(ExpensesTest, AnAddStoresTheBoxesAndAPriceThatIsNoNumberAsZero)
{
    openExpenses();
    type("txtName", "הצלם");
    pick("cmbType", "צלם");
    type("txtPhone1", "050-1");
    // Stored as 0 instead of being refused, and listed as "₪0".
    type("txtPrice", "abc");
    drive::tick(control<QCheckBox>("chkChosen"));
    click("cmdAdd");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    EXPECT_EQ(value("select count(*) from Expenses").toInt(), 1);
    EXPECT_EQ(value("select Price from Expenses where Name = 'הצלם'").toDouble(), 0.0);
    // The index is not typed anywhere: it comes with the picked type.
    EXPECT_EQ(value("select \"Index\" from Expenses where Name = 'הצלם'").toInt(), 3);
    EXPECT_EQ(value("select Type from Expenses").toString(), "צלם");
    // A ticked box is stored as -1, so a query for 1 would miss it; unticked is 0.
    EXPECT_EQ(value("select Chosen from Expenses").toInt(), -1);
    EXPECT_EQ(e->shownName(), "הצלם");
    EXPECT_TRUE(enabled("cmdUpdate"));
    // The new offer was ticked, so it appears in the chosen grid without reopening the screen.
    EXPECT_EQ(e->Adodc2->rowCount(), 1);
    EXPECT_EQ(e->Adodc2->text(0, 2), "₪0");
}

TEST_F(ExpensesTest, AddAndRenameRefuseTakenNamesAndMissingBoxes)
{
    addOffer("צלם", 3, "a", 100);
    addOffer("צלם", 3, "b", 200);
    openExpenses();
    // The name is checked before the type: both are missing here, but only the name is reported.
    // With the name filled in, the type comes next.
    click("cmdAdd");
    EXPECT_EQ(prompt.takeTexts(), QStringList("חובה להכניס שם"));
    type("txtName", "nu");
    click("cmdAdd");
    EXPECT_EQ(prompt.takeTexts(), QStringList("חובה להגדיר סוג שירות"));
    showOffer("צלם", "b");
    type("txtName", "a");
    click("cmdAdd");
    EXPECT_EQ(prompt.takeTexts(), QStringList("השם הזה כבר רשום"));
    click("cmdName");
    EXPECT_EQ(prompt.takeTexts(), QStringList("השם הזה כבר רשום"));
    // A rename counts the offer's own name as taken too, so renaming to the same name is refused
    // and not quietly accepted.
    type("txtName", "b"); // its own name
    click("cmdName");
    EXPECT_EQ(prompt.takeTexts(), QStringList("השם הזה כבר רשום"));
    EXPECT_EQ(value("select count(*) from Expenses").toInt(), 2);
    // The refused add still writes the offer shown on the next update.
    type("txtPrice", "250");
    click("cmdUpdate");
    EXPECT_EQ(value("select Price from Expenses where Name = 'b'").toDouble(), 250.0);
    type("txtName", "c");
    // Renaming is the one way to change a stored name; the row changes in place and stays shown.
    click("cmdName");
    EXPECT_EQ(value("select count(*) from Expenses where Name = 'c'").toInt(), 1);
    EXPECT_EQ(e->shownName(), "c");
}

TEST_F(ExpensesTest, AnUpdateKeepsTheStoredNameAndNeverEmptiesAColumn)
{
    addOffer("צלם", 3, "a", 100, true, "03-1");
    addOffer("צלם", 3, "b", 40, true);
    openExpenses();
    // The sum covers the chosen offers only, here 100 + 40.
    EXPECT_EQ(text("txtSum"), "140");
    showOffer("צלם", "a");
    // An update ignores the name box and puts the stored name back into it.
    type("txtName", "typed over");
    // An emptied box leaves its column alone, so the old phone number survives.
    type("txtPhone1", "");
    drive::tick(control<QCheckBox>("chkChosen"), false);
    click("cmdUpdate");
    EXPECT_EQ(text("txtName"), "a");
    EXPECT_EQ(value("select Phone1 from Expenses where Name = 'a'").toString(), "03-1");
    EXPECT_EQ(value("select Chosen from Expenses where Name = 'a'").toInt(), 0);
    // Unticking takes 100 out of the sum and the row out of the chosen grid.
    EXPECT_EQ(text("txtSum"), "40");
    EXPECT_EQ(e->Adodc2->rowCount(), 1);
    showOffer("צלם", "b");
    drive::tick(control<QCheckBox>("chkChosen"), false);
    click("cmdUpdate");
    // With nothing chosen the sum reads "0", not an empty text.
    EXPECT_EQ(text("txtSum"), "0");
}

TEST_F(ExpensesTest, UpdateAfterAClickOnTheEmptyChosenGridStillWritesTheOfferShown)
{
    addOffer("אולם אירועים", 1, "first", 10);
    addOffer("צלם", 3, "shown", 20);
    openExpenses();
    showOffer("צלם", "shown");
    ASSERT_EQ(e->Adodc2->rowCount(), 0);
    // No offer is chosen, so the click has no row to land on, yet it moves the cursor away from
    // the offer shown.
    drive::clickOn(e->DataGrid2->viewport()); // the cursor goes to its first offer
    EXPECT_EQ(e->rs->text("Name"), "first");
    type("txtPrice", "99");
    click("cmdUpdate");
    // The write must find its row by the offer shown. Going by the cursor, it would put 99 on
    // "first".
    EXPECT_EQ(value("select Price from Expenses where Name = 'shown'").toDouble(), 99.0);
    EXPECT_EQ(value("select Price from Expenses where Name = 'first'").toDouble(), 10.0);
}

TEST_F(ExpensesTest, MovesGoByTypeIndexSkippingIndexesWithoutOffers)
{
    addOffer("קייטרינג", 2, "two");
    addOffer("תקליטן", 5, "five-a");
    addOffer("תקליטן", 5, "five-b");
    addOffer("שמלת כלה", 7, "seven");
    openExpenses();
    struct Step {
        const char* button;
        const char* shown;
    };
    // Indexes 3, 4 and 6 have no offers and are stepped over. Index 5 has two offers, but a move
    // always shows "five-a", the first of them.
    const Step steps[] = {
        {"cmdMoveFirst", "two"}, {"cmdMoveNext", "five-a"}, {"cmdMoveNext", "seven"},
        {"cmdMoveNext", "seven"}, // the largest index: the current offer again
        {"cmdMovePrev", "five-a"}, {"cmdMovePrev", "two"},
        {"cmdMovePrev", "two"}, // the smallest: the cursor's first offer
        {"cmdMoveLast", "seven"},
    };
    for (const Step& s : steps) {
        click(s.button);
        EXPECT_EQ(e->shownName(), s.shown) << s.button;
    }
    // Drops the messages of the moves above, so the last check covers only the update-and-move
    // clicks.
    prompt.takeTexts();
    // Update and move runs across types and stays on the last offer.
    click("cmdMoveFirst");
    // "two" is the only offer of its type, so the move goes on to the next index.
    click("cmdUpdateAndMove");
    EXPECT_EQ(e->shownName(), "five-a");
    click("cmdMoveLast");
    click("cmdUpdateAndMove");
    EXPECT_EQ(e->shownName(), "seven");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
}

TEST_F(ExpensesTest, DeleteShowsTheNextOfferOfItsTypeOrTheFirstAndTheLastLeavesAnEmptyScreen)
{
    addOffer("קייטרינג", 2, "two");
    addOffer("תקליטן", 5, "five");
    openExpenses();
    showOffer("תקליטן", "five");
    // After No the question has been asked but both rows remain.
    prompt.answer(ui::Answer::No);
    click("cmdDelete");
    EXPECT_EQ(prompt.takeTexts().size(), 1);
    EXPECT_EQ(value("select count(*) from Expenses").toInt(), 2);
    prompt.answer(ui::Answer::Yes);
    click("cmdDelete");
    prompt.takeTexts();
    // No other offer of type "תקליטן" is left, so the screen falls back to the first offer.
    EXPECT_EQ(e->shownName(), "two");
    prompt.answer(ui::Answer::Yes);
    click("cmdDelete");
    // The last delete gives two messages in a row: the question, then the notice that the table is
    // empty.
    EXPECT_EQ(prompt.takeTexts(), (QStringList{"?האם אתה בטוח שאתה רוצה למחוק את השם הזה", kEmpty}));
    EXPECT_EQ(text("txtSum"), "0");
    EXPECT_EQ(value("select count(*) from Expenses").toInt(), 0);
    // The edit buttons are enabled on the empty table and write nothing.
    click("cmdUpdate");
    EXPECT_EQ(prompt.takeTexts(), QStringList(kEmpty));
}

TEST_F(ExpensesTest, LeavingTheDollarBoxAsksTheRateUntilItIsANumberAndFillsThePrice)
{
    openExpenses();
    // Dollars typed and then emptied read as zero.
    type("txtDollar", "5");
    type("txtDollar", "");
    prompt.answerInput(std::nullopt); // Cancel asks again
    prompt.answerInput(QString("abc"));
    prompt.answerInput(QString("3.5"));
    // Leaving the box asks for the rate. Cancel and "abc" are not numbers, so the question comes
    // three times before 3.5 is taken.
    drive::clickOn(control<QLineEdit>("txtPhone1"));
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, "הכנס את שער הדולר בשקלים");
    EXPECT_EQ(calls[0].title, "שער הדולר");
    // The emptied box counts as 0 dollars: 0 x 3.5 gives "0.00".
    EXPECT_EQ(text("txtPrice"), "0.00");
    type("txtDollar", "100");
    // The rate is remembered, so no answer is queued this time: 100 x 3.5 gives "350.00".
    drive::clickOn(control<QLineEdit>("txtPhone1"));
    EXPECT_EQ(text("txtPrice"), "350.00");
    EXPECT_EQ(value("select count(*) from Expenses").toInt(), 0); // no save
    // A focus lost to another window runs nothing.
    type("txtDollar", "1");
    // Sent by hand to imitate a switch to another window. Treated as leaving the box, it would
    // turn 1 dollar into "3.50".
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(e->txtDollar, &away);
    EXPECT_EQ(text("txtPrice"), "350.00");
}

TEST_F(ExpensesTest, AfterTheTypesEditorNothingIsSelectedAndAnUpdateKeepsTheType)
{
    addOffer("צלם", 3, "a");
    openExpenses();
    showOffer("צלם", "a");
    modal.expect([](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmTypes2");
        drive::click(d, "cmdClose");
    });
    click("cmdTypes");
    // The editor may have changed the list, so it is filled again and the earlier choice is
    // dropped.
    EXPECT_EQ(e->cmbType->currentIndex(), -1);
    // With no type selected an update keeps the stored type and index.
    click("cmdUpdate");
    EXPECT_EQ(value("select Type from Expenses").toString(), "צלם");
    EXPECT_EQ(value("select \"Index\" from Expenses").toInt(), 3);
    type("txtName", "b");
    // An add has no stored type to fall back on, so the same empty selection is refused here.
    click("cmdAdd");
    EXPECT_EQ(prompt.takeTexts(), QStringList("חובה להגדיר סוג שירות"));
}

TEST_F(ExpensesTest, HandOverOpensTheMeetingsScreenClearedOrOnTheMeeting)
{
    addOffer("צלם", 3, "has", {}, false, "03-7");
    addMeeting("has", "2025-03-05", "09:05");
    openExpenses();
    // Nothing is filled in yet, so the button warns and stays on this screen.
    click("cmdMeeting");
    EXPECT_EQ(prompt.takeTexts(), QStringList("מלא פרטים ולאחר מכן קבע פגישה"));
    type("txtName", "other one");
    type("txtPhone1", "1");
    type("txtPhone2", "2");
    pick("cmbType", "תקליטן");
    click("cmdMeeting");
    auto* m = qobject_cast<frmMeetings*>(shell::currentScreen());
    ASSERT_NE(m, nullptr);
    // From here the helpers text, click, type and enabled look for their controls on the meetings
    // screen.
    screen = m;
    EXPECT_EQ(text("txtName"), "other one");
    EXPECT_EQ(text("txtPhone1"), "1");
    EXPECT_EQ(text("txtPhone2"), "2");
    EXPECT_EQ(text("cmbType"), "תקליטן");
    // The meeting is still being entered and is not a stored one, so there is nothing to step
    // from.
    for (const char* b : {"cmdNext", "cmdFirst", "cmdPrevious", "cmdLast"})
        EXPECT_FALSE(enabled(b)) << b;
    // And back: a name that has an offer shows it.
    type("txtName", "has");
    click("cmdPrice");
    auto* back = qobject_cast<frmExpenses*>(shell::currentScreen());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->shownName(), "has");
    // The phone comes from the stored offer; the meetings form still held "1" in its box.
    EXPECT_EQ(back->txtPhone1->text(), "03-7");
    EXPECT_TRUE(back->cmdMoveFirst->isEnabled());
}

TEST_F(ExpensesTest, AFailingWriteShowsItsDescriptionAndAFailedAddLeavesNoRow)
{
    addOffer("צלם", 3, "a", 5);
    openExpenses();
    // Makes every insert fail inside the database, after the screen's own checks have passed.
    direct().Execute("CREATE TRIGGER refuse BEFORE INSERT ON Expenses BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    type("txtName", "b");
    pick("cmbType", "צלם");
    click("cmdAdd");
    const QStringList texts = prompt.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("disk says no")) << texts[0].toStdString();
    EXPECT_EQ(value("select count(*) from Expenses").toInt(), 1);
    // A pending edit left behind would get in the way of the next add.
    EXPECT_FALSE(e->rs->editPending());
    direct().Execute("DROP TRIGGER refuse");
    // The boxes were kept after the failure, so the same add goes through once the trigger is
    // gone.
    click("cmdAdd");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    EXPECT_EQ(value("select count(*) from Expenses").toInt(), 2);
}

// A load whose cursor could not open leaves a screen whose clicks warn, and never crash.
TEST_F(ExpensesTest, AfterALoadWhoseCursorFailedEveryClickWarns)
{
    addOffer("צלם", 3, "a");
    // The index the cursor is ordered by overflows when it is read.
    direct().Execute("ALTER TABLE Expenses RENAME COLUMN \"Index\" TO Away");
    // The column is computed whenever it is read. For a name of one letter the sum is
    // -9223372036854775808, whose absolute value does not fit in 64 bits, so SQLite reports an
    // integer overflow. Longer names would not do, since their sum is already turned into a
    // floating-point number.
    direct().Execute("ALTER TABLE Expenses ADD COLUMN \"Index\" AS (abs(-9223372036854775807 - length(Name)))");
    openExpenses();
    // The load reports its failure once and still leaves the screen open.
    EXPECT_EQ(prompt.takeTexts().size(), 1);
    // The types editor fills the list, so an add gets as far as the save.
    modal.expect([](QDialog* d) { drive::click(d, "cmdClose"); });
    click("cmdTypes");
    type("txtName", "b");
    pick("cmbType", "צלם");
    prompt.takeTexts(); // the type's grid cannot be read either
    click("cmdAdd");
    const QStringList texts = prompt.takeTexts();
    ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
    // The save passes on the database's own description.
    EXPECT_TRUE(texts[0].contains("overflow")) << texts[0].toStdString();
    for (const char* move : {"cmdMoveFirst", "cmdMovePrev", "cmdMoveNext", "cmdMoveLast"}) {
        click(move);
        EXPECT_EQ(prompt.takeTexts(), QStringList(kEmpty)) << move;
    }
    // Counting rows does not read the computed column, so the query works and shows that the add
    // left nothing behind.
    EXPECT_EQ(value("select count(*) from Expenses").toInt(), 1);
}

// An index past the 64-bit range stands at the range's end: it stays the largest when the
// offer is written back, and the moves find their way around it.
TEST_F(ExpensesTest, AnIndexPastTheIntegerRangeStaysTheLargest)
{
    addOffer("קייטרינג", 2, "two");
    // 1e30 is far above 9223372036854775807, the largest 64-bit integer.
    direct().Execute("INSERT INTO Expenses (Type, \"Index\", Name, Chosen) VALUES ('תקליטן', 1e30, 'huge', 0)");
    openExpenses();
    click("cmdMoveLast");
    EXPECT_EQ(e->shownName(), "huge");
    click("cmdMovePrev");
    EXPECT_EQ(e->shownName(), "two");
    click("cmdMoveNext");
    EXPECT_EQ(e->shownName(), "huge");
    click("cmdUpdate");
    // Compared as a double with 9e18, just below the end of the range; an index that had wrapped
    // round would be negative.
    EXPECT_GT(value("select \"Index\" from Expenses where Name = 'huge'").toDouble(), 9e18);
    click("cmdMoveFirst");
    EXPECT_EQ(e->shownName(), "two");
    click("cmdMoveLast");
    EXPECT_EQ(e->shownName(), "huge");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
}

// ---- the service-types editor --------------------------------------------------------

class TypesEditorTest : public PreparationsTest {
protected:
    void SetUp() override
    {
        // Runs before the main window opens, so no ready-made types shift the indexes expected
        // below.
        direct().Execute("DELETE FROM Services");
        openMain();
    }
    app::Planner& planner() { return frmVazaroz::instance()->planner(); }
};

TEST_F(TypesEditorTest, AddGivesOneMoreThanTheLargestIndexAndRefusesTakenNames)
{
    int rebuilt = 0;
    // The callback is how the editor tells its opener to fill its list again; here it only counts.
    ServiceTypesEditor ed(planner(), "frmTypes2", [&] { ++rebuilt; }, nullptr);
    ed.show();
    drive::type(ed.txtName, "first");
    drive::click(ed.cmdAdd);
    // With no types stored, the numbering starts at 1.
    EXPECT_EQ(value("select \"Index\" from Services where Type = 'first'").toInt(), 1);
    direct().Execute("INSERT INTO Services VALUES ('two', 2), ('five', 5)");
    // The two rows were written past the editor, which sees them only after this.
    ed.Adodc1->Refresh();
    // The box still holds a name that is taken.
    drive::click(ed.cmdAdd);
    EXPECT_EQ(prompt.takeTexts(), QStringList("השירות הזה כבר קיים"));
    drive::type(ed.txtName, "five"); // below the current row
    drive::click(ed.cmdAdd);
    EXPECT_EQ(prompt.takeTexts(), QStringList("השירות הזה כבר קיים"));
    drive::type(ed.txtName, "");
    drive::click(ed.cmdAdd);
    EXPECT_EQ(prompt.takeTexts(), QStringList(".יש להכניס שירות חדש"));
    drive::type(ed.txtName, "six");
    drive::click(ed.cmdAdd);
    // One more than the largest index, 5; the gap at 3 and 4 is not filled.
    EXPECT_EQ(value("select \"Index\" from Services where Type = 'six'").toInt(), 6);
    drive::click(ed.cmdClose);
    // The successful and refused adds did not call back on their own account: the total is one,
    // with the closing included.
    EXPECT_EQ(rebuilt, 1);
}

TEST_F(TypesEditorTest, AfterAnIndexPastTheIntegerRangeTheNextStaysAtItsEnd)
{
    direct().Execute("INSERT INTO Services VALUES ('huge', 1e30)");
    ServiceTypesEditor ed(planner(), "frmTypes2", {}, nullptr);
    ed.show();
    // Two rounds, because the second starts from an index that the first has written. Adding 1 at
    // the end of the range would overflow, so both names stay there.
    for (const char* name : {"next", "after"}) {
        drive::type(ed.txtName, name);
        drive::click(ed.cmdAdd);
        EXPECT_GT(value("select \"Index\" from Services where Type = ?", {name}).toDouble(), 9e18) << name;
    }
    ed.close();
}

TEST_F(TypesEditorTest, DeleteActsOnTheSelectedTypeOnceAndOnlyOffersBlockIt)
{
    direct().Execute("INSERT INTO Services VALUES ('used', 1), ('meetings only', 2), ('free', 3)");
    addOffer("used", 1, "offer");
    addMeeting("m", "2025-03-05", "10:00", "meetings only");
    ServiceTypesEditor ed(planner(), "frmTypes4", {}, nullptr);
    ed.show();
    // Nothing is selected on opening, even though the grid has rows.
    EXPECT_FALSE(ed.cmdDelete->isEnabled());
    drive::pickRow(ed.DataGrid1, 0);
    EXPECT_EQ(ed.txtName->text(), "used");
    drive::click(ed.cmdDelete);
    // An offer uses this type, so it is kept.
    EXPECT_EQ(prompt.takeTexts(), QStringList("הקבוצה לא ריקה"));
    drive::pickRow(ed.DataGrid1, 1);
    drive::type(ed.txtName, "free"); // the box does not choose what is deleted
    drive::click(ed.cmdDelete);
    EXPECT_EQ(value("select count(*) from Services where Type = 'meetings only'").toInt(), 0);
    // The meeting keeps the name of a type that no longer exists; meetings do not hold a delete
    // back.
    EXPECT_EQ(value("select Type from Meetings").toString(), "meetings only");
    drive::click(ed.cmdDelete); // nothing selected since the delete
    // "used" and "free" remain. Had the selection survived the first delete, this click would have
    // removed one more.
    EXPECT_EQ(value("select count(*) from Services").toInt(), 2);
    ed.close();
}

TEST_F(ExpensesTest, EachEditorRebuildsOnlyItsOpenersList)
{
    openExpenses();
    pick("cmbType", "צלם");
    modal.expect([](QDialog* d) {
        auto* ed = qobject_cast<ServiceTypesEditor*>(d);
        drive::type(ed->txtName, "extra type");
        drive::click(ed->cmdAdd);
        d->close(); // the window's own close rebuilds too
    });
    click("cmdTypes");
    EXPECT_EQ(e->cmbType->currentIndex(), -1);
    // The new type has the largest index and therefore comes last in the list.
    EXPECT_EQ(e->cmbType->itemText(e->cmbType->count() - 1), "extra type");
}

} // namespace

namespace {

TEST_F(ExpensesTest, HelpOpensEachScreensOwnHelpScreen)
{
    openExpenses();
    modal.expect([](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmHelpExpenses");
        d->close();
    });
    click("cmdHelp");
    // Opened directly, not through the expenses screen, and then clicked by its own pointer, since
    // the helpers still point at the expenses screen.
    auto* m = qobject_cast<frmMeetings*>(shell::openScreen("frmMeetings"));
    ASSERT_NE(m, nullptr);
    modal.expect([](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmHelpMeetings");
        d->close();
    });
    drive::click(m, "cmdHelp");
}

} // namespace
