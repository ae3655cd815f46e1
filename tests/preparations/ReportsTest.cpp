/*
 * Runs the expenses and meetings reports from their dialogs and checks the documents they write. A
 * dialog is opened from its screen's print button, its lists, dates and buttons are driven, and
 * lastDocument() reads the newest document back. Most tests compare it as lines of text, where "P"
 * starts a paragraph and "|" a table row; the month calendar is also compared with a stored XML
 * file. The arithmetic that puts a day in its calendar cell is tested alone, without a screen.
 */
#include "PreparationsFixture.h"

#include "common/ui/DateEdit.h"
#include "preparations/Reports.h"
#include "preparations/frmExpenses.h"
#include "preparations/frmMeetings.h"
#include "seating/Register.h"
#include "seating/frmSelect.h"
#include "support/DocxInspect.h"
#include "common/word/Word.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>

namespace {

class ReportsTest : public PreparationsTest {
protected:
    // Searches the top-level windows by object name. Hidden ones are passed over, so a closed
    // dialog still waiting to be deleted isn't taken for an open one. Gives null when none is
    // found.
    template <class D>
    D* dialog(const char* name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return qobject_cast<D*>(w);
        return nullptr;
    }
    // The screen's report dialog, opened from its print button.
    template <class Screen, class D>
    D* printDialog(const char* screenName, const char* dialogName)
    {
        open<Screen>(screenName);
        click("cmdPrint");
        auto* d = dialog<D>(dialogName);
        // Marks the test as failed but doesn't stop it, so the caller can still get a null.
        EXPECT_NE(d, nullptr);
        return d;
    }
    frmSelect3* services() { return printDialog<frmExpenses, frmSelect3>("frmExpenses", "frmSelect3"); }
    frmSelect4* meetingsDialog() { return printDialog<frmMeetings, frmSelect4>("frmMeetings", "frmSelect4"); }
    inspect::Document lastDocument()
    {
        EXPECT_FALSE(opened.isEmpty());
        // With no document opened the test is marked failed and an empty document comes back, so
        // the caller doesn't read from an empty list.
        return opened.isEmpty() ? inspect::Document{} : inspect::read(opened.back().toLocalFile());
    }
};

TEST_F(ReportsTest, ServicesReportAveragesOverEveryOfferAndRepeatsAListedType)
{
    // The average counts an offer without a price as 0: (100 + 0) / 2 gives the 50.00 expected
    // below. The offer "b" is stored first and yet listed second, after "a".
    addOffer("צלם", 3, "b", 100, true, "03-1");
    addOffer("צלם", 3, "a", {});
    addOffer("תקליטן", 5, "dj", 1500.5);
    auto* d = services();
    // Nothing has been picked yet, so the report asks for groups and writes no document.
    drive::click(d->cmdWord);
    EXPECT_EQ(prompt.takeTexts(), QStringList("בחר קבוצות ליצירת דוח"));
    drive::pick(d->cmbType, "צלם");
    drive::pick(d->cmbType, "רב"); // no offers: no heading, no table
    drive::pick(d->cmbType, "צלם");
    drive::click(d->cmdWord);
    const QStringList section{"P 0000FF צלם", "| שם | טלפון | טלפון נוסף | פרטים | מחיר | נבחר |",
                              "| a |  |  |  |  | לא |", "| b | 03-1 |  |  | 100 | כן |",
                              "| מחיר ממוצע: | ----- | ----- | ----- | 50.00 | ----- |"};
    // The type picked twice gets its whole section twice, and the type without offers leaves no
    // trace between them.
    EXPECT_EQ(lastDocument().lines(), QStringList{"P - רשימת השירותים"} + section + section);
    drive::click(d->cmdClear);
    EXPECT_EQ(d->List1->count(), 0);
    drive::click(d->cmdAll);
    EXPECT_EQ(d->List1->count(), 14);
}

TEST_F(ReportsTest, ExpensesSummaryListsTheChosenOffersInTypeOrderWithTheirTotal)
{
    auto* d = services();
    drive::click(d->cmdReport);
    EXPECT_EQ(prompt.takeTexts(), QStringList("טבלת ההוצאות ריקה"));
    addOffer("תקליטן", 5, "dj", 99.5, true);
    addOffer("צלם", 3, "photo", 1500, true);
    addOffer("צלם", 3, "no price", {}, true);
    // Not chosen, so it must not appear. The total is 99.5 + 1500 = 1599.50, with nothing added
    // for the offer without a price and without this 7.
    addOffer("צלם", 3, "not chosen", 7);
    drive::click(d->cmdReport);
    const inspect::Document doc = lastDocument();
    const QStringList lines = doc.lines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "P - רשימת ההוצאות");
    EXPECT_EQ(lines[1], "| סוג השירות | שם | טלפון | טלפון נוסף | פרטים | מחיר |");
    // Both rows of this type come before the other type, though that one was stored first. Which
    // of the two leads is left open.
    EXPECT_TRUE(lines[2].startsWith("| צלם |") && lines[3].startsWith("| צלם |"));
    // A price is shown as it is, 99.5, while the total below always has two decimals.
    EXPECT_EQ(lines[4], "| תקליטן | dj |  |  |  | 99.5 |");
    EXPECT_EQ(lines[5], "| סיכום | ----- | ----- | ----- | ----- | 1599.50 |");
    // The table comes at the end of the title's two paragraph marks.
    EXPECT_EQ(doc.order().left(3), "ppt");
}

