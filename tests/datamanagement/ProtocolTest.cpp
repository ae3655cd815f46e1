/*
 * Drives the import screen through its own buttons: opening a source, moving through its records,
 * adding one, copying them all, skipping those already imported, and leaving. The usual path is to
 * fill the fake sources, open the screen, type the mappings, open the file, drop the messages of
 * the open, then click and compare. Messages, boxes, row number and database are weighed against
 * each other, because a step can stop halfway and keep part of its effect. Taking the prompt's
 * texts also empties them, so each comparison covers what was shown since the last one.
 */
#include "ImportFixture.h"

#include "common/db/DatabaseCopy.h"
#include "support/Accessible.h"

#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

using copysource::Kind;

namespace {
// Comes after a column message from the load that goes with the open, but before the reminder to
// fill in the mappings, so its place in an expected list matters.
const QString kReady = "הקובץ מוכן להעברת הנתונים";
const QString kEnd = "סוף הקובץ";
} // namespace

TEST_F(ImportTest, LoadsWithNoKindAndOnlyTheKindsAndTheHelpUsable)
{
    openCopy();
    EXPECT_EQ(screen->windowTitle(), "טופס יבוא נתונים מטבלאות מוכנות");
    EXPECT_FALSE(screen->cmdFile->isEnabled());
    EXPECT_FALSE(screen->cmdOpen->isEnabled());
    EXPECT_FALSE(recordButtonsEnabled());
    EXPECT_FALSE(screen->chosenKind());
    EXPECT_FALSE(screen->Prog1->isVisible());
    EXPECT_FALSE(screen->txtTable->isVisible());
    EXPECT_EQ(screen->txtNumber->count(), 6);
    EXPECT_EQ(screen->txtFinal->itemText(0), "0");
    // Access maps by field name, Excel by column letter and Word by column number. The heading
    // over the mapping boxes follows the kind, and the table box shows for Access alone.
    drive::choose(screen->optAccess);
    EXPECT_TRUE(screen->txtTable->isVisible());
    EXPECT_EQ(screen->lblFields->text(), "שמות השדות בקובץ");
    drive::choose(screen->optExcel);
    EXPECT_FALSE(screen->txtTable->isVisible());
    EXPECT_EQ(screen->lblFields->text(), "אותיות העמודות בקובץ");
    drive::choose(screen->optWord);
    EXPECT_EQ(screen->lblFields->text(), "מספרי העמודות בקובץ");
    EXPECT_TRUE(screen->cmdFile->isEnabled());
}

