/*
 * Drives the gift reports dialog by its buttons and compares the lines of each document it opens
 * with the expected text. The fixture stores a few groups and givers, opens the main window and
 * builds the dialog on that window's planner; tests then change rows through direct() where a case
 * needs it. Reports by chosen groups start from the pairs collected in the dialog's two lists,
 * while the ranked ones cover the whole guest table or the stored group figures. Refusals and
 * failures are read from the scripted prompt, with checks on what was stored before them.
 */
#include "GiftsFixture.h"
#include "support/DocxInspect.h"

#include "common/app/Planner.h"
#include "common/word/Word.h"
#include "gifts/frmSelect2.h"
#include "seating/Register.h"

#include <QDialog>
#include <QFile>
#include <QListWidget>

namespace {

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// The gift reports dialog over three small groups, its documents read back.
class GiftReports : public GiftsTest {
protected:
    void SetUp() override
    {
        addGroup(1, "חתן", "חברים");
        addGroup(2, "כלה", "דודים");
        addGroup(3, "שכנים", "בניין");
        // The stored average is deliberately not 1000 / 3, which would be 333.33: a report
        // printing 333.5 has read the Avrg column and not worked it out again.
        giver("אבן", 1, "חתן", "חברים", 3.0, 1000.0, "", 333.5);
        giver("בר", 1, "חתן", "חברים", 4.0, 234.5, "", 58.625);
        // These two rows are the edge cases of the same group: another gift with zero money, and a
        // family with nothing recorded, whose cells stay blank instead of showing 0.
        giver("גל", 2, "כלה", "דודים", 2.0, 0.0, "מגש", 0.0);
        giver("דן", 2, "כלה", "דודים", {}, {}, {}, {});
        main = openMain();
        dialog = std::make_unique<frmSelect2>(main->planner());
        dialog->show();
    }
    void TearDown() override
    {
        // The fault is set through a free function, not on the dialog, so it is cleared here to
        // keep it from reaching the next test.
        word::setWriteFault({});
        GiftsTest::TearDown();
    }
    // Clicks a report button and returns the lines of the document it opened. If none was opened
    // the result is empty, so an earlier document is never compared by mistake.
    QStringList report(const QString& button)
    {
        const int before = opened.size();
        drive::click(dialog.get(), button);
        EXPECT_EQ(opened.size(), before + 1) << button.toStdString();
        return opened.size() > before ? lastDocument().lines() : QStringList();
    }
    // Chooses one group the way a user does. The secondary list is filled when the primary box
    // loses the focus, so the click has to come between typing and picking. That click also
    // empties the chosen groups, so pairs picked by an earlier call are gone.
    void pickPair(const QString& first, const QString& second)
    {
        drive::type(dialog.get(), "txtFirst", first);
        drive::click(dialog.get(), "cmdClear"); // the focus leaves the primary box
        drive::pick(dialog->txtSecond, second);
    }

