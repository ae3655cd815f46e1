/*
 * Drives the report screen the way a user does, with clicks and typed keys, and reads back the
 * documents it writes to check their text, colours and totals. SetUp stores four groups and five
 * guests, open() shows the screen over the main one, and report() parses the newest document in
 * opened. Warnings land in prompt, from which a test takes and compares them. The expected totals
 * follow from the guest table in SetUp, so a change there shifts numbers in several tests.
 */
#include "ListsFixture.h"

#include "common/word/Word.h"
#include "seating/frmSelect.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

void registerGuestListScreens();

namespace {
const QChar CR(13);
}

// The fixture keeps the open screen in m_screen and gives the tests the same stored data to start
// from. Group 4 has no guests, which lets a test tell a chosen group from a reported one.
class Reports : public AppTest {
protected:
    void SetUp() override
    {
        addGroup(1, "משפחה", "קרובים");
        addGroup(2, "משפחה", "רחוקים");
        addGroup(3, "חברים", "עבודה");
        addGroup(4, "שכנים", "בניין");
        // name, index, number, estimated, final, notknown, sent, sum, arrived
        struct G {
            const char* name;
            double index;
            double number;
            QVariant estimated, final, notknown;
            int sent;
            QVariant sum, arrived;
        };
        // Within groups 1 and 3 the guests are stored out of name order, so the rows read back
        // show that the report sorts them: הדס goes in before דנה but is listed after her. An
        // empty QVariant is a value not entered; its cell comes out blank and adds nothing to a
        // sum.
        const G guests[] = {
            {"בתיה", 1, 2, {}, {}, {}, 0, {}, {}},
            {"אבי", 1, 4, 3, 3, 1, -1, 500, 3},
            {"גיל", 2, 5, 4, 5, 0, -1, 1000.5, 5},
            {"הדס", 3, 6, 2, 2, {}, 0, 250, 2},
            {"דנה", 3, 3, 1, 0, 2, -1, {}, 0},
        };
        for (const G& g : guests) {
            // The group names are derived from the index and have to match the addGroup calls
            // above: index 3 gives חברים : עבודה, index 1 gives משפחה : קרובים.
            const char* first = g.index == 3 ? "חברים" : "משפחה";
            const char* second = g.index == 1 ? "קרובים" : g.index == 2 ? "רחוקים" : "עבודה";
            addGuest(g.name, g.index, first, second, g.number, g.final, g.notknown);
            // addGuest takes only some of the columns, so this fills in the rest and finds the row
            // by name. Names must stay unique in the table, or a later guest would overwrite the
            // values of an earlier one.
            direct().Execute("UPDATE Guests SET Estimated = ?, Sent = ?, \"Sum\" = ?, Arrived = ?, City = ? WHERE Name = ?",
                             {g.estimated, g.sent, g.sum, g.arrived, QString("עיר-%1").arg(g.name), g.name});
        }
    }
    void TearDown() override
    {
        // The write fault is set through a free function and outlives the test object, so it is
        // cleared here even when a test stops half-way.
        word::setWriteFault({});
        // The screen goes before the base class cleans up. The pointer is null when no screen was
        // opened or the test has already returned from it.
        if (m_screen)
            shell::unloadScreen(m_screen);
        AppTest::TearDown();
    }

    // The screens are registered before one is opened by name. The wait for activation matters
    // because Qt gives keyboard focus only within the active window, and typePrimary depends on a
    // focus change.
    frmSelect* open()
    {
        openMain();
        registerGuestListScreens();
        m_screen = qobject_cast<frmSelect*>(shell::openScreen("frmSelect"));
        EXPECT_TRUE(m_screen);
        m_screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_screen));
        return m_screen;
    }

    static QStringList items(const QListWidget* l)
    {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }

    // Types a primary group and leaves the box, as the user does.
    void typePrimary(const QString& text)
    {
        drive::type(m_screen->txtFirst, text);
        // Moving the focus to another widget is what tells the box that the user has left it; the
        // tests read or pick from txtSecond straight after.
        m_screen->cmbFields->setFocus(Qt::TabFocusReason);
    }

    // opened collects over the whole test, so this is the last document even after several
    // reports. The checks here do not stop the test, so callers assert the number of texts or
    // tables before they index into them.
    inspect::Document report()
    {
        EXPECT_FALSE(opened.isEmpty()) << "no document was opened";
        inspect::Document d = inspect::read(lastDocument(opened));
        EXPECT_TRUE(d.error.isEmpty()) << d.error.toStdString();
        return d;
    }

    // Set by open(). A test that closes the screen itself must null it, or TearDown would unload
    // it again.
    frmSelect* m_screen = nullptr;
};

