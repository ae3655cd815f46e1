#include "SeatingFixture.h"

#include "seating/SeatingStore.h"

#include <QFocusEvent>

namespace {
const QString kMoveQuestion = "אם התשובה חיובית בחר את השולחן";
}

class Overview : public SeatingTest {
protected:
    frmTables* openOverview()
    {
        openSeating();
        click("cmdShow");
        flush();
        return overview();
    }
    QListWidget* list(int table) { return control<QListWidget>(QString("List1(%1)").arg(table - 1)); }
    QStringList entries(int table)
    {
        QStringList out;
        for (int i = 0; i < list(table)->count(); ++i)
            out << list(table)->item(i)->text();
        return out;
    }
    void pressOn(int table, int row = -1)
    {
        QListWidget* l = list(table);
        if (row >= 0) {
            drive::pickRow(l, row);
        } else if (drive::reachable(l)) { // on the blank below the names
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(5, l->viewport()->height() - 3));
        } else {
            ADD_FAILURE() << "the list of table " << table << " cannot be reached";
        }
    }
    // Asks to move the guest in row `row` of a table and answers.
    void choose(int table, int row, ui::Answer answer, const QString& name)
    {
        prompt.answer(answer);
        pressOn(table, row);
        EXPECT_EQ(prompt.takeTexts(), QStringList{"? להעביר את " + name + "\r" + kMoveQuestion});
    }
};

TEST_F(Overview, MovesAGuestWithItsNewTablesHallNumber)
{
    guest("כהן , משה", 1, 2, 1, 3);
    guest("x", 1, 1, {}, 8, 12);
    guest("y", 1, 1, {}, 9);
    guest("z", 1, 1, {}, 9);
    guest("p", 1, 1, {}, 1);
    guest("q", 1, 1, {}, 2);
    auto* screen = openOverview();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->caption(), "הצגת סידור השולחנות");
    EXPECT_EQ(entries(3), QStringList{"כהן , משה , 3"});

    choose(3, 0, ui::Answer::Yes, "כהן , משה");
    EXPECT_TRUE(screen->bMovePending);
    pressOn(8);
    EXPECT_FALSE(screen->bMovePending);
    EXPECT_EQ(seatingText(), "p=1 q=2 x=8/12 y=9 z=9 כהן , משה=8/12");
    EXPECT_TRUE(entries(3).isEmpty());
    EXPECT_EQ(entries(8), (QStringList{"כהן , משה , 3", "x , 1"})); // rows in the order they were added
    EXPECT_EQ(seating::nextFreeTable(frmVazaroz::instance()->cn()), 3); // table 3 is free again

    // Into a table without a hall number: 0. A No leaves nothing pending.
    choose(8, 1, ui::Answer::Yes, "x");
    pressOn(9);
    EXPECT_EQ(hallOf("x"), 0);
    EXPECT_EQ(tableOf("x"), 9);
    choose(9, 1, ui::Answer::No, "y");
    EXPECT_FALSE(screen->bMovePending);
    choose(8, 0, ui::Answer::No, "כהן , משה"); // asks again, about the other list's entry
    pressOn(5); // over no entry: nothing
}

TEST_F(Overview, AFullTableRefusesAndTheMoveStaysPending)
{
    for (int i = 0; i < 10; ++i)
        guest(QString("full%1").arg(i), 1, 1, {}, 2);
    for (int i = 0; i < 9; ++i)
        guest(QString("nine%1").arg(i), 1, 1, {}, 4);
    guest("עובר", 1, 1, {}, 6);
    auto* screen = openOverview();
    choose(6, 0, ui::Answer::Yes, "עובר");
    // A press on the mover's own list chooses no table.
    pressOn(6);
    pressOn(6, 0);
    EXPECT_TRUE(screen->bMovePending);
    pressOn(2);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"לא ניתן להכניס עוד אורחים לשולחן זה"});
    EXPECT_TRUE(screen->bMovePending);
    EXPECT_EQ(tableOf("עובר"), 6);

    // The focus coming back from a closed message box completes nothing.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(list(6), &back);
    EXPECT_TRUE(screen->bMovePending);
    EXPECT_EQ(tableOf("עובר"), 6);

    // The keyboard's focus on another list completes it: ten families at table 4.
    QFocusEvent tab(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(list(4), &tab);
    EXPECT_FALSE(screen->bMovePending);
    EXPECT_EQ(tableOf("עובר"), 4);
    EXPECT_EQ(entries(4).size(), 10);
}

TEST_F(Overview, ShowsTablesUpTo55AndReturnsToAFreshSeatingScreen)
{
    guest("נמוך", 1, 1, {}, 55);
    guest("high", 1, 1, {}, 60);
    guest("stopped", 1, 1, {}, 2);
    openSeating();
    direct().Execute("UPDATE Guests SET Final = 0 WHERE Name = 'stopped'");
    click("cmdShow");
    flush();
    EXPECT_EQ(prompt.takeTexts(), QStringList{"ניתן להציג עד 55 שולחנות"});
    EXPECT_EQ(entries(55), QStringList{"נמוך , 1"});
    EXPECT_EQ(entries(2), QStringList{"stopped , 0"}); // the overview lists every seated row
    choose(55, 0, ui::Answer::Yes, "נמוך");

    // Back on the seating screen, which loads afresh: the family that stopped coming is
    // unseated; opening the overview again starts with no move pending.
    click("cmdReturn");
    flush();
    ASSERT_NE(seating(), nullptr);
    EXPECT_EQ(tableOf("stopped"), 0);
    click("cmdShow");
    flush();
    EXPECT_EQ(prompt.takeTexts(), QStringList{"ניתן להציג עד 55 שולחנות"});
    EXPECT_FALSE(overview()->bMovePending);
    EXPECT_TRUE(entries(2).isEmpty());
}
