/*
 * Takes the guests screen through adding, renaming, updating, deleting and stepping on, and checks
 * after each action that the boxes, the grid, the shared cursor and the database agree. Refusals
 * and database errors are provoked as well, to show which typed values stay and that no guest row
 * changes. The tests seed rows before openGuests, and set the answer to a question before the
 * click that asks it.
 */
#include "GuestsFixture.h"

#include <QCheckBox>

TEST_F(GuestsTest, OpensEmptyAndAddsAFamily)
{
    // The last two values are the count and the final count, which the total below shows as 3 and
    // 2.
    addGuest("לוי", 1, "חתן", "חברים", 3, 2);
    addGroup(1, "חתן", "חברים");
    openGuests();
    EXPECT_EQ(text("lblNumber"), sumText(3, 0, 2, 0));
    // On opening no guest is chosen: the total over all guests is there, but the grid and the
    // group's sum are empty and the buttons that need a guest are off.
    EXPECT_TRUE(gridNames().isEmpty());
    EXPECT_EQ(text("lblSum"), "");
    for (const char* b : {"cmdName", "cmdTransfer", "cmdUpdate", "cmdUpdateAndMove", "cmdDelete"})
        EXPECT_FALSE(control(b)->isEnabled()) << b;

    typeFamily("כהן", "כלה", "דודים", "2.5");
    type("txtAddress", "הרצל 1");
    click("Add");

    const QVariantMap row = guestRow("כהן");
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row["First"], "כלה");
    EXPECT_EQ(row["Second"], "דודים");
    EXPECT_EQ(row["Index"].toDouble(), 2); // the smallest free index
    EXPECT_EQ(row["Number"].toDouble(), 2.5);
    // Counts left empty are stored as null, the table numbers as 0 and the texts as empty text.
    EXPECT_TRUE(row["Estimated"].isNull());
    EXPECT_TRUE(row["Final"].isNull());
    EXPECT_TRUE(row["Notknown"].isNull());
    EXPECT_EQ(row["Sent"].toInt(), 0);
    EXPECT_EQ(row["Table"].toDouble(), 0);
    EXPECT_EQ(row["Table2"].toDouble(), 0);
    EXPECT_EQ(row["Address"], "הרצל 1");
    EXPECT_EQ(row["City"], "");
    EXPECT_EQ(row["Cell Phone"], "");
    EXPECT_EQ(count("select count(*) from Types where first = ? and second = ?", {"כלה", "דודים"}), 1);

    EXPECT_EQ(sharedName(), "כהן");
    EXPECT_EQ(gridNames(), QStringList{"כהן"});
    EXPECT_EQ(screen->DataGrid1->caption(), "כלה : דודים");
    EXPECT_EQ(text("lblSum"), sumText(2, 0, 0, 0)); // 2.5 shown as 2: a half to the even neighbour
    // 3 + 2.5 = 5.5, and a half goes to the even neighbour, here up to 6. The sum is rounded once:
    // rounding 2.5 first would give 5.
    EXPECT_EQ(text("lblNumber"), sumText(6, 0, 2, 0));
    EXPECT_EQ(text("txtIndex"), "2");
    // The added guest is now the shown one, so its group is locked and the update is allowed.
    EXPECT_FALSE(control("txtFirst")->isEnabled());
    EXPECT_TRUE(control("cmdUpdate")->isEnabled());
    // The new primary name has joined the list without reopening the screen.
    EXPECT_EQ(control<QComboBox>("txtFirst")->findText("כלה") >= 0, true);
}