TEST_F(Reports, LoadFillsTheChoices)
{
    frmSelect* s = open();
    EXPECT_EQ(s->caption(), "יצירת דוחו\"ת");
    // Four groups share three primary names, so each name is listed once. Sorting keeps the check
    // independent of the list's order.
    QStringList primaries = entries(s->txtFirst);
    primaries.sort();
    EXPECT_EQ(primaries, (QStringList{"חברים", "משפחה", "שכנים"}));
    EXPECT_EQ(s->txtSecond->count(), 0);
    EXPECT_EQ(entries(s->cmbFields),
              (QStringList{"שם", "כתובת", "עיר", "מיקוד", "נשלחה הזמנה", "טלפון", "טלפון נייד", "מוזמנים", "מס' משוער",
                           "מס' משוער סופי", "מס' לא ידוע", "הגיעו", "מס' שולחן", "סכום המתנה", "מתנה", "דירוג המתנה"}));
    // The name field is chosen from the start, while no group is.
    EXPECT_EQ(items(s->List2), QStringList{"שם"});
    EXPECT_EQ(s->List1->count() + s->List3->count(), 0);
}

// List1 shows the pair and List3 holds the group's index on the same row, so the two have to grow
// together. The quotes and the SQL text in group 5 show that names are matched as plain values:
// picking that pair yields index 5 and nothing else.
TEST_F(Reports, PairsAreAddedToBothListsOrToNeither)
{
    addGroup(5, "בית ה'", "א' or 1=1 --");
    frmSelect* s = open();
    typePrimary("משפחה");
    QStringList seconds = entries(s->txtSecond);
    seconds.sort();
    EXPECT_EQ(seconds, (QStringList{"קרובים", "רחוקים"}));
    pick(s->txtSecond, "רחוקים");
    pick(s->txtSecond, "רחוקים"); // the same pair twice is listed twice
    typePrimary("בית ה'");
    EXPECT_EQ(entries(s->txtSecond), QStringList{"א' or 1=1 --"});
    pick(s->txtSecond, "א' or 1=1 --");
    EXPECT_EQ(items(s->List1), (QStringList{"משפחה : רחוקים", "משפחה : רחוקים", "בית ה' : א' or 1=1 --"}));
    EXPECT_EQ(items(s->List3), (QStringList{"2", "2", "5"}));

    // A pair that is no longer a group adds nothing.
    typePrimary("חברים");
    // The group is deleted after txtSecond was filled, so the drop-down still offers a pair that
    // is gone from Types. The pick then warns, and both lists stay at 3 rows.
    direct().Execute("DELETE FROM Types WHERE \"Index\" = 3");
    pick(s->txtSecond, "עבודה");
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "הקבוצה לא קיימת");
    EXPECT_EQ(calls[0].title, "יצירת דוחו\"ת");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_EQ(s->List1->count(), 3);
    EXPECT_EQ(s->List3->count(), 3);

    // Every group, in index order, again at each press; the clear empties all three lists.
    drive::click(s->cmdClear);
    EXPECT_EQ(s->List1->count() + s->List2->count() + s->List3->count(), 0);
    drive::click(s->cmdAll);
    // The second press appends instead of replacing: with group 3 deleted, 1, 2, 4, 5 appear
    // twice.
    drive::click(s->cmdAll);
    EXPECT_EQ(items(s->List3), (QStringList{"1", "2", "4", "5", "1", "2", "4", "5"}));
    EXPECT_EQ(items(s->List1).first(), "משפחה : קרובים");
    pick(s->cmbFields, "עיר");
    pick(s->cmbFields, "עיר");
    EXPECT_EQ(items(s->List2), (QStringList{"עיר", "עיר"}));
}