    frmVazaroz* main = nullptr;
    // Owned by the fixture but working on main's planner, so main has to be opened first.
    std::unique_ptr<frmSelect2> dialog;
};

TEST_F(GiftReports, ChosenGroupsOneBlockEach)
{
    pickPair("חתן", "חברים");
    EXPECT_EQ(texts(dialog->List1), QStringList{"חתן : חברים"});
    EXPECT_EQ(texts(dialog->List2), QStringList{"1"});
    drive::click(dialog.get(), "cmdAll");
    // cmdAll adds every group after those already chosen and does not look for duplicates, which
    // leaves index 1 in the list twice.
    EXPECT_EQ(texts(dialog->List1), (QStringList{"חתן : חברים", "חתן:חברים", "כלה:דודים", "שכנים:בניין"}));
    EXPECT_EQ(texts(dialog->List2), (QStringList{"1", "1", "2", "3"}));
    // The summary divides the group's money by its persons, 1234.5 / 7 = 176.36, and does not
    // average the stored averages. The grand total works the same way with block1 counted twice: 7
    // + 7 + 2 = 16 persons, 1234.5 * 2 = 2469 and 2469 / 16 = 154.31.
    const QStringList block1 = {"P 0000FF חתן  :  חברים",
                                "| שם | מס' אורחים | סכום המתנה | מתנה אחרת | ממוצע לאורח | מיקום |",
                                "| אבן | 3 | 1000 |  | 333.5 | 0 |",
                                "| בר | 4 | 234.5 |  | 58.625 | 0 |",
                                "| סיכום | 7 | 1234.5 | ----- | 176.36 | ----- |"};
    const QStringList block2 = {"P 0000FF כלה  :  דודים",
                                "| שם | מס' אורחים | סכום המתנה | מתנה אחרת | ממוצע לאורח | מיקום |",
                                "| גל | 2 | 0 | מגש | 0 | 0 |",
                                "| דן |  |  |  |  | 0 |",
                                "| סיכום | 2 | 0 | ----- | 0.00 | ----- |"};
    // The group chosen twice is written and counted twice; the empty group is passed over.
    const QStringList expected = QStringList{"P - רשימת המתנות"} + block1 + block1 + block2 +
                                 QStringList{"P 800000 סיכום כללי:  ", "P 800000 מס' אורחים: 16",
                                             "P 800000 סכום המתנות: 2469", "P 800000 ממוצע לאורח: 154.31"};
    EXPECT_EQ(report("cmdWord"), expected);
    const inspect::Document d = lastDocument();
    ASSERT_FALSE(d.tables().empty());
    EXPECT_EQ(d.tables()[0]->rows[0][0].wordColor(), 255);
    EXPECT_EQ(d.tables()[0]->rows[1][0].wordColor(), 0);
    EXPECT_TRUE(d.tables()[0]->borders);
    EXPECT_TRUE(d.paragraphs()[0]->outlined());
    // A second run in the same opening covers only its own groups.
    drive::click(dialog.get(), "cmdClear");
    EXPECT_TRUE(texts(dialog->List2).isEmpty());
    pickPair("כלה", "דודים");
    const QStringList second = report("cmdWord");
    // Totals left over from the first run would give 18 persons here instead of 2.
    EXPECT_EQ(second.mid(second.size() - 3),
              (QStringList{"P 800000 מס' אורחים: 2", "P 800000 סכום המתנות: 0", "P 800000 ממוצע לאורח: 0.00"}));
    EXPECT_TRUE(prompt.take().empty());
}

TEST_F(GiftReports, OnlyEmptyGroupsAndNoGroupAtAll)
{
    drive::click(dialog.get(), "cmdWord");
    EXPECT_EQ(warnings(), QStringList{"בחר קבוצות ליצירת דוח"});
    EXPECT_TRUE(opened.isEmpty());
    pickPair("שכנים", "בניין");
    // A chosen group without families still yields a document, and with zero persons the average
    // prints as 0.00 rather than as a failed division.
    EXPECT_EQ(report("cmdWord"), (QStringList{"P - רשימת המתנות", "P 800000 סיכום כללי:  ", "P 800000 מס' אורחים: 0",
                                              "P 800000 סכום המתנות: 0", "P 800000 ממוצע לאורח: 0.00"}));
}

TEST_F(GiftReports, APairNotFoundAddsToNeitherList)
{
    drive::type(dialog.get(), "txtFirst", "חתן");
    drive::click(dialog.get(), "cmdClear");
    // The group disappears after the secondary list was filled, so the list still offers it but
    // looking up its index on picking finds nothing.
    direct().Execute("DELETE FROM Types WHERE \"Index\" = 1");
    drive::pick(dialog->txtSecond, "חברים");
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "הקבוצה לא קיימת");
    EXPECT_EQ(calls[0].title, "יצירת דו\"ח מתנות");
    EXPECT_EQ(dialog->List1->count(), 0);
    EXPECT_EQ(dialog->List2->count(), 0);
}

TEST_F(GiftReports, TotalsPastSixteenBits)
{
    // Together 40000.5 persons, printed as 40000 and beyond the 32767 of a signed 16-bit integer.
    // The average is 200000 / 40000.5, which rounds to 5.00.
    giver("רבים", 3, "שכנים", "בניין", 20000.0, 100000.0, "", 5.0);
    giver("רבים עוד", 3, "שכנים", "בניין", 20000.5, 100000.0, "", 5.0);
    pickPair("שכנים", "בניין");
    const QStringList lines = report("cmdWord");
    EXPECT_TRUE(lines.contains("| סיכום | 40000 | 200000 | ----- | 5.00 | ----- |")) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("P 800000 מס' אורחים: 40000"));
}