// Hebrew values stand at the right of their boxes, as the screen reads right to left.
TEST_F(ImportTest, ValuesStandAtTheRightOfTheirBoxes)
{
    openCopy();
    // The columns that hold ink, drawn as the screen draws the box.
    auto inkSpan = [](QWidget* box) {
        const QImage image = box->grab().toImage();
        // A box without ink keeps these starting values. The left edge would then equal the width
        // and pass the half-way test, so the caller first asserts that right is not negative.
        int left = image.width(), right = -1;
        // Three pixels along each edge are left out so that the frame is not taken for text, and a
        // grey under 100 of 255 counts as ink.
        for (int x = 3; x < image.width() - 3; ++x)
            for (int y = 3; y < image.height() - 3; ++y)
                if (qGray(image.pixel(x, y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left, right};
    };
    drive::type(screen->txtFName, "שם");
    drive::type(screen->txtName, "כהן");
    drive::type(screen->txtFirst, "משפחה");
    // The group is a combo box, whose arrow would count as ink, so its line edit is drawn instead.
    for (QWidget* box : std::initializer_list<QWidget*>{screen->txtFName, screen->txtName, screen->txtFirst->lineEdit()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->clearFocus(); // no cursor in the picture
        const auto [left, right] = inkSpan(box);
        ASSERT_GE(right, 0);
        // Even the leftmost ink has to lie in the right half: in a box 200 wide, beyond 100. The
        // three words are short enough to fit there.
        EXPECT_GT(left, box->width() / 2);
    }
}

// A screen reader's toggle of a kind does what a click does.
TEST_F(ImportTest, TheKindsActTheSameWhenAScreenReaderTogglesThem)
{
    openCopy();
    const struct {
        QRadioButton* option;
        const char* heading;
        bool table;
    } cases[] = {
        {screen->optExcel, "אותיות העמודות בקובץ", false},
        {screen->optAccess, "שמות השדות בקובץ", true},
        {screen->optWord, "מספרי העמודות בקובץ", false},
    };
    // One screen serves all the cases in turn, so the table box has to appear for Access and go
    // away again for Word.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option->objectName().toStdString());
        ASSERT_TRUE(drive::accessibleToggle(c.option));
        EXPECT_TRUE(c.option->isChecked());
        EXPECT_TRUE(screen->cmdFile->isEnabled());
        EXPECT_EQ(screen->lblFields->text(), c.heading);
        EXPECT_EQ(screen->txtTable->isVisible(), c.table);
        EXPECT_EQ(screen->lblTable->isVisible(), c.table);
    }
}

// The kinds after an open and after the clear; the clear keeps the source and the buttons.
TEST_F(ImportTest, KindsAfterAnOpenAndAfterTheClear)
{
    families(Kind::Access, {"כהן", "לוי"});
    openCopy();
    // The mappings are typed before the open, because the open loads the first record through
    // them; that is why no reminder follows the ready message.
    mapAll();
    chooseAndOpen(Kind::Access);
    EXPECT_EQ(prompt.takeTexts(), QStringList{kReady});
    EXPECT_EQ(screen->txtName->text(), "כהן");
    EXPECT_TRUE(recordButtonsEnabled());
    EXPECT_FALSE(screen->optExcel->isEnabled());
    EXPECT_FALSE(screen->optWord->isEnabled());
    EXPECT_TRUE(screen->optAccess->isEnabled());

    // The clear empties the boxes and unlocks the other kinds, but the chosen kind, the row number
    // and the open source stay. The next step below therefore lands on record 2 and not on record
    // 1.
    drive::click(screen->cmdClear);
    EXPECT_TRUE(screen->optExcel->isEnabled());
    EXPECT_TRUE(screen->optWord->isEnabled());
    EXPECT_TRUE(screen->optAccess->isChecked());
    EXPECT_TRUE(recordButtonsEnabled());
    EXPECT_EQ(screen->txtName->text(), "");
    EXPECT_EQ(screen->txtFName->text(), "");
    EXPECT_EQ(screen->txtFile->text(), "");

    // The Access source is still open: mapped again, next goes on from the record shown.
    mapAll();
    drive::click(screen->cmdNext);
    EXPECT_EQ(screen->txtName->text(), "לוי");

    // Another kind chosen with no open of it: a load gives its column message, any other
    // step says that no file of the kind is open; nothing is added.
    drive::choose(screen->optWord);
    // For Word the first button goes straight to loading, and a load that finds no value gives the
    // column message.
    drive::click(screen->cmdFirst);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"מספר העמודה שהוכנס לא נמצא בקובץ"});
    drive::click(screen->cmdNext);
    EXPECT_EQ(prompt.takeTexts(), QStringList{copysource::noSourceText()});
    // The skip loads the record shown and then tries to step on, so it gives both messages, in
    // that order.
    drive::click(screen->cmdGoNextToCopy);
    EXPECT_EQ(prompt.takeTexts(), (QStringList{"מספר העמודה שהוכנס לא נמצא בקובץ", copysource::noSourceText()}));
    drive::click(screen->cmdCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{copysource::noSourceText()});
    EXPECT_TRUE(guestNames().isEmpty());
    EXPECT_FALSE(screen->Prog1->isVisible());
}

TEST_F(ImportTest, OpenWithAnEmptyNameMappingRemindsAndRefusesTheMoves)
{
    families(Kind::Excel, {"כהן"});
    openCopy();
    chooseAndOpen(Kind::Excel);
    // The open itself succeeds without a name mapping; the reminder comes after the ready message
    // and speaks of column letters, as the kind is Excel.
    EXPECT_EQ(prompt.takeTexts(), (QStringList{kReady, "מלא את אותיות העמודות בקובץ"}));
    for (QPushButton* b : {screen->cmdFirst, screen->cmdNext, screen->cmdGoNextToCopy}) {
        drive::click(b);
        EXPECT_EQ(prompt.takeTexts(), QStringList{"מלא את אותיות העמודות בקובץ"});
    }
    // The refused moves leave the row number where the open put it.
    EXPECT_EQ(screen->currentRow(Kind::Excel), 1);
}