TEST_F(Reports, EmptyChoicesWarnAndWriteNothing)
{
    frmSelect* s = open();
    drive::click(s->cmdWord);
    drive::click(s->cmdAll);
    // The clear is needed to empty the fields, since the screen starts with the name field chosen.
    // The groups are then added again, so that only the fields are missing.
    drive::click(s->cmdClear);
    drive::click(s->cmdAll);
    drive::click(s->cmdWord);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "בחר קבוצות ליצירת דוח");
    EXPECT_EQ(calls[1].text, "בחר שדות ליצירת דוח");
    for (const auto& c : calls) {
        EXPECT_EQ(c.icon, ui::Icon::Warning);
        EXPECT_EQ(c.title, "יצירת דוחו\"ת");
    }
    EXPECT_TRUE(opened.isEmpty());

    // With no groups at all the ready-made reports have nothing to report.
    direct().Execute("DELETE FROM Types");
    drive::click(s->cmdNumbers);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"בחר קבוצות ליצירת דוח"});
    EXPECT_TRUE(opened.isEmpty());
}

// Five groups are chosen, but group 4 has no guests and gives no block, so four headings and
// tables come out in the order chosen. Group 3 is chosen twice and counts twice: invited 9 + 6 + 5
// + 9 = 29, gifts 250 + 500 + 1000.5 + 250 = 2000.5.
TEST_F(Reports, GuestReportWritesOneBlockPerChosenGroup)
{
    frmSelect* s = open();
    typePrimary("חברים");
    pick(s->txtSecond, "עבודה");
    drive::click(s->cmdAll); // 1, 2, 3 again and the empty group 4
    for (const char* f : {"נשלחה הזמנה", "מוזמנים", "מס' משוער", "סכום המתנה", "מס' לא ידוע"})
        pick(s->cmbFields, f);
    drive::click(s->cmdWord);
    EXPECT_TRUE(prompt.calls().empty()) << prompt.takeTexts().join("|").toStdString();
    const inspect::Document d = report();

    const QStringList texts = d.texts();
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts[0], "רשימת האורחים");
    EXPECT_EQ(texts.mid(1, 4),
              (QStringList{"חברים  :  עבודה", "משפחה  :  קרובים", "משפחה  :  רחוקים", "חברים  :  עבודה"}));
    // The closing totals cover the final and arrived numbers too, although those fields were not
    // picked: final is 2 + 3 + 5 + 2 = 12.
    EXPECT_EQ(texts.mid(5), (QStringList{"סיכום כללי:  ", "מס' מוזמנים: 29", "מס' משוער: 13", "מס' משוער סופי: 12",
                                         "מס' לא ידוע: 5", "מס' האורחים שהגיעו: 12", "מתנות: 2000.5"}));
    const inspect::Paragraph& title = *d.paragraphs()[0];
    EXPECT_EQ(title.text(), "רשימת האורחים");
    EXPECT_TRUE(title.outlined());
    EXPECT_EQ(title.jc, "center");
    for (const auto* p : d.paragraphs()) {
        if (p->text().contains("  :  ")) {
            EXPECT_EQ(p->wordColor(), word::wdColorBlue) << p->text().toStdString();
            EXPECT_TRUE(p->outlined());
        }
        if (p->text().startsWith("מס' ") || p->text().startsWith("מתנות")) {
            EXPECT_EQ(p->wordColor(), word::wdColorDarkRed) << p->text().toStdString();
        }
    }
    // Heading, table, heading, table ... and the closing text after the last table.
    const QString order = d.order();
    EXPECT_EQ(order.count('t'), 4);
    EXPECT_GT(order.lastIndexOf('p'), order.lastIndexOf('t'));

    ASSERT_EQ(d.tables().size(), 4u);
    const QStringList header{"שם", "נשלחה הזמנה", "מוזמנים", "מס' משוער", "סכום המתנה", "מס' לא ידוע"};
    for (const auto* t : d.tables()) {
        EXPECT_EQ(t->rowTexts(0), header);
        EXPECT_TRUE(t->borders);
        for (const auto& c : t->rows[0])
            EXPECT_EQ(c.wordColor(), word::wdColorRed);
    }
    const inspect::Table& friends = *d.tables()[0];
    ASSERT_EQ(friends.rows.size(), 4u);
    // Sent is stored as -1 or 0 and printed as כן or לא.
    EXPECT_EQ(friends.rowTexts(1), (QStringList{"דנה", "כן", "3", "1", "", "2"}));
    EXPECT_EQ(friends.rowTexts(2), (QStringList{"הדס", "לא", "6", "2", "250", ""}));
    // Sums carry a leading space and stand under the number columns; the yes/no column stays
    // blank. A missing gift adds nothing, so the sum is 250 from one guest alone.
    EXPECT_EQ(friends.rowTexts(3), (QStringList{"סיכום", "", " 9", " 3", " 250", " 2"}));
    for (const auto& c : friends.rows[1]) {
        if (!c.text().isEmpty()) {
            EXPECT_EQ(c.wordColor(), word::wdColorBlack);
        }
        EXPECT_EQ(c.jc(), "center");
        EXPECT_FALSE(c.outline());
    }
    const inspect::Table& near = *d.tables()[1];
    EXPECT_EQ(near.rowTexts(1), (QStringList{"אבי", "כן", "4", "3", "500", "1"}));
    EXPECT_EQ(near.rowTexts(2), (QStringList{"בתיה", "לא", "2", "", "", ""}));
    EXPECT_EQ(near.rowTexts(3), (QStringList{"סיכום", "", " 6", " 3", " 500", " 1"}));
    // Group 2 has a single guest, so its sum row is row 2 instead of 3.
    EXPECT_EQ(d.tables()[2]->rowTexts(2), (QStringList{"סיכום", "", " 5", " 4", " 1000.5", " 0"}));
    EXPECT_EQ(d.tables()[3]->rowTexts(3), friends.rowTexts(3));

    // The choices stay; the next report starts its totals from 0 again.
    EXPECT_EQ(s->List3->count(), 5);
    drive::click(s->cmdWord);
    // Text 6 follows the title, four headings and the summary line. If the totals carried over, it
    // would read 58.
    EXPECT_EQ(report().texts().mid(6, 1), QStringList{"מס' מוזמנים: 29"});
}