TEST_F(GuestsTest, RefusedDuplicateKeepsItsNewGroupAndChangesNoGuest)
{
    addGuest("כהן", 1, "חתן", "חברים", 3);
    addGroup(1, "חתן", "חברים");
    openGuests();
    typeFamily("כהן", "כלה", "שכנים", "4");
    // The group is found or added before the name is tested, so the pair כלה and שכנים stays in
    // Types although the guest is refused.
    click("Add");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"השם הזה כבר רשום"});
    EXPECT_EQ(count("select count(*) from Guests"), 1);
    EXPECT_EQ(guestRow("כהן")["Number"].toDouble(), 3);
    EXPECT_EQ(count("select count(*) from Types where first = ? and second = ?", {"כלה", "שכנים"}), 1);
    EXPECT_EQ(text("txtName"), "כהן"); // the typed values stay
    EXPECT_EQ(text("txtNumber"), "4");
}

TEST_F(GuestsTest, EntryChecksShowTheirMessageAndWriteNothing)
{
    openGuests();
    type("txtFirst", "כלה");
    // The name is still missing here, and that alone is reported; the second add has a name and
    // fails on the estimate "00".
    click("Add");
    type("txtName", "כהן");
    type("txtSecond", "דודים");
    type("txtNumber", "2");
    type("txtEstimated", "00");
    click("Add");
    EXPECT_EQ(prompt.takeTexts(), (QStringList{".חובה להכניס שם", "מספר משוער לא חוקי"}));
    EXPECT_EQ(count("select count(*) from Guests"), 0);
    // The entry checks come before the group is added, so even the complete pair of the second try
    // leaves nothing in Types.
    EXPECT_EQ(count("select count(*) from Types"), 0);
}

TEST_F(GuestsTest, RenameAndRenameToOwnName)
{
    addGroup(1, "חתן", "חברים");
    addGuest("כהן", 1, "חתן", "חברים", 3);
    addGuest("לוי", 1, "חתן", "חברים", 2);
    openGuests();
    click("cmdMoveFirst");
    EXPECT_EQ(text("txtName"), "כהן");
    // The box holds the guest's own name, which counts as taken like any other.
    click("cmdName");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"השם הזה כבר רשום"});

    type("txtName", "כהנא");
    type("txtCity", "חיפה");
    // A rename writes the other boxes too, so the city typed along with the new name is stored.
    click("cmdName");
    EXPECT_TRUE(guestRow("כהן").isEmpty());
    EXPECT_EQ(guestRow("כהנא")["City"], "חיפה");
    EXPECT_EQ(sharedName(), "כהנא");
    EXPECT_EQ(text("txtName"), "כהנא");
    EXPECT_EQ(gridNames(), (QStringList{"כהנא", "לוי"}));

    // A plain update keeps the stored name and shows it again.
    type("txtName", "אחר");
    click("cmdUpdate");
    EXPECT_EQ(text("txtName"), "כהנא");
    EXPECT_TRUE(guestRow("אחר").isEmpty());

    // Emptying a count stores null and the sums count it as 0.
    type("txtNumber", "5");
    type("txtFinal", "3");
    click("cmdUpdate");
    // An empty box clears the stored 3 instead of leaving it as it was.
    type("txtFinal", "");
    click("cmdUpdate");
    EXPECT_TRUE(guestRow("כהנא")["Final"].isNull());
    EXPECT_EQ(text("txtFinal"), "");
    // 5 for the renamed guest and 2 for לוי; the final count no longer adds anything.
    EXPECT_EQ(text("lblSum"), sumText(7, 0, 0, 0));
}

