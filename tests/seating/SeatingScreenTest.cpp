/*
 * Works the seating screen through its named controls and compares what the user sees, in the
 * panel, the pickers and the message boxes, with what the Guests table holds. Guests are mostly
 * added before openSeating(), because loading fills the pickers and may itself unseat families. An
 * answer is queued before the click that raises its question, and the texts are taken afterwards
 * so that they don't mix with later ones. seatingText() gives name=table, with /hall added when
 * the hall number is not 0.
 */
#include "SeatingFixture.h"

#include "seating/SeatingStore.h"

#include <QFile>
#include <QWheelEvent>

namespace {
// The title expected on the screen's own error boxes, which sets them apart from those of other
// windows.
const QString kCaption = "טופס סידור השולחנות";
}

TEST_F(SeatingTest, SeatAndUnseatByHand)
{
    addGroup(1, "ראשית1", "משנית");
    // The last two numbers are Final and the not-known count. The picker shows their sum, 2 + 1 =
    // 3.
    guest("אבי", 1, 2, 1);
    guest("בני", 1, 4);
    guest("גיל", 2, 0); // not attending: in no picker
    openSeating();
    EXPECT_EQ(control<QComboBox>("Combo1(0)")->currentText(), "ראשית1 : משנית");
    EXPECT_EQ(control<QComboBox>("Combo1(0)")->itemText(0), "אבי , 3");
    EXPECT_EQ(pickerOf("גיל").first, -1);

    // Nobody is seated yet, so the first free table is 1.
    click("cmdFree");
    EXPECT_EQ(text("txtTableNumber"), "1");
    pick("אבי");
    pick("בני");
    EXPECT_EQ(seatingText(), "אבי=1 בני=1 גיל=0");
    EXPECT_EQ(panel(), (QStringList{"אבי", "בני"}));
    EXPECT_EQ(text("txtNumber(1)"), "4");
    // 3 for the first family and 4 for the second.
    EXPECT_EQ(text("txtSum"), "7");
    // Once the panel holds families, the number is locked, so they can't be stored under another
    // table by typing.
    EXPECT_FALSE(control<QLineEdit>("txtTableNumber")->isEnabled());
    EXPECT_EQ(pickerOf("אבי").first, -1);

    // A press on a filled name box asks; No keeps the family, Yes takes it out.
    prompt.answer(ui::Answer::No);
    drive::clickOn(control<QLineEdit>("txtTable(0)"));
    EXPECT_EQ(prompt.takeTexts(), QStringList{"למחוק את אבי"});
    EXPECT_EQ(tableOf("אבי"), 1);
    prompt.answer(ui::Answer::Yes);
    drive::clickOn(control<QLineEdit>("txtTable(0)"));
    EXPECT_EQ(prompt.takeTexts(), QStringList{"למחוק את אבי"});
    EXPECT_EQ(seatingText(), "אבי=0 בני=1 גיל=0");
    EXPECT_EQ(panel(), QStringList{"בני"});
    // A family taken out returns to the picker of its group, here the first.
    EXPECT_EQ(pickerOf("אבי").first, 0);
    drive::clickOn(control<QLineEdit>("txtTable(5)")); // an empty box: nothing

    // A pick with no table number stores nothing and empties the panel.
    click("cmdClear");
    // Clearing emptied the number box too, so this pick has no table to go to.
    pick("אבי");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"יש לציין מספר שולחן"});
    EXPECT_EQ(tableOf("אבי"), 0);
    EXPECT_TRUE(panel().isEmpty());
}

TEST_F(SeatingTest, TenFamiliesFillATableAndTheWheelSeatsNobody)
{
    // Ten rows take up the ten name boxes of the panel, so "late" has no place left.
    for (int i = 0; i < 10; ++i)
        guest(QString("f%1").arg(i), 1, 1, {}, 2);
    guest("late", 1, 1);
    openSeating();
    type("txtTableNumber", "2");
    click("cmdTable");
    EXPECT_EQ(panel().size(), 10);
    pick("late");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"לא ניתן להכניס עוד אורחים לשולחן זה"});
    EXPECT_EQ(tableOf("late"), 0);
    EXPECT_EQ(pickerOf("late").first, 0);
    // Typed into a cleared panel, the full table is shown first and refuses too.
    click("cmdClear");
    // The number is typed without pressing the show button, so the pick itself has to find out
    // that table 2 is full.
    type("txtTableNumber", "2");
    pick("late");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"לא ניתן להכניס עוד אורחים לשולחן זה"});
    EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Guests WHERE \"Table\" = 2"), 10);
    EXPECT_EQ(tableOf("late"), 0);

    // Turning the wheel over a picker chooses nothing.
    click("cmdFree");
    // A valid free table is set up on purpose: if the wheel did choose "late", the guest would be
    // stored at table 1 and the checks below would catch it.
    EXPECT_EQ(text("txtTableNumber"), "1");
    auto* picker = control<QComboBox>("Combo1(0)");
    // An angle of -120 is one notch downwards, which an ordinary combo box takes as a step to the
    // next item.
    QWheelEvent wheel(QPointF(5, 5), picker->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(picker, &wheel);
    EXPECT_EQ(tableOf("late"), 0);
    EXPECT_TRUE(panel().isEmpty());
}