TEST_F(ReportsTest, TheReportsScreenBringsTheOpenDialogForward)
{
    static const bool once = (registerSeatingScreens(), true);
    (void)once;
    auto* d = services();
    // The expenses screen goes; its report dialog stays, and the reports screen's button
    // finds that one rather than opening a second.
    auto* reports = qobject_cast<frmSelect*>(shell::openScreen("frmSelect"));
    ASSERT_NE(reports, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The expenses screen has been deleted by now. The same pointer shows that its dialog was
    // neither closed with it nor replaced.
    ASSERT_EQ(dialog<frmSelect3>("frmSelect3"), d);
    drive::click(reports, "cmdExpenses");
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        count += w->objectName() == "frmSelect3";
    EXPECT_EQ(count, 1);
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With none open it is modal.
    modal.expect([](QDialog* m) {
        EXPECT_EQ(m->objectName(), "frmSelect4");
        m->close();
    });
    // This click returns only after the step queued above has closed the dialog.
    drive::click(reports, "cmdMeetings");
}

TEST_F(ReportsTest, MeetingsListRunsMonthByMonthOverTheSpanCountingTheStartDay)
{
    addMeeting("before", "2025-03-14", "10:00");
    // Falls on the first day of the span and must be listed, as must the one on 10 April, its last
    // day. The meetings one day outside, on 14 March and 11 April, must not.
    addMeeting("start day", "2025-03-15", "18:30");
    addMeeting("early", "2025-03-20", "09:05");
    // An accomplished meeting inside the span, left out until chkAccomplished is ticked.
    addMeeting("late", "2025-03-20", "14:30", "רב", true);
    addMeeting("in april", "2025-04-10", "08:00");
    addMeeting("after", "2025-04-11", "08:00");
    auto* d = meetingsDialog();
    EXPECT_EQ(d->Calendar1->date(), QDate(2025, 3, 1)); // today
    EXPECT_EQ(d->Calendar2->date(), QDate(2025, 4, 11)); // the latest meeting
    d->Calendar1->setDate(QDate(2025, 3, 15));
    d->Calendar2->setDate(QDate(2025, 4, 10));
    drive::click(d->cmdReport);
    const QString header = "| תאריך | שעה | שם איש הקשר | סוג השירות | מקום הפגישה | טלפון | נייד | פרטים נוספים | נערכה |";
    EXPECT_EQ(lastDocument().lines(), (QStringList{
                                          "P - רשימת הפגישות",
                                          "P 0000FF מרץ 2025",
                                          header,
                                          "| 15/3/25 | 18:30 | start day | צלם |  |  |  |  |  |",
                                          "| 20/3/25 | 9:05 | early | צלם |  |  |  |  |  |",
                                          "P 0000FF אפריל 2025",
                                          header,
                                          "| 10/4/25 | 8:00 | in april | צלם |  |  |  |  |  |",
                                      }));
    EXPECT_TRUE(lastDocument().sections.front().landscape);
    // The start moved on; with accomplished ones, and all meetings, the span is the table's.
    EXPECT_EQ(d->Calendar1->date(), QDate(2025, 5, 1));
    drive::tick(d->chkAccomplished);
    drive::tick(d->chkAll);
    // The start is now 1 May and the end 10 April, yet meetings from 14 March to 11 April are
    // listed: with chkAll ticked the two dates no longer limit the report.
    drive::click(d->cmdReport);
    const QStringList lines = lastDocument().lines();
    EXPECT_TRUE(lines.contains("| 20/3/25 | 14:30 | late | רב |  |  |  |  | כן |"));
    EXPECT_TRUE(lines.contains("| 14/3/25 | 10:00 | before | צלם |  |  |  |  |  |"));
    EXPECT_TRUE(lines.contains("| 11/4/25 | 8:00 | after | צלם |  |  |  |  |  |"));
}

TEST_F(ReportsTest, MeetingsReportsWarnOnAnEmptySelectionAndAnEndBeforeTheStartGivesTheTitle)
{
    auto* d = meetingsDialog();
    EXPECT_EQ(d->Calendar2->date(), QDate(2025, 3, 1)); // no meetings: today
    drive::click(d->cmdReport);
    EXPECT_EQ(prompt.takeTexts(), QStringList("טבלת הפגישות ריקה"));
    addMeeting("done", "2025-03-05", "10:00", "צלם", true);
    // The only meeting is accomplished and that box isn't ticked, so for the report the table
    // counts as empty.
    drive::click(d->cmdWord);
    EXPECT_EQ(prompt.takeTexts(), QStringList("טבלת הפגישות ריקה"));
    EXPECT_TRUE(opened.isEmpty());
    addMeeting("open", "2025-03-05", "11:00");
    // An open meeting exists, so there is no warning about an empty table. The end lies before the
    // start, no month falls between them, and the title stands alone.
    d->Calendar1->setDate(QDate(2025, 4, 1));
    d->Calendar2->setDate(QDate(2025, 3, 1));
    drive::click(d->cmdReport);
    EXPECT_EQ(lastDocument().lines(), QStringList("P - רשימת הפגישות"));
}

TEST(CalendarGrid, DaysFallInTheirWeekRowAndWeekdayColumn)
{
    // Rows and columns count from 1. Row 1 holds the weekday names, and the columns run from right
    // to left, with Sunday in column 7 and Saturday in column 1. The first weekday is 1 for Sunday
    // up to 7 for Saturday.
    struct Case {
        int day, firstWeekday, row, column;
    };
    // The cells follow from the offset day + firstWeekday - 2: the row is 2 plus the offset
    // divided by 7, and the column is 7 minus the remainder. Day 31 from weekday 7 has offset 36,
    // so row 2 + 5 = 7 and column 7 - 1 = 6. Day 15 from weekday 4 has offset 17, so row 4 and
    // column 4.
    const Case cases[] = {
        {1, 1, 2, 7},  // a month that starts on a Sunday
        {7, 1, 2, 1},  {8, 1, 3, 7},  {28, 1, 5, 1},
        {1, 7, 2, 1},  // on a Saturday: only day 1 in row 2
        {2, 7, 3, 7},  {30, 7, 7, 7}, {31, 7, 7, 6},
        {15, 4, 4, 4},
    };
    for (const Case& c : cases) {
        const CalendarCell cell = calendarCell(c.day, c.firstWeekday);
        EXPECT_EQ(cell.row, c.row) << c.day << " from weekday " << c.firstWeekday;
        EXPECT_EQ(cell.column, c.column) << c.day << " from weekday " << c.firstWeekday;
    }
    // Qt's own dayOfWeek() gives 7 for a Sunday and 1 for a Monday, so its value can't be used
    // here as it stands.
    EXPECT_EQ(sundayFirstWeekday(QDate(2025, 6, 1)), 1); // a Sunday
    EXPECT_EQ(sundayFirstWeekday(QDate(2025, 3, 1)), 7); // a Saturday
}

TEST_F(ReportsTest, MonthCalendarMatchesItsGoldenFile)
{
    // March 2025 starts on a Saturday and has 31 days; June 2025 starts on a Sunday.
    addMeeting("first", "2025-03-01", "14:30");
    addMeeting("two a", "2025-03-31", "09:05");
    addMeeting("two b", "2025-03-31", "16:00");
    addMeeting("june", "2025-06-01", "10:00");
    auto* d = meetingsDialog();
    d->Calendar1->setDate(QDate(2025, 3, 1));
    d->Calendar2->setDate(QDate(2025, 6, 30));
    drive::click(d->cmdWord);
    const inspect::Document doc = lastDocument();
    const auto tables = doc.tables();
    // Four months, March to June, make eight tables. A month's grid is at an even index and its
    // details follow: March is 0 and 1, April 2 and 3, June 6 and 7.
    ASSERT_EQ(tables.size(), 8u); // a grid and a details table per month
    const inspect::Table& march = *tables[0];
    EXPECT_EQ(march.rowTexts(0), (QStringList{"שבת", "שישי", "חמישי", "רביעי", "שלישי", "שני", "ראשון"}));
    // Indexes here count from 0, so row 2, column 1 of calendarCell is rows[1][0]. March starts on
    // a Saturday, which puts day 1 there, with its meeting after a paragraph mark.
    EXPECT_EQ(march.rows[1][0].text(), QString("1") + QChar(13) + "14:30-first");
    EXPECT_EQ(march.rows[1][1].text(), "");
    // The 30th is a Sunday and starts a sixth week, so the grid needs seven rows with the
    // headings.
    EXPECT_EQ(march.rows[6][6].text(), "30");
    // Two meetings on one day share the cell, the earlier one first.
    EXPECT_EQ(march.rows[6][5].text(), QString("31") + QChar(13) + "9:05-two a" + QChar(13) + "16:00-two b");
    // The heading row and March's three meetings. April's details, checked below, have the heading
    // row alone.
    EXPECT_EQ(tables[1]->rows.size(), 4u);
    EXPECT_EQ(tables[2]->rows[1][6].text(), ""); // April: no meetings, full grid
    EXPECT_EQ(tables[3]->rows.size(), 1u);
    EXPECT_EQ(tables[6]->rows[1][6].text(), QString("1") + QChar(13) + "10:00-june");
    EXPECT_TRUE(doc.texts().contains("פרטי הפגישות:"));

    // The path is built from VAZAROZ_SOURCE_DIR, so that variable must point to the source tree,
    // or the file won't open and the test stops here.
    QFile golden(qEnvironmentVariable("VAZAROZ_SOURCE_DIR") + "/tests/preparations/golden/calendar.xml");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    // Both sides pass through the same formatting first, so a difference shows up as lines that
    // can be read.
    EXPECT_EQ(inspect::pretty(doc.xml).toStdString(), inspect::pretty(golden.readAll()).toStdString());
}

} // namespace