TEST_F(GuestsTest, DeleteAsksAndShowsWhatRemains)
{
    addGroup(1, "חתן", "חברים");
    addGroup(3, "כלה", "דודים");
    addGuest("אבן", 1, "חתן", "חברים", 1);
    addGuest("כהן", 3, "כלה", "דודים", 2);
    addGuest("לוי", 3, "כלה", "דודים", 4);
    openGuests();
    pick("txtFirst", "כלה");
    pick("txtSecond", "דודים");
    // Row 0 is the first guest of group 3 by name.
    drive::pickRow(screen->DataGrid1, 0);
    EXPECT_EQ(text("txtName"), "כהן");

    prompt.answer(ui::Answer::No);
    click("cmdDelete");
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "?אתה בטוח שאתה רוצה למחוק את כהן");
    EXPECT_EQ(calls[0].icon, ui::Icon::Question);
    EXPECT_EQ(calls[0].title, "טופס עידכון פרטי האורחים");
    // The answer No leaves all three rows.
    EXPECT_EQ(count("select count(*) from Guests"), 3);

    prompt.answer(ui::Answer::Yes);
    click("cmdDelete");
    // Takes the question, so that the last check of this test sees only the messages of its own
    // click.
    prompt.take();
    EXPECT_TRUE(guestRow("כהן").isEmpty());
    EXPECT_EQ(text("txtName"), "לוי"); // the first remaining guest of the same group
    // 1 for אבן and 4 for לוי remain.
    EXPECT_EQ(text("lblNumber"), sumText(5, 0, 0, 0));

    prompt.answer(ui::Answer::Yes);
    click("cmdDelete");
    prompt.take();
    EXPECT_EQ(text("txtName"), "אבן"); // the group is empty: the lowest group's first guest

    prompt.answer(ui::Answer::Yes);
    click("cmdDelete");
    // Deleting the last guest brings two messages, the question and then the notice that the table
    // is empty, and the boxes are cleared.
    EXPECT_EQ(prompt.takeTexts(), (QStringList{"?אתה בטוח שאתה רוצה למחוק את אבן", "הטבלה ריקה"}));
    EXPECT_EQ(text("txtName"), "");
    EXPECT_EQ(count("select count(*) from Guests"), 0);
    EXPECT_EQ(text("lblNumber"), sumText(0, 0, 0, 0));
}

TEST_F(GuestsTest, UpdateAndMoveWritesAndStepsOn)
{
    addGroup(1, "חתן", "חברים");
    addGroup(2, "כלה", "דודים");
    addGuest("אבן", 1, "חתן", "חברים", 1);
    addGuest("בר", 1, "חתן", "חברים", 1);
    addGuest("גל", 2, "כלה", "דודים", 1);
    openGuests();
    click("cmdMoveFirst");
    drive::tick(control<QCheckBox>("chkSent"));
    click("cmdUpdateAndMove");
    // A ticked box is stored as -1.
    EXPECT_EQ(guestRow("אבן")["Sent"].toInt(), -1);
    EXPECT_EQ(text("txtName"), "בר");
    // The grid counts from 1, so the second guest of the group is row 2.
    EXPECT_EQ(screen->DataGrid1->Row(), 2);
    // בר is the last guest of group 1, so the step goes on to the first guest of group 2.
    click("cmdUpdateAndMove");
    EXPECT_EQ(text("txtName"), "גל");
    // The last guest of all is written and stays shown.
    type("txtPhone", "050");
    click("cmdUpdateAndMove");
    EXPECT_EQ(guestRow("גל")["Phone"], "050");
    EXPECT_EQ(text("txtName"), "גל");
    EXPECT_EQ(sharedName(), "גל");
    // A refused write still moves on, writing nothing.
    click("cmdMoveFirst");
    // The number of guests is required, unlike the final count, which may be emptied.
    type("txtNumber", "");
    click("cmdUpdateAndMove");
    EXPECT_EQ(prompt.takeTexts(), QStringList{"פעולה לא חוקית - חסרים נתונים"});
    EXPECT_EQ(guestRow("אבן")["Number"].toDouble(), 1);
    EXPECT_EQ(text("txtName"), "בר");
}