TEST_F(ImportTest, AccessOpenNeedsATableAndAFailedOpenLeavesNoSource)
{
    families(Kind::Access, {"כהן"});
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Access, "");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"הכנס את שם הטבלה"});
    // The missing table name is noticed before the reader is asked, so no open was counted.
    EXPECT_EQ(sources[Kind::Access].opens, 0);
    EXPECT_FALSE(recordButtonsEnabled());
    // The other kinds are locked already, although this open was refused.
    EXPECT_FALSE(screen->optExcel->isEnabled());

    drive::type(screen->txtTable, "Guests");
    drive::click(screen->cmdOpen);
    EXPECT_EQ(prompt.takeTexts(), QStringList{kReady});
    EXPECT_TRUE(recordButtonsEnabled());

    // A table the file lacks: its message; the buttons keep their state, no source is open.
    sources[Kind::Access].openFailure = "שם הטבלה שנרשם לא מתאים לשם הטבלה בקובץ";
    // The second open fails after a first one that worked. Access does not keep its earlier source
    // then, while the record buttons stay enabled, so each step below has to report the missing
    // source itself.
    drive::click(screen->cmdOpen);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"שם הטבלה שנרשם לא מתאים לשם הטבלה בקובץ"});
    EXPECT_TRUE(recordButtonsEnabled());
    drive::click(screen->cmdNext);
    EXPECT_EQ(prompt.takeTexts(), QStringList{copysource::noSourceText()});
    // For Access the first button tests for an empty source before it loads, so it meets the
    // missing source there and does not give the column message.
    drive::click(screen->cmdFirst);
    EXPECT_EQ(prompt.takeTexts(), QStringList{copysource::noSourceText()});
    drive::click(screen->cmdAdd);
    EXPECT_EQ(prompt.takeTexts(), QStringList{copysource::noSourceText()});
    // The record shown was still valid, so the add wrote it before the next step failed.
    EXPECT_EQ(guestNames(), QStringList{"כהן"});
}

// A Word document or Excel workbook that fails to open leaves the one opened before in use.
TEST_F(ImportTest, AFailedSecondOpenOfWordOrExcelKeepsTheSourceOpenedBefore)
{
    for (Kind k : {Kind::Word, Kind::Excel}) {
        SCOPED_TRACE(int(k));
        families(k, {"א", "ב", "ג"});
        openCopy();
        mapAll();
        chooseAndOpen(k);
        EXPECT_EQ(prompt.takeTexts(), QStringList{kReady});
        drive::click(screen->cmdNext);
        EXPECT_EQ(screen->txtName->text(), "ב");

        // Set after the first open has succeeded, so it is the second open that fails. The row
        // number and the record shown have to survive it: the next step goes from row 2 to row 3.
        sources[k].openFailure = "הקובץ פגום";
        drive::click(screen->cmdOpen);
        EXPECT_EQ(prompt.takeTexts(), QStringList{"הקובץ פגום"});
        EXPECT_TRUE(recordButtonsEnabled());
        EXPECT_EQ(screen->txtName->text(), "ב");
        drive::click(screen->cmdNext);
        EXPECT_TRUE(prompt.takeTexts().isEmpty());
        EXPECT_EQ(screen->txtName->text(), "ג");
        drive::click(screen->cmdFirst);
        EXPECT_EQ(screen->txtName->text(), "א");
        // The add writes the record shown and then moves on, so the boxes show row 2 afterwards.
        drive::click(screen->cmdAdd);
        EXPECT_TRUE(prompt.takeTexts().isEmpty());
        EXPECT_EQ(guestNames(), QStringList{"א"});
        EXPECT_EQ(screen->txtName->text(), "ב");
        shell::unloadScreen(screen);
        // The second pass adds the same name again, which would be refused as a duplicate if the
        // first pass's guest were still there.
        direct().Execute("DELETE FROM Guests");
    }
}

TEST_F(ImportTest, NextAtTheEndEndsAnAccessSourceButOnlyReportsItForWordAndExcel)
{
    for (Kind k : {Kind::Access, Kind::Word, Kind::Excel})
        families(k, {"א", "ב"});
    for (Kind k : {Kind::Access, Kind::Word}) {
        SCOPED_TRACE(int(k));
        openCopy();
        mapAll();
        chooseAndOpen(k);
        EXPECT_EQ(prompt.takeTexts(), QStringList{kReady});
        drive::click(screen->cmdNext);
        EXPECT_EQ(screen->txtName->text(), "ב");
        drive::click(screen->cmdNext);
        EXPECT_EQ(prompt.takeTexts(), QStringList{kEnd});
        EXPECT_EQ(screen->txtName->text(), "ב");
        // The end closes an Access source and disables its record buttons; Word reports the end
        // and stays usable.
        EXPECT_EQ(recordButtonsEnabled(), k != Kind::Access);
        if (k == Kind::Word) {
            // The row number runs past the data while the boxes keep the last record: with two
            // rows it is 3 after the end is reported, and 4 after the step that follows the add.
            EXPECT_EQ(screen->currentRow(k), 3);
            // The add still writes the row shown; the next after it says the end again.
            drive::click(screen->cmdAdd);
            EXPECT_EQ(prompt.takeTexts(), QStringList{kEnd});
            EXPECT_EQ(screen->currentRow(k), 4);
            EXPECT_EQ(guestNames(), QStringList{"ב"});
            // First goes back to row 1 with no emptiness test.
            drive::click(screen->cmdFirst);
            EXPECT_EQ(screen->txtName->text(), "א");
            EXPECT_EQ(screen->currentRow(k), 1);
        }
        shell::unloadScreen(screen);
    }
}