// An empty group still counts as a choice, so a document is written: the title and the totals at
// 0, with no heading or table for the group.
TEST_F(Reports, OnlyEmptyGroupsGiveTheTitleAndZeroTotals)
{
    frmSelect* s = open();
    typePrimary("שכנים");
    pick(s->txtSecond, "בניין");
    drive::click(s->cmdWord);
    const inspect::Document d = report();
    EXPECT_TRUE(d.tables().empty());
    EXPECT_EQ(d.texts(), (QStringList{"רשימת האורחים", "סיכום כללי:  ", "מס' מוזמנים: 0", "מס' משוער: 0",
                                      "מס' משוער סופי: 0", "מס' לא ידוע: 0", "מס' האורחים שהגיעו: 0", "מתנות: 0"}));
}

TEST_F(Reports, HeadCountSumsAreWholeAndRoundHalfToEven)
{
    // 1.25 + 1.25 = 2.5 shows 2; 1.75 + 1.75 = 3.5 shows 4; money keeps its decimals.
    direct().Execute("UPDATE Guests SET Number = 1.25, \"Sum\" = 0.25 WHERE \"Index\" = 3");
    direct().Execute("UPDATE Guests SET Number = 1.75 WHERE \"Index\" = 1");
    frmSelect* s = open();
    // This button chooses its own fields and all groups and writes the report at once, so the
    // lists show its choices afterwards.
    drive::click(s->cmdNumbers);
    EXPECT_EQ(items(s->List2), (QStringList{"שם", "מוזמנים", "מס' משוער", "מס' משוער סופי", "מס' לא ידוע", "הגיעו"}));
    EXPECT_EQ(items(s->List3), (QStringList{"1", "2", "3", "4"}));
    const inspect::Document d = report();
    ASSERT_EQ(d.tables().size(), 3u);
    EXPECT_EQ(d.tables()[0]->rowTexts(0), items(s->List2));
    // A guest's own cell keeps its decimals; the rounding is applied to the sum row.
    EXPECT_EQ(d.tables()[0]->rowTexts(1), (QStringList{"אבי", "1.75", "3", "3", "1", "3"}));
    EXPECT_EQ(d.tables()[0]->rowTexts(3), (QStringList{"סיכום", " 4", " 3", " 3", " 1", " 3"}));
    EXPECT_EQ(d.tables()[2]->rowTexts(3), (QStringList{"סיכום", " 2", " 3", " 2", " 2", " 2"}));
    EXPECT_TRUE(d.texts().contains("מס' מוזמנים: 11"));
}