TEST_F(GuestsTest, ApostropheKeysEmptyTheBoxes)
{
    openGuests();
    // Typed keys need the focus, which a widget has only in an active window.
    screen->activateWindow();
    type("txtName", "כהן");
    drive::keys(control("txtName"), "'");
    type("txtSecond", "דוד");
    // Shift with W is refused just as the apostrophe is, here in the edit line of a list.
    QTest::keyClick(control<QComboBox>("txtSecond")->lineEdit(), Qt::Key_W, Qt::ShiftModifier);
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.text, "מקש לא חוקי");
        EXPECT_EQ(c.title, "טופס עידכון פרטי האורחים");
        EXPECT_EQ(c.icon, ui::Icon::Warning);
    }
    // The refused key empties the whole box and not only its own character.
    EXPECT_EQ(text("txtName"), "");
    EXPECT_EQ(text("txtSecond"), "");
    // The address takes the apostrophe as typed, so the refusal does not hold for every box.
    type("txtAddress", "a'b");
    EXPECT_EQ(text("txtAddress"), "a'b");
}

TEST_F(GuestsTest, FailedAddLeavesNoRowAndKeepsTheTypedValues)
{
    // Makes the insert of the guest fail in the database itself, after all entry checks have
    // passed.
    direct().Execute("CREATE TRIGGER refuse BEFORE INSERT ON Guests BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    openGuests();
    typeFamily("כהן", "כלה", "דודים", "2");
    click("Add");
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.contains("disk full"));
    EXPECT_EQ(calls[0].title, "טופס עידכון פרטי האורחים");
    EXPECT_EQ(count("select count(*) from Guests"), 0);
    EXPECT_EQ(text("txtName"), "כהן");
    // The row begun on the shared cursor must be dropped after the failure, or the next write
    // would carry it along.
    EXPECT_FALSE(frmVazaroz::instance()->rs().editPending());
    // Nothing pending rides along with the next write.
    direct().Execute("DROP TRIGGER refuse");
    type("txtName", "לוי");
    click("Add");
    // One row, the second family alone: the failed one did not come back with it.
    EXPECT_EQ(count("select count(*) from Guests"), 1);
    EXPECT_FALSE(guestRow("לוי").isEmpty());
}

// The boxes' lengths limit typing; a longer stored text is shown and written back whole.
TEST_F(GuestsTest, UpdateKeepsStoredFieldsLongerThanTheBoxes)
{
    addGroup(1, "חתן", "חברים");
    addGuest("אבן", 1, "חתן", "חברים", 1);
    const QString address(300, 'a'), zip = "1234567", phone(60, '5');
    // Written straight to the table, past the boxes and their limits.
    direct().Execute("UPDATE Guests SET Address = ?, Zip = ?, Phone = ?, \"Cell Phone\" = ?", {address, zip, phone, phone});
    openGuests();
    click("cmdMoveFirst");
    EXPECT_EQ(text("txtAddress"), address);
    EXPECT_EQ(text("txtZip"), zip);
    click("cmdUpdate");
    const auto row = guestRow("אבן");
    EXPECT_EQ(row["Address"].toString(), address);
    EXPECT_EQ(row["Zip"].toString(), zip);
    EXPECT_EQ(row["Phone"].toString(), phone);
    EXPECT_EQ(row["Cell Phone"].toString(), phone);

    // A long text is not lengthened by typing; once within the limit, the limit holds.
    auto* box = control<QLineEdit>("txtZip");
    box->setFocus();
    // Puts the cursor at the end without selecting, so that the key would add to the text and not
    // replace it.
    box->end(false);
    QTest::keyClicks(box, "8");
    EXPECT_EQ(box->text(), zip);
    // Two characters off 1234567 leave 12345, which is exactly the limit of five, so the two nines
    // typed next are not taken.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "99");
    EXPECT_EQ(box->text(), "12345");
    type("txtZip", "123456789");
    // Nine digits typed into the box stop at the fifth.
    EXPECT_EQ(text("txtZip"), "12345");
}