TEST_F(SeatingTest, PickIntoATypedStoredTableJoinsItsFamilies)
{
    guest("a", 1, 2, {}, 3, 7);
    guest("b", 1, 2, {}, 3, 7);
    guest("c", 1, 2);
    guest("e", 1, 1);
    openSeating();
    type("txtTableNumber", "3");
    // Table 3 was typed but not shown. The pick must load a and b first and then add c, which also
    // takes over their hall number 7.
    pick("c");
    EXPECT_EQ(seatingText(), "a=3/7 b=3/7 c=3/7 e=0");
    EXPECT_EQ(panel(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(control<QComboBox>("txtTable2")->currentText(), "7");

    // A family seated at the table meanwhile by another writer, which the panel never
    // showed, stays there when the next pick stores the table.
    guest("d", 1, 1, {}, 3, 7);
    // Storing the table must not treat d, missing from the panel, as a family that was taken out.
    pick("e");
    EXPECT_EQ(seatingText(), "a=3/7 b=3/7 c=3/7 d=3/7 e=3/7");
    EXPECT_EQ(panel(), (QStringList{"a", "b", "c", "e", "d"})); // in the order the rows were added
}

TEST_F(SeatingTest, NamesHoldingTheSeparatorAreSeatedWhole)
{
    guest("כהן , משה", 1, 2);
    guest("כהן", 1, 1);
    openSeating();
    // The name itself contains " , ", which also divides name from count. Cutting the text at the
    // first one would give "כהן", who is another guest in the same list.
    EXPECT_EQ(control<QComboBox>("Combo1(0)")->itemText(1), "כהן , משה , 2");
    click("cmdFree");
    pick("כהן , משה");
    EXPECT_EQ(seatingText(), "כהן=0 כהן , משה=1");
    EXPECT_EQ(text("txtTable(0)"), "כהן , משה");
    prompt.answer(ui::Answer::Yes);
    drive::clickOn(control<QLineEdit>("txtTable(0)"));
    EXPECT_EQ(prompt.takeTexts(), QStringList{"למחוק את כהן , משה"});
    EXPECT_EQ(seatingText(), "כהן=0 כהן , משה=0");
}

TEST_F(SeatingTest, HallNumbersAreCheckedByValue)
{
    guest("a", 1, 2, {}, 2, 7);
    guest("b", 1, 2, {}, 4);
    guest("c", 1, 2, {}, 4);
    guest("u", 1, 2); // unseated: carries hall number 0
    openSeating();
    EXPECT_EQ(control<QComboBox>("txtTable2")->count(), 2); // tables 2 and 4 (no hall) and the unseated
    EXPECT_EQ(control<QComboBox>("txtTable2")->itemText(0), "1");
    type("txtTableNumber", "4");
    click("cmdTable");
    // "a=2/7 b=4 c=4 u=0": each refusal below must leave exactly this.
    const QString before = seatingText();

    // "07" equals 7, the hall number of table 2, so it is refused as taken although the texts
    // differ. The last four are refused as numbers, before any question of who holds them.
    const struct {
        const char* hall;
        const char* message;
    } refused[] = {
        {"07", "מספר השולחן באולם כבר תפוס על ידי שולחן אחר"},
        {"0", "מספר השולחן באולם כבר תפוס על ידי שולחן אחר"}, // the unseated guest has 0
        {"3.5", "מספר שולחן לא חוקי"},
        {"abc", "מספר שולחן לא חוקי"},
        {"40000", "מספר שולחן לא חוקי"},
        {"-2", "מספר שולחן לא חוקי"},
    };
    for (const auto& r : refused) {
        typeHall(r.hall);
        click("cmdUpdate");
        EXPECT_EQ(prompt.takeTexts(), QStringList{r.message}) << r.hall;
        EXPECT_EQ(seatingText(), before) << r.hall;
        EXPECT_EQ(panel(), (QStringList{"b", "c"})) << r.hall;
    }
    typeHall("8");
    // The hall number belongs to the table, so it is written to both of its families.
    click("cmdUpdate");
    EXPECT_EQ(seatingText(), "a=2/7 b=4/8 c=4/8 u=0");
    // The same number again on its own table is accepted; an empty box clears it.
    click("cmdUpdate");
    EXPECT_EQ(hallOf("b"), 8);
    typeHall("");
    // An empty box stores no hall number and is accepted, while a typed "0" was refused above as
    // taken.
    click("cmdUpdate");
    EXPECT_EQ(seatingText(), "a=2/7 b=4 c=4 u=0");
}

TEST_F(SeatingTest, ShowByNumberNextFreeAndNavigation)
{
    guest("a", 1, 1, {}, 1);
    guest("b", 1, 1, {}, 2);
    guest("c", 1, 1, {}, 5);
    guest("d", 1, 1, {}, 5);
    guest("u", 1, 1);
    openSeating();
    // Tables 1, 2 and 5 are in use; the lowest gap is 3, not the 6 after the last.
    click("cmdFree");
    EXPECT_EQ(text("txtTableNumber"), "3");

    const struct {
        const char* number;
        const char* message;
    } shows[] = {
        {"", "יש לציין מספר שולחן"},
        {"0", "מספר שולחן לא חוקי"},
        {"2.5", "מספר שולחן לא חוקי"},
        {"7", "מספר השולחן המקסימלי שסודר הוא 5"},
        {"3", "השולחן הנבחר ריק"},
    };
    // 7 lies beyond the last table, 5, while 3 lies within the range but has nobody, hence two
    // different messages. The case with 3 must stay last, since the check after the loop expects
    // that number still in the box.
    for (const auto& s : shows) {
        type("txtTableNumber", s.number);
        click("cmdTable");
        EXPECT_EQ(prompt.takeTexts(), QStringList{s.message}) << s.number;
        EXPECT_TRUE(panel().isEmpty());
    }
    EXPECT_EQ(text("txtTableNumber"), "3"); // kept for filling
    EXPECT_TRUE(control<QLineEdit>("txtTableNumber")->isEnabled());

    click("cmdMoveLast");
    EXPECT_EQ(text("txtTableNumber"), "5");
    EXPECT_EQ(panel(), (QStringList{"c", "d"}));
    click("cmdMoveNext"); // on the last table: unchanged
    EXPECT_EQ(text("txtTableNumber"), "5");
    // Going back from 5 skips the empty 4 and 3 and lands on 2.
    click("cmdMovePrev"); // tables 4 and 3 are empty
    EXPECT_EQ(text("txtTableNumber"), "2");
    click("cmdMoveFirst");
    EXPECT_EQ(panel(), QStringList{"a"});
    click("cmdMovePrev"); // on table 1: nothing
    EXPECT_EQ(text("txtTableNumber"), "1");
    click("cmdMoveNext");
    EXPECT_EQ(panel(), QStringList{"b"});

    // Emptying table 2 moves on to the next table that has guests.
    prompt.answer(ui::Answer::Yes);
    // b is the only guest of table 2. With it gone the screen goes on to 5, as 3 and 4 are empty,
    // and 2 becomes the lowest free number.
    drive::clickOn(control<QLineEdit>("txtTable(0)"));
    prompt.takeTexts();
    EXPECT_EQ(text("txtTableNumber"), "5");
    click("cmdFree");
    EXPECT_EQ(text("txtTableNumber"), "2");
}

TEST_F(SeatingTest, LoadUnseatsFamiliesThatStoppedComing)
{
    guest("came", 1, 2, {}, 2, 5);
    guest("stopped", 1, 0, {}, 2, 5);
    guest("empty", 1, {}, {}, 3, 6);
    openSeating();
    // The load alone has written this, before any click. A Final of 0 and an empty one both
    // unseat, and the hall number goes along with the table, so no "/5" or "/6" is left.
    EXPECT_EQ(seatingText(), "came=2/5 empty=0 stopped=0");
    type("txtTableNumber", "2");
    click("cmdTable");
    EXPECT_EQ(panel(), QStringList{"came"});
}

TEST_F(SeatingTest, ClearOfTheWholeArrangementAsksFirst)
{
    guest("a", 1, 2, {}, 1, 3);
    guest("b", 2, 2, {}, 2);
    openSeating();
    prompt.answer(ui::Answer::No);
    click("cmdDelete");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"למחוק את כל הסידור הנוכחי"});
    // After No, even the hall number is as before; after Yes below, a loses both its table and its
    // "/3".
    EXPECT_EQ(seatingText(), "a=1/3 b=2");
    prompt.answer(ui::Answer::Yes);
    click("cmdDelete");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"למחוק את כל הסידור הנוכחי"});
    EXPECT_EQ(seatingText(), "a=0 b=0");
    // b belongs to the second group, so it is back in the second picker, whose index is 1.
    EXPECT_EQ(pickerOf("b").first, 1);
}