TEST_F(GiftReports, RankedByAverageBySumAndWeighted)
{
    // Money, persons and average are all equal to the other family's, so the two share rank 2 in
    // each of the three reports.
    giver("זיו", 3, "שכנים", "בניין", 4.0, 234.5, "", 58.625); // ties with בר
    // Started on a guest in the middle of the table.
    main->planner().guests().MoveLast();
    const QStringList byAverage = report("cmdPlaceReport");
    // Families with place 0 are left out of the table and of its summary: 3 + 4 + 4 = 11 persons,
    // 1000 + 234.5 + 234.5 = 1469 and 1469 / 11 = 133.55.
    EXPECT_EQ(byAverage, (QStringList{"P - רשימת המתנות (לפי מיקום)",
                                      "| מיקום | שם | מס' אורחים | סכום המתנה | מתנה אחרת | ממוצע לאורח |",
                                      "| 1 | אבן | 3 | 1000 |  | 333.5 |", "| 2 | בר | 4 | 234.5 |  | 58.625 |",
                                      "| 2 | זיו | 4 | 234.5 |  | 58.625 |",
                                      "| סיכום | ----- | 11.00 | 1469.00 | ----- | 133.55 |"}));
    EXPECT_EQ(stored("גל", "Place"), 0.0); // an other gift and no money
    EXPECT_EQ(stored("דן", "Place"), 0.0);
    EXPECT_EQ(sharedName(), "אבן"); // the cursor ends on its first row
    // mid(2, ...) skips the title and the title row. In the report by sum the money and average
    // columns change places, so the ranked value stands last.
    EXPECT_EQ(report("cmdSumReport").mid(2, 3),
              (QStringList{"| 1 | אבן | 3 | 333.5 |  | 1000 |", "| 2 | בר | 4 | 58.625 |  | 234.5 |",
                           "| 2 | זיו | 4 | 58.625 |  | 234.5 |"}));
    EXPECT_EQ(report("cmdReport").mid(2, 4),
              (QStringList{"| 1 | אבן | 3 | 1000 |  | 333.5 |", "| 2 | בר | 4 | 234.5 |  | 58.625 |",
                           "| 2 | זיו | 4 | 234.5 |  | 58.625 |", "| סיכום | ----- | 11.00 | 1469.00 | ----- | 133.55 |"}));
}