// After each write the grid's highlighted row is the guest the screen shows, also when the
// grid was refreshed onto its first row before the guest was found again.
TEST_F(GuestsTest, TheGridsCurrentRowIsTheShownGuestAfterEachWrite)
{
    addGroup(1, "חתן", "חברים");
    addGroup(2, "כלה", "דודים");
    for (const char* name : {"אבן", "בר", "גל", "דן"})
        addGuest(name, 1, "חתן", "חברים", 1);
    addGuest("זיו", 2, "כלה", "דודים", 1);
    openGuests();
    auto highlighted = [&] {
        // The grid's row counts from 1 and the data's from 0, hence the step down by one; a row of
        // 0 means none is highlighted.
        const long r = screen->DataGrid1->Row();
        return r > 0 ? screen->Adodc1->value(int(r) - 1, "Name").toString() : QString();
    };
    click("cmdMoveFirst");
    // Counted from 0, row 2 is the third name of group 1.
    ASSERT_TRUE(drive::pickRow(screen->DataGrid1, 2));
    EXPECT_EQ(text("txtName"), "גל");
    EXPECT_EQ(highlighted(), "גל") << "grid pick";

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shown;
    };
    // The steps build on each other, each starting from the guest the last one left. The renamed
    // guest is still third, so stepping on gives דן and then the first guest of group 2. The add
    // clears first, because the group lists are locked while a guest is shown.
    const Step steps[] = {
        {"update", [&] { type("txtCity", "חיפה"); click("cmdUpdate"); }, "גל"},
        {"rename", [&] { type("txtName", "גלית"); click("cmdName"); }, "גלית"},
        {"update and move", [&] { click("cmdUpdateAndMove"); }, "דן"},
        {"update and move past the group's end", [&] { click("cmdUpdateAndMove"); }, "זיו"},
        {"add", [&] { click("cmdClear"); typeFamily("בתיה", "חתן", "חברים", "2"); click("Add"); }, "בתיה"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // A refused step would leave a message here, even if the names below happened to fit.
        EXPECT_EQ(prompt.takeTexts(), QStringList{});
        EXPECT_EQ(text("txtName"), QString::fromUtf8(s.shown));
        EXPECT_EQ(sharedName(), QString::fromUtf8(s.shown));
        EXPECT_EQ(highlighted(), QString::fromUtf8(s.shown));
    }
    EXPECT_EQ(guestRow("גלית")["City"], "חיפה");
    // The added guest sorts between בר and גלית, so it is listed third and not last.
    EXPECT_EQ(gridNames(), (QStringList{"אבן", "בר", "בתיה", "גלית", "דן"}));
}

// An index typed after a clear lists that group under its own names, whatever guest the
// shared cursor stands on; a group without guests is named from the groups table.
TEST_F(GuestsTest, AGroupTypedByIndexIsCaptionedWithItsOwnNames)
{
    addGroup(1, "כלה", "דודים");
    addGroup(2, "חתן", "חברים");
    addGroup(3, "כלה", "שכנים");
    addGuest("אבן", 1, "כלה", "דודים", 1);
    addGuest("בר", 2, "חתן", "חברים", 1);
    openGuests();
    click("cmdMoveFirst");
    // Places the cursor in group 1, whose names differ from those of group 2. A caption taken from
    // the cursor would therefore be wrong in the first case.
    ASSERT_EQ(sharedName(), "אבן");
    struct Case {
        const char* index;
        const char* caption;
        QStringList names;
    };
    // Group 3 has no guest row to take names from, so its caption can come only from Types.
    const Case cases[] = {
        {"2", "חתן : חברים", {"בר"}},
        {"1", "כלה : דודים", {"אבן"}},
        {"3", "כלה : שכנים", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        click("cmdClear");
        type("txtIndex", c.index);
        // Typing the index is enough to list the group; no button is pressed.
        EXPECT_EQ(gridNames(), c.names);
        EXPECT_EQ(screen->DataGrid1->caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(screen->Adodc1->caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(text("lblCaption"), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(prompt.takeTexts(), QStringList{});
}