TEST_F(ImportTest, AnEmptyAccessTableIsReportedByFirstAndEnds)
{
    sources[Kind::Access].columns = {"name", "first", "second", "number"};
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Access);
    // The open tries to load record 1, which does not exist, so the column message comes first;
    // the open still counts as done and the ready message follows.
    EXPECT_EQ(prompt.takeTexts(), (QStringList{"שם העמודה שהוכנס לא נמצא בקובץ", kReady}));
    drive::click(screen->cmdFirst);
    // The emptiness test comes before the load, so there is no second column message. An empty
    // table is treated like the end of the file: the buttons go off.
    EXPECT_EQ(prompt.takeTexts(), QStringList{"הקובץ ריק"});
    EXPECT_FALSE(recordButtonsEnabled());
}

TEST_F(ImportTest, ADuplicateIsRefusedAndKeepsItsNewGroup)
{
    addGroup(1, "משפחה", "קרובים");
    addGuest("כהן", 1, "משפחה", "קרובים", 2);
    // The name is a guest already, but its group in the source is a new one, which makes the order
    // of the add's steps visible.
    families(Kind::Access, {"כהן"}, "עבודה", "חדשים");
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Access);
    prompt.takeTexts();
    drive::click(screen->cmdAdd);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"השם הזה כבר רשום"});
    EXPECT_EQ(count("SELECT count(*) FROM Guests"), 1);
    // The group is entered before the name is tested, so the refusal leaves it in the table, with
    // index 2 after the existing 1.
    EXPECT_EQ(count("SELECT \"Index\" FROM Types WHERE first = 'עבודה' AND second = 'חדשים'"), 2);
    EXPECT_EQ(screen->txtIndex->text(), "2");
    // The new group is in the primary list at once.
    EXPECT_GE(screen->txtFirst->findText("עבודה"), 0);
    EXPECT_EQ(screen->txtName->text(), "כהן");
    // The shared cursor stands on that guest.
    EXPECT_EQ(frmVazaroz::instance()->rs().text("Name"), "כהן");
}

TEST_F(ImportTest, AddWritesTheRowAndNoMessageConfirmsIt)
{
    families(Kind::Word, {"כהן", "לוי"});
    // Cell 4 is the zip, after name, first, second and number.
    sources[Kind::Word].rows[0][4] = "1234567"; // cut to the zip box's five characters
    openCopy();
    mapAll();
    // Typed before the open, since the load that goes with the open fills the zip box.
    drive::type(screen->txtFZip, "zip");
    chooseAndOpen(Kind::Word);
    prompt.takeTexts();
    EXPECT_EQ(screen->txtZip->text(), "12345");
    // The address has no mapping. Finding it in the row below shows that the add writes what the
    // boxes hold and not the cells of the source.
    drive::type(screen->txtAddress, "הרצל 1");
    drive::click(screen->cmdAdd);
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    const QVariantMap r = guestRow("כהן");
    EXPECT_EQ(r.value("First").toString(), "משפחה");
    // The group did not exist; the add made it, and as the first in an empty table it got index 1.
    EXPECT_EQ(r.value("Index").toDouble(), 1);
    EXPECT_EQ(r.value("Zip").toString(), "12345");
    EXPECT_EQ(r.value("Address").toString(), "הרצל 1");
    EXPECT_EQ(r.value("Table").toDouble(), 0);
    EXPECT_TRUE(r.value("Estimated").isNull());
    // The add has already moved on to the second record.
    EXPECT_EQ(screen->txtName->text(), "לוי");
    // The group is there and the reopen left the shared cursor on its first row.
    EXPECT_EQ(count("SELECT count(*) FROM Types"), 1);
    EXPECT_EQ(frmVazaroz::instance()->rs().text("Name"), "כהן");
}