TEST_F(SeatingTest, AFailingProposalIsShownUnderTheScreensCaptionAndNotAsDone)
{
    guest("a", 1, 2, {}, 1);
    guest("b", 2, 2);
    openSeating();
    // The trigger is set after the screen has loaded, so that the failure falls within the
    // proposal and not in opening the screen.
    failUpdatesOf("b");
    prompt.answer(ui::Answer::Yes);
    click("cmdOrder");
    const auto shown = prompt.take();
    // Exactly two boxes, the question and the error: a third one reporting success would fail
    // here.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "למחוק את כל הסידור הנוכחי");
    EXPECT_TRUE(shown[1].text.contains("disk I/O error")) << shown[1].text.toStdString();
    EXPECT_EQ(shown[1].title, kCaption);
    EXPECT_EQ(shown[1].icon, ui::Icon::Warning);
}

TEST_F(SeatingTest, FailedOrStaleSavesWriteNothing)
{
    guest("a", 1, 2, {}, 1);
    guest("b", 1, 2, {}, 1);
    guest("c", 1, 2);
    openSeating();
    type("txtTableNumber", "1");
    click("cmdTable");

    // One of the writes fails: the table stays as it was.
    failUpdatesOf("b");
    typeHall("4");
    // The save covers a and b, and the write for b fails. a must not keep hall number 4 either, so
    // the table is stored as a whole or not at all.
    click("cmdUpdate");
    const auto shown = prompt.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("disk I/O error"));
    EXPECT_EQ(shown[0].title, kCaption);
    EXPECT_EQ(seatingText(), "a=1 b=1 c=0");
    // The trigger has to go first, since it would also refuse the rename of b below.
    direct().Execute("DROP TRIGGER fail_update");

    // A family renamed meanwhile: nothing is written and the user is told.
    direct().Execute("UPDATE Guests SET Name = 'b2' WHERE Name = 'b'");
    // The panel still lists b by its old name. Storing c saves the whole table, finds no such
    // guest and gives up, so c stays unseated too.
    pick("c");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"האורח b אינו נמצא ברשימת האורחים המגיעים"});
    EXPECT_EQ(seatingText(), "a=1 b2=1 c=0");
}