namespace {

TEST_F(ReportsTest, AFailingDocumentIsReportedAndTheDialogStaysForTheNextRun)
{
    addMeeting("m", "2025-03-05", "10:00");
    addOffer("צלם", 3, "a", 10, true);
    auto* d = meetingsDialog();
    // Makes the writing of a document fail with this text, which the warning must carry on to the
    // user.
    word::setWriteFault([](const QString&) { return QString("הדיסק מלא"); });
    drive::click(d->cmdWord);
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.contains("הדיסק מלא")) << calls[0].text.toStdString();
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_EQ(calls[0].title, "יצירת דו\"ח פגישות ");
    // The fault isn't tied to the dialog and stays set until it is replaced, so it is removed
    // here, before the second run.
    word::setWriteFault({});
    EXPECT_TRUE(d->isVisible());
    // Leaves only what the next run opens, so lastDocument() can't read an older document.
    opened.clear();
    d->Calendar1->setDate(QDate(2025, 3, 1));
    drive::click(d->cmdWord);
    EXPECT_TRUE(lastDocument().texts().contains("מרץ 2025"));
}

} // namespace

namespace {

TEST_F(ReportsTest, TheMeetingsReportDialogShowsItsPicture)
{
    auto* d = meetingsDialog();
    // The helper only marks a missing dialog as a failure and still returns null, so the test has
    // to stop here itself.
    ASSERT_NE(d, nullptr);
    expectTitlePicture(d);
}

} // namespace