TEST_F(ImportTest, TheTwentyNinthGroupStopsACopyAfterTheRowsBeforeIt)
{
    // Fills the 28 places there are for groups, so the next new one is refused.
    for (int i = 1; i <= 28; ++i)
        addGroup(i, QString("g%1").arg(i), "s");
    FakeSource& s = sources[Kind::Excel];
    s.columns = {"name", "first", "second", "number"};
    // Row 3 asks for a new group and row 4 for an existing one. That row 4 is not imported either
    // shows that the copy stops at the refusal and does not pass over it.
    s.rows = {row("א", "g1", "s", "1"), row("ב", "g2", "s", "1"), row("ג", "חדשה", "s", "1"), row("ד", "g3", "s", "1")};
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Excel);
    prompt.takeTexts();
    watchProgress();
    drive::click(screen->cmdCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"אין אפשרות להוסיף קבוצות נוספות"});
    EXPECT_EQ(guestNames(), (QStringList{"א", "ב"}));
    EXPECT_EQ(screen->txtName->text(), "ג");
    EXPECT_EQ(screen->currentRow(Kind::Excel), 3);
    EXPECT_TRUE(recordButtonsEnabled());
    EXPECT_FALSE(screen->Prog1->isVisible());
    EXPECT_EQ(screen->Prog1->value(), 1);
    // The bar moved 1, 2, 3 while shown, and rests at 1 hidden.
    EXPECT_EQ(progress, (QList<int>{2, 3, -1}));
}

// A long copy-all keeps the window alive: between records the bar moves on, the screen
// repaints and timers run, while the copy takes its course.
TEST_F(ImportTest, ACopyAllRepaintsAndMovesTheBarAsItRuns)
{
    QStringList names;
    // Enough records for the copy to give the event loop many turns; the lower limits below are
    // set well under 40.
    for (int i = 1; i <= 40; ++i)
        names << QString("משפחה %1").arg(i);
    families(Kind::Excel, names);
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Excel);
    prompt.takeTexts();

    struct PaintCount : QObject {
        int paints = 0;
        // Returns false so that the bar still gets the event and paints itself; the filter merely
        // counts.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && static_cast<QWidget*>(o)->isVisible())
                ++paints;
            return false;
        }
    } painted;
    screen->Prog1->installEventFilter(&painted);
    QList<int> seen; // the bar's value at each timer tick during the copy
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (screen->Prog1->isVisible())
            seen << screen->Prog1->value();
    });
    // A timer of interval 0 fires whenever the event loop gets a turn. The click returns when the
    // copy is over, so each tick noted here was let in by the copy itself.
    tick.start(0);
    drive::click(screen->cmdCopy);
    tick.stop();

    EXPECT_EQ(prompt.takeTexts(), QStringList{kEnd});
    EXPECT_EQ(guestNames().size(), 40);
    ASSERT_GE(seen.size(), 10);
    // The bar may show the same value at two ticks but must never go back during the copy.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The ticks have to be spread over the run: a bar that was seen only near the start or the end
    // would not span 30 steps.
    EXPECT_GE(seen.last() - seen.first(), 30);
    EXPECT_GE(painted.paints, 10);
    EXPECT_FALSE(screen->Prog1->isVisible());
}

TEST_F(ImportTest, CopyAllFromTheLastRecordAddsItAndEnds)
{
    for (Kind k : {Kind::Access, Kind::Word}) {
        SCOPED_TRACE(int(k));
        // Both passes write to the same table of guests. The kind's number in the names keeps the
        // second pass from meeting the first one's guest as a duplicate.
        families(k, {QString("א%1").arg(int(k)), QString("ב%1").arg(int(k))});
        openCopy();
        mapAll();
        chooseAndOpen(k);
        prompt.takeTexts();
        // Moves to the last record, so the copy starts from the record shown and the one before it
        // is left out.
        drive::click(screen->cmdNext);
        drive::click(screen->cmdCopy);
        EXPECT_EQ(prompt.takeTexts(), QStringList{kEnd});
        EXPECT_TRUE(guestNames().contains(QString("ב%1").arg(int(k))));
        EXPECT_FALSE(guestNames().contains(QString("א%1").arg(int(k))));
        // Reaching the end in a copy disables the buttons for Word as well, unlike a next step at
        // the end.
        EXPECT_FALSE(recordButtonsEnabled());
        EXPECT_FALSE(screen->Prog1->isVisible());
        shell::unloadScreen(screen);
    }
}

TEST_F(ImportTest, CopyAllStartedOnAGuestAddsNothing)
{
    addGroup(1, "משפחה", "קרובים");
    addGuest("א", 1, "משפחה", "קרובים", 2);
    families(Kind::Word, {"א", "ב"});
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Word);
    prompt.takeTexts();
    // The copy begins by adding the record shown. That name is a guest, so the copy stops there
    // and never reaches the second row.
    drive::click(screen->cmdCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"השם הזה כבר רשום"});
    EXPECT_EQ(guestNames(), QStringList{"א"});
    // The skip first moves past it; then copy-all takes the rest.
    drive::click(screen->cmdGoNextToCopy);
    EXPECT_EQ(screen->txtName->text(), "ב");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    drive::click(screen->cmdCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{kEnd});
    EXPECT_EQ(guestNames(), (QStringList{"א", "ב"}));
}