TEST_F(SeatingTest, HelpAndBothExitsWriteTheBackup)
{
    guest("a", 1, 2, {}, 1);
    openSeating();
    click("cmdHelp");
    const auto help = prompt.take();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].icon, ui::Icon::Information);
    EXPECT_TRUE(help[0].text.startsWith("ברשימות האורחים המסודרות לפי קבוצות"));
    EXPECT_TRUE(help[0].text.endsWith(".'לחץ על מקש 'עזרה בסידור השולחנות"));

    bool helpShown = false;
    // Takes the place of the help dialog, so the test sees that it was asked for without a window
    // opening.
    shell::registerDialog("frmHelpTables", [&](QWidget*) { helpShown = true; });
    click("cmdInstructions");
    EXPECT_TRUE(helpShown);

    // "הצג סידור" unloads with the backup copy and opens the overview.
    auto* main = frmVazaroz::instance();
    // Kept for comparison: after the exit the planner must be on another connection.
    const auto oldConnection = main->planner().sharedConnection();
    click("cmdShow");
    // The closed screen is deleted through a deferred event, which has to be delivered before the
    // next screen is examined.
    flush();
    ASSERT_NE(overview(), nullptr);
    EXPECT_NE(main->planner().sharedConnection(), oldConnection);
    db::Connection backup;
    backup.OpenFile(dataFile("Vazaroz2.mdb"));
    EXPECT_EQ(seatingText(backup), "a=1");
    // Closed before the second exit writes the same file again.
    backup.Close();

    // Back to the seating screen, then to the main screen: a fresh copy again.
    click("cmdReturn");
    flush();
    ASSERT_NE(seating(), nullptr);
    // Another table number tells the second copy from the first: a backup left over from the
    // earlier exit would still read a=1.
    direct().Execute("UPDATE Guests SET \"Table\" = 4");
    QFile agreed(dataFile("agree.txt")); // the main screen, shown again, asks nothing
    ASSERT_TRUE(agreed.open(QIODevice::WriteOnly));
    agreed.write("agree");
    agreed.close();
    main->bFirst = false;
    click("cmdReturn");
    flush();
    EXPECT_EQ(shell::currentScreen(), nullptr);
    backup.OpenFile(dataFile("Vazaroz2.mdb"));
    EXPECT_EQ(seatingText(backup), "a=4");
}