TEST_F(Reports, GuestDetailsReportListsEveryGroup)
{
    frmSelect* s = open();
    drive::click(s->cmdGuests);
    EXPECT_EQ(items(s->List2), (QStringList{"שם", "כתובת", "עיר", "מיקוד", "טלפון", "טלפון נייד", "מוזמנים"}));
    EXPECT_EQ(items(s->List1), (QStringList{"משפחה : קרובים", "משפחה : רחוקים", "חברים : עבודה", "שכנים : בניין"}));
    const inspect::Document d = report();
    ASSERT_EQ(d.tables().size(), 3u);
    // Of the contact fields only the city is filled in by the UPDATE in SetUp, so the address,
    // postcode and phones come out blank.
    EXPECT_EQ(d.tables()[1]->rowTexts(1), (QStringList{"גיל", "", "עיר-גיל", "", "", "", "5"}));
}

// All groups together give 6 + 5 + 9 = 20 invited. Totals left over from the failed run would make
// the second report say 40.
TEST_F(Reports, AFailedReportAddsNothingToTheNext)
{
    frmSelect* s = open();
    drive::click(s->cmdAll);
    pick(s->cmbFields, "מוזמנים");
    word::setWriteFault([](const QString&) { return QString("הדיסק מלא"); });
    drive::click(s->cmdWord);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.contains("הדיסק מלא")) << calls[0].text.toStdString();
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_EQ(calls[0].title, "יצירת דוחו\"ת");
    word::setWriteFault({});
    // Emptied so that report() can only find a document from the second press.
    opened.clear();
    drive::click(s->cmdWord);
    EXPECT_TRUE(report().texts().contains("מס' מוזמנים: 20"));
}

TEST_F(Reports, OtherReportsAndReturn)
{
    // One seated guest is enough for a plan with a single table.
    direct().Execute("UPDATE Guests SET \"Table\" = 2 WHERE Name = 'גיל'");
    frmSelect* s = open();
    // The seating print, without the seating screen.
    drive::click(s->cmdTables);
    ASSERT_EQ(opened.size(), 1);
    const inspect::Document plan = report();
    EXPECT_EQ(plan.texts().value(0), "סידור השולחנות");
    ASSERT_EQ(plan.tables().size(), 1u);
    EXPECT_EQ(plan.tables()[0]->rowTexts(1).value(0), "גיל");

    // The messages are taken after each press, so each button is checked for exactly one of its
    // own.
    for (QPushButton* b : {s->cmdGifts, s->cmdExpenses, s->cmdMeetings}) {
        drive::click(b);
        EXPECT_EQ(prompt.takeTexts(), QStringList{shell::reportNotAvailableText()}) << b->objectName().toStdString();
    }
    EXPECT_TRUE(s->cmdGifts->isVisible());
    // Has to come before the return, which activates the main screen.
    leaveQuietly(dataFolder());
    drive::click(s->cmdReturn);
    // The return has closed the screen, so TearDown must not touch the old pointer.
    m_screen = nullptr;
    EXPECT_EQ(shell::currentScreen(), nullptr);
}