TEST_F(ImportTest, ANameLoadedWithAnApostropheIsEmptiedAndStopsTheCopy)
{
    families(Kind::Excel, {"כהן", "ד'אור", "לוי"});
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Excel);
    prompt.takeTexts();
    drive::click(screen->cmdCopy);
    // The load of row 2 sets off the apostrophe guard, which empties the name and gives the first
    // message. The copy then tries to add a record without a name and stops at the second message,
    // so row 3 is not read.
    EXPECT_EQ(prompt.takeTexts(), (QStringList{"מקש לא חוקי", ".חובה להכניס שם"}));
    EXPECT_EQ(guestNames(), QStringList{"כהן"});
    EXPECT_EQ(screen->txtName->text(), "");
    EXPECT_EQ(screen->currentRow(Kind::Excel), 2);
}

// The guard tests the text itself: typed, pasted, loaded; a Latin w is no apostrophe.
TEST_F(ImportTest, TheApostropheGuardTestsTheTextOfTheThreeBoxes)
{
    openCopy();
    drive::type(screen->txtName, "wow");
    EXPECT_EQ(screen->txtName->text(), "wow");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    for (QWidget* box : std::initializer_list<QWidget*>{screen->txtName, screen->txtFirst, screen->txtSecond}) {
        drive::type(box, "ab'c");
        EXPECT_EQ(prompt.takeTexts(), QStringList{"מקש לא חוקי"}) << box->objectName().toStdString();
        drive::paste(box, "x'y");
        EXPECT_EQ(prompt.takeTexts(), QStringList{"מקש לא חוקי"});
    }
    // The guard drops the whole text and not just the apostrophe, so all three boxes end empty.
    EXPECT_EQ(screen->txtName->text(), "");
    EXPECT_EQ(screen->txtFirst->currentText(), "");
    EXPECT_EQ(screen->txtSecond->currentText(), "");
    // The other boxes have no guard.
    drive::type(screen->txtAddress, "רח' הרצל");
    EXPECT_EQ(screen->txtAddress->text(), "רח' הרצל");
}

TEST_F(ImportTest, AFailingLoadInsideACopyStopsItWithoutMixingRecords)
{
    FakeSource& s = families(Kind::Word, {"א", "ב", "ג"});
    // The load fills the name before it gets to this cell, so the boxes hold the name of row 2
    // beside the group of row 1. If the copy went on, it would write that mixture as a guest.
    s.rows[1][1] = std::nullopt; // the group cell of row 2 has no text form
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Word);
    prompt.takeTexts();
    drive::click(screen->cmdCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"מספר העמודה שהוכנס לא נמצא בקובץ"});
    EXPECT_EQ(guestNames(), QStringList{"א"});
    // The boxes from the failing one on keep the previous record's values, as a single load does.
    EXPECT_EQ(screen->txtName->text(), "ב");
    EXPECT_EQ(screen->txtFirst->currentText(), "משפחה");
    EXPECT_EQ(screen->currentRow(Kind::Word), 2);
    // A failed load is not the end of the source: the user can correct the mapping or step on.
    EXPECT_TRUE(recordButtonsEnabled());
    EXPECT_FALSE(screen->Prog1->isVisible());
}

TEST_F(ImportTest, SkipMovesPastImportedRecordsToTheEnd)
{
    addGroup(1, "משפחה", "קרובים");
    for (const QString& n : QStringList{"א", "ב", "ג"})
        addGuest(n, 1, "משפחה", "קרובים", 2);
    // The third record is the only one that is no guest, and the last one is a guest again. The
    // first skip therefore stops in the middle and the later one runs off the end.
    families(Kind::Access, {"א", "ב", "ד", "ג"});
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Access);
    prompt.takeTexts();
    watchProgress();
    drive::click(screen->cmdGoNextToCopy);
    EXPECT_EQ(screen->txtName->text(), "ד");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    // Two records are passed, which gives 2 and 3; the reset to 1 comes after the bar is hidden
    // and is noted as -1.
    EXPECT_EQ(progress, (QList<int>{2, 3, -1}));
    // On a record that is no guest the skip stays.
    drive::click(screen->cmdGoNextToCopy);
    EXPECT_EQ(screen->txtName->text(), "ד");
    drive::click(screen->cmdNext);
    EXPECT_EQ(screen->txtName->text(), "ג");
    drive::click(screen->cmdGoNextToCopy);
    EXPECT_EQ(prompt.takeTexts(), QStringList{kEnd});
    // Running off the end closes the Access source just as a next step does.
    EXPECT_FALSE(recordButtonsEnabled());
    EXPECT_FALSE(screen->Prog1->isVisible());
    EXPECT_EQ(screen->Prog1->value(), 1);
    // The skip compares names and writes nothing, so the three guests from the start are all there
    // is.
    EXPECT_TRUE(guestNames().size() == 3);
}