TEST_F(SeatingTest, ACursorThatFailedToOpenAtLoadIsOpenedAgainByTheNextHandler)
{
    guest("a", 1, 2, {}, 2);
    guest("b", 1, 2);
    // The main window is opened while the table still exists; openSeating() would otherwise open
    // it after the rename, and its start would run without Guests.
    openMain();
    direct().Execute("ALTER TABLE Guests RENAME TO GuestsAway");
    openSeating();
    const auto shown = prompt.take();
    // The number of boxes is left open, but one is needed before shown[0] can be read.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].title, kCaption);
    EXPECT_EQ(shown[0].icon, ui::Icon::Warning);
    direct().Execute("ALTER TABLE GuestsAway RENAME TO Guests");

    type("txtTableNumber", "2");
    // Nothing has told the screen that the table is back; this click has to open its cursor anew
    // by itself.
    click("cmdTable");
    EXPECT_EQ(panel(), QStringList{"a"});
    click("cmdClear");
    type("txtTableNumber", "2");
    // pick() finds a guest just among the pickers' items, so they are filled again after the
    // failed load. The pick then joins b to a, whose table was typed but not shown.
    seating()->UpdateComboBox();
    pick("b");
    EXPECT_EQ(seatingText(), "a=2 b=2");
}

namespace {
// Every picker's items (text and stored name) and its shown text.
QStringList pickerState(QWidget* screen)
{
    // Gives one text per picker, with its index, shown text, items and current item, so a wrong
    // order or selection shows up as well as a missing guest.
    QStringList out;
    for (int k = 0; k < 28; ++k) {
        // Searched on the screen passed in, not through control(), which looks at the shell's
        // current screen and would miss the fresh one.
        auto* c = screen->findChild<QComboBox*>(QString("Combo1(%1)").arg(k));
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i) + "|" + c->itemData(i).toString();
        out << QString::number(k) + ": " + c->currentText() + " [" + items.join(", ") + "] " + QString::number(c->currentIndex());
    }
    return out;
}
} // namespace

TEST_F(SeatingTest, PickersAfterEachChangeAreThoseAFreshScreenFills)
{
    for (const char* name : {"אבי", "בני", "גיל", "דנה", "הדס"})
        guest(name, 1, 2);
    guest("ורד", 2, 1, 1);
    guest("זיו", 3, 3);
    openSeating();
    auto fresh = [&] {
        // Built outside the shell, so the screen under test stays the current one. It fills its
        // pickers from the database as it stands now and is destroyed when the lambda returns.
        frmTables2 other(frmVazaroz::instance()->planner());
        other.Form_Load();
        return pickerState(&other);
    };
    // The screen changes its pickers step by step, while the fresh one fills them from nothing;
    // any difference is a mistake in a step. The text names the step that led to it.
    auto check = [&](const char* after) { EXPECT_EQ(pickerState(seating()), fresh()) << after; };
    check("load");
    click("cmdFree");
    pick("גיל"); // one taken from the middle
    check("a pick");
    pick("אבי"); // the first
    pick("ורד");  // the only one of its group
    check("more picks");
    prompt.answer(ui::Answer::Yes);
    // The panel follows the order in which the rows were added, not the order of picking, so this
    // guest stands in box 1 although it was picked first.
    QTest::mouseClick(control<QLineEdit>("txtTable(1)"), Qt::LeftButton); // גיל goes back in its place
    EXPECT_EQ(prompt.takeTexts(), QStringList{"למחוק את גיל"});
    check("a family put back");
    // Another writer changes several families at once: the pickers follow on the next save.
    direct().Execute("UPDATE Guests SET Final = 4 WHERE Name IN ('בני', 'דנה')");
    // The new Final alters the count shown for two families, and the new index moves a third to
    // another group.
    direct().Execute("UPDATE Guests SET \"Index\" = 3 WHERE Name = 'הדס'");
    // The screen learns of those changes with this save, so the check has to come after it.
    pick("זיו");
    check("changes by another writer");
}