TEST_F(GiftReports, NothingRanked)
{
    // Families without figures and a table without families are separate cases with separate
    // warnings, and neither opens a document.
    direct().Execute("UPDATE Guests SET Avrg = NULL, \"Sum\" = NULL");
    drive::click(dialog.get(), "cmdPlaceReport");
    EXPECT_EQ(warnings(), QStringList{"טבלת האורחים ריקה"});
    direct().Execute("DELETE FROM Guests");
    main->planner().reopen();
    drive::click(dialog.get(), "cmdReport");
    EXPECT_EQ(warnings(), QStringList{"הטבלה ריקה"});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(GiftReports, GroupsRankedByTheirStoredAverage)
{
    // The figures are written straight into Types because this report prints what is stored there
    // and does not add up the guests. Group 2 with a zero average and group 3 with none are left
    // out, and an empty secondary name still leaves the dash after the primary one.
    direct().Execute("UPDATE Types SET Arrived = 7, \"Sum\" = 1234.5, Avrg = 176.357 WHERE \"Index\" = 1");
    direct().Execute("UPDATE Types SET Arrived = 2, \"Sum\" = 0, Avrg = 0 WHERE \"Index\" = 2");
    addGroup(4, "עבודה", "");
    direct().Execute("UPDATE Types SET Arrived = 1, \"Sum\" = 500, Avrg = 500 WHERE \"Index\" = 4");
    EXPECT_EQ(report("cmdGroups"), (QStringList{"P - רשימת המתנות (לפי קבוצות)",
                                                "| מיקום | שם הקבוצה | מס' אורחים | סכום המתנה | ממוצע לאורח |",
                                                "| 1 | עבודה -  | 1 | 500 | 500.00 |",
                                                "| 2 | חתן - חברים | 7 | 1234.5 | 176.36 |"}));
    // The averages are still stored, so a missing sum alone is enough to leave a group out. No
    // warning is raised; the report opens without rows.
    direct().Execute("UPDATE Types SET \"Sum\" = NULL");
    EXPECT_EQ(report("cmdGroups").size(), 2); // the title and the title row
}

TEST_F(GiftReports, AFailedWriteKeepsThePlacesAndTheDialog)
{
    word::setWriteFault([](const QString&) { return QStringLiteral("הדיסק מלא"); });
    drive::click(dialog.get(), "cmdPlaceReport");
    const QStringList w = warnings();
    ASSERT_EQ(w.size(), 1);
    EXPECT_TRUE(w[0].contains("הדיסק מלא")) << w[0].toStdString();
    // Ranking is stored before the document is written, so the failed write does not undo it.
    EXPECT_EQ(stored("אבן", "Place"), 1.0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(GiftReports, TheReportsScreenShowsTheDialog)
{
    // The reports screen has to be registered before openScreen can find it by name.
    registerSeatingScreens();
    dialog.reset();
    frame = std::make_unique<ui::FrameWindow>();
    frame->show();
    QWidget* reports = shell::openScreen("frmSelect");
    ASSERT_NE(reports, nullptr);
    // The handler is set before the click because the dialog is modal: the click does not return
    // until the dialog is closed.
    modal.expect([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), "frmSelect2");
        EXPECT_EQ(d->windowTitle(), "יצירת דו\"ח מתנות");
        // One entry for each primary name stored by SetUp.
        EXPECT_EQ(qobject_cast<QComboBox*>(drive::find(d, "txtFirst"))->count(), 3);
    });
    drive::click(reports, "cmdGifts");
}

TEST_F(GiftReports, OneReportMatchesItsGoldenFile)
{
    pickPair("חתן", "חברים");
    report("cmdWord");
    // The path starts from VAZAROZ_SOURCE_DIR, so the variable must name the source tree or the
    // file does not open. Both sides go through the same pretty pass before they are compared, and
    // an intended change to the report needs the golden file changed with it.
    QFile golden(qEnvironmentVariable("VAZAROZ_SOURCE_DIR") + "/tests/gifts/golden/gifts.xml");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(inspect::pretty(lastDocument().xml).toStdString(), inspect::pretty(golden.readAll()).toStdString());
}

// Past the row limit of one table a report says which report and the limit, in words.
TEST_F(GiftReports, AReportPastTheRowLimitSaysSo)
{
    // One transaction around all the inserts; otherwise SQLite would commit each of the 32,766
    // rows on its own, which is far slower.
    direct().Execute("BEGIN");
    for (int i = 0; i < 32766; ++i)
        direct().Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Arrived, \"Sum\", Gift, Avrg) "
                         "VALUES (?, 'שכנים', 'בניין', 3, 2, 100, '', 50)",
                         {QString("רבים %1").arg(i)});
    direct().Execute("COMMIT");
    main->planner().reopen();
    // 32,768 ranked families, 32,766 of them in one group: with the title row and the
    // summary, one past the limit.
    drive::click(dialog.get(), "cmdPlaceReport");
    // The added rows and the two money givers of SetUp make 32,768, and the title and summary rows
    // bring the table to 32,770.
    EXPECT_EQ(warnings(), QStringList{"לא ניתן לכתוב את הדוח \"רשימת המתנות (לפי מיקום)\": הטבלה שלו צריכה 32770 שורות, "
                                      "וטבלה במסמך מחזיקה עד 32,767 שורות"});
    EXPECT_TRUE(opened.isEmpty());
    // Averages of 333.5 and 58.625 come first, so every added family, at 50, shares place 3.
    EXPECT_EQ(stored("רבים 0", "Place"), 3.0); // the places were stored first

    pickPair("שכנים", "בניין");
    drive::click(dialog.get(), "cmdWord");
    // This table holds just the one group: 32,766 families and the same two extra rows make
    // 32,768, one more than a table may have.
    EXPECT_EQ(warnings(), QStringList{"לא ניתן לכתוב את הדוח \"רשימת המתנות\": הטבלה שלו צריכה 32768 שורות, "
                                      "וטבלה במסמך מחזיקה עד 32,767 שורות"});
}