// A skip over one imported record with a wrong mapping: Access loads the record it passes
// and the one it stops on; Word and Excel start again on the new record and load it once more.
TEST_F(ImportTest, ASkipShowsTheColumnMessageOncePerLoad)
{
    addGroup(1, "משפחה", "קרובים");
    addGuest("א", 1, "משפחה", "קרובים", 2);
    const struct {
        Kind kind;
        int messages;
    } cases[] = {{Kind::Access, 2}, {Kind::Word, 3}, {Kind::Excel, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        families(c.kind, {"א", "ב"});
        openCopy();
        mapAll();
        // The source has no such column, so each load gives the column message once and the
        // messages count the loads.
        drive::type(screen->txtFZip, "nozip");
        chooseAndOpen(c.kind);
        // The load at the open gave the message too; it is dropped so that the count starts with
        // the skip.
        prompt.takeTexts();
        drive::click(screen->cmdGoNextToCopy);
        const QString message = FakeReader::realReader(c.kind)->columnMessage();
        EXPECT_EQ(prompt.takeTexts(), QStringList(c.messages, message));
        EXPECT_EQ(screen->txtName->text(), "ב");
        EXPECT_EQ(screen->currentRow(c.kind), 2);
        shell::unloadScreen(screen);
    }
}

TEST_F(ImportTest, SkipWithNoGuestsOnlyReloadsTheRecord)
{
    families(Kind::Word, {"א", "ב"});
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Word);
    prompt.takeTexts();
    // With no guests there is nothing to skip, yet the click loads the current record again, so
    // the text typed here is replaced by the name from the source.
    drive::type(screen->txtName, "תיקון");
    drive::click(screen->cmdGoNextToCopy);
    EXPECT_EQ(screen->txtName->text(), "א");
    EXPECT_EQ(screen->currentRow(Kind::Word), 1);
}

// Row numbers go past 32,767 and the skip is a loop: 40,000 imported rows skipped in one click.
TEST_F(ImportTest, SkipRunsThroughMoreRowsThanASixteenBitNumberHolds)
{
    addGroup(1, "g", "s");
    addGuest("n", 1, "g", "s", 1);
    FakeSource& s = sources[Kind::Excel];
    s.columns = {"name", "first", "second", "number"};
    // All these rows carry the name of the one guest, so each counts as imported. The first new
    // name is in row 40,000 + 1.
    s.rows.assign(40000, row("n", "g", "s", "1"));
    s.rows.push_back(row("new", "g", "s", "1"));
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Excel);
    prompt.takeTexts();
    drive::click(screen->cmdGoNextToCopy);
    EXPECT_EQ(screen->txtName->text(), "new");
    EXPECT_EQ(screen->currentRow(Kind::Excel), 40001);
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
}

TEST_F(ImportTest, AFailedRowWriteLeavesNoRowAndStopsTheCopy)
{
    // The database itself refuses this name, so the failure comes from the insert, after the
    // screen's own tests of the record have passed.
    direct().Execute("CREATE TRIGGER refuse BEFORE INSERT ON Guests WHEN NEW.Name = 'ב' "
                     "BEGIN SELECT RAISE(ABORT, 'the row was refused'); END");
    families(Kind::Word, {"א", "ב", "ג"});
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Word);
    prompt.takeTexts();
    drive::click(screen->cmdCopy);
    const QStringList shown = prompt.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("the row was refused")) << shown[0].toStdString();
    // The row before the failure stays: each record is written for itself, and the stop does not
    // undo the earlier ones.
    EXPECT_EQ(guestNames(), QStringList{"א"});
    EXPECT_EQ(screen->txtName->text(), "ב");
    EXPECT_FALSE(screen->Prog1->isVisible());
    // The shared cursor is usable: the next add goes through.
    drive::click(screen->cmdNext);
    // The add writes the third row and then steps past the end, which gives a message of no
    // interest here.
    drive::click(screen->cmdAdd);
    prompt.takeTexts();
    EXPECT_EQ(guestNames(), (QStringList{"א", "ג"}));
}

TEST_F(ImportTest, LeavingCopiesTheDatabaseToTheBackupSlot)
{
    openCopy();
    // Returning shows the main screen again, which must not stop the test with a question.
    agree();
    addGuest("א", 1, "g", "s", 1);
    drive::click(screen->cmdReturn);
    EXPECT_TRUE(QFile::exists(dataFile("Vazaroz2.mdb")));
    // Reads the copy through a connection of its own, since a file that merely exists would not
    // prove that the guest is in it.
    db::Connection backup;
    backup.OpenFile(dataFile("Vazaroz2.mdb"));
    EXPECT_EQ(backup.ScalarNumber("SELECT count(*) FROM Guests"), 1);
}

TEST_F(ImportTest, AFailedBackupCopyOnLeavingIsPassedOverAndTheDatabaseReopened)
{
    openCopy();
    agree();
    // The hook answers false for the rename alone, so the copy fails at that step and the backup
    // never appears under its name.
    db::setCopyFaultHook([](db::CopyStep s, int) { return s != db::CopyStep::Rename; });
    drive::click(screen->cmdReturn);
    // The hook is set for the whole process, so it is removed before the checks and cannot reach a
    // later test.
    db::setCopyFaultHook({});
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    EXPECT_FALSE(QFile::exists(dataFile("Vazaroz2.mdb")));
    // The database is open again after the failed copy, and the program has not been ended.
    EXPECT_TRUE(frmVazaroz::instance()->planner().isOpen());
    EXPECT_EQ(programEnds, 0);
}

TEST_F(ImportTest, TheGroupListsFillAsTheGuestsScreensDo)
{
    addGroup(1, "משפחה", "קרובים");
    addGroup(2, "משפחה", "רחוקים");
    addGroup(3, "עבודה", "צוות");
    openCopy();
    // Three groups but two different primary names, and each name is listed once.
    EXPECT_EQ(screen->txtFirst->count(), 2);
    drive::type(screen->txtSecond, "נשאר");
    drive::pick(screen->txtFirst, "משפחה");
    // Picking a primary name fills the secondary list with the names of that group alone, here
    // two.
    EXPECT_EQ(screen->txtSecond->count(), 2);
    EXPECT_EQ(screen->txtSecond->currentText(), "נשאר"); // the text stays as it was
    drive::pick(screen->txtSecond, "רחוקים");
    // The index box gets the number of the group that the two names make together.
    EXPECT_EQ(screen->txtIndex->text(), "2");
    // A load sets only the texts: no group is added, the secondary list stays.
    FakeSource& s = families(Kind::Word, {"א"}, "חדשה", "חדשה");
    (void)s;
    mapAll();
    chooseAndOpen(Kind::Word);
    prompt.takeTexts();
    EXPECT_EQ(screen->txtFirst->currentText(), "חדשה");
    // Still the two entries from the earlier pick: a load puts text in the primary box without
    // filling the secondary list anew. The number of groups stays 3, as a group is entered by an
    // add and not by a load.
    EXPECT_EQ(screen->txtSecond->count(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Types"), 3);
}

TEST_F(ImportTest, HelpShowsTheImportHelp)
{
    openCopy();
    // The handler has to be waiting before the click, as the help opens as a modal dialog.
    modal.expect([](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmHelpCopy");
        d->reject();
    });
    drive::click(screen->cmdHelp);
}

// A reopen that cannot open the database at the unload: its description, then the one end
// routine of the program.
TEST_F(ImportTest, AFailedReopenOnLeavingTakesTheEndRoutine)
{
    openCopy();
    agree();
    // The test's own connection is closed first, since some systems refuse to rename a file that
    // is open.
    direct().Close();
    // With the file gone from its place, the reopen on leaving has nothing to open.
    ASSERT_TRUE(QFile::rename(dataFile("Vazaroz.mdb"), dataFile("gone.mdb")));
    drive::click(screen->cmdReturn);
    const QStringList shown = prompt.takeTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown[0].contains("Vazaroz.mdb")) << shown[0].toStdString();
    EXPECT_EQ(frmVazaroz::instance()->planner().state(), app::Planner::State::Failed);
    // The end routine does not run within the click but from the event loop afterwards. Its count
    // and its warning are therefore checked only once the waiting events have been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(programEnds, 1);
    const QStringList routine = prompt.takeTexts(); // the end routine's own warning
    EXPECT_EQ(routine.size(), 1) << routine.join(" | ").toStdString();
}
