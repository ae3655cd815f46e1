/*
 * Drives a date box with real key presses and clicks, and checks its text, its date and its Hebrew
 * calendar popup. Each test builds its own Picker, which shows and focuses a box holding
 * 26/6/2027, so edits never carry over from one case to the next. Typed input is followed by
 * Return before the date is read.
 */
#include "common/ui/DateEdit.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Picker {
    ui::DateEdit edit;
    QLineEdit* line = nullptr;
    Picker()
    {
        // The cursor and selection offsets in the tests count on this text, \"26/6/2027\": the day
        // is at 0 to 1, the month at 3, the year at 5 to 8, and 9 is the end.
        edit.setDate(QDate(2027, 6, 26));
        edit.show();
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
        edit.setFocus();
        line = edit.findChild<QLineEdit*>();
    }
};

} // namespace

TEST(DateEdit, ShowsDayFirstLeftToRightWithAHebrewCalendarFromSunday)
{
    Picker p;
    // The program runs right to left, so the left-to-right box below shows that the box sets its
    // own direction and does not inherit it.
    ASSERT_TRUE(QGuiApplication::isRightToLeft());
    EXPECT_EQ(p.edit.text(), "26/6/2027");
    EXPECT_EQ(p.edit.layoutDirection(), Qt::LeftToRight);
    QCalendarWidget* c = p.edit.calendarWidget();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->locale().language(), QLocale::Hebrew);
    EXPECT_EQ(c->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(c->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(c->locale().monthName(6), QLocale(QLocale::Hebrew).monthName(6));
}

// The calendar is made on first open, and opened from the arrow it is the program's.
TEST(DateEdit, MakesItsHebrewCalendarWhenTheArrowOpensIt)
{
    Picker p;
    // Looked up with findChild because calendarWidget() would itself make the calendar and hide
    // whether the arrow does.
    EXPECT_EQ(p.edit.findChild<QCalendarWidget*>(), nullptr);
    // With a calendar popup Qt draws the date box as an editable combo box, so the style is asked
    // for the arrow's place in those terms.
    QStyleOptionComboBox opt;
    opt.initFrom(&p.edit);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QRect arrow = p.edit.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, &p.edit);
    ASSERT_TRUE(arrow.isValid());
    QTest::mouseClick(&p.edit, Qt::LeftButton, {}, arrow.center());
    auto* c = p.edit.findChild<QCalendarWidget*>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->locale().language(), QLocale::Hebrew);
    EXPECT_EQ(c->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(c->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(c->selectedDate(), QDate(2027, 6, 26));
    // The popup is a window of its own; hiding it keeps it from taking the input of later tests.
    c->window()->hide();
}

TEST(DateEdit, TakesDatesTypedInTheShownForm)
{
    struct Case {
        int selectFrom, selectLength; // -1: all
        const char* typed;
        QDate date;
        const char* text;
    } cases[] = {
        {-1, 0, "15/06/2027", QDate(2027, 6, 15), "15/6/2027"},
        {-1, 0, "3/2/2031", QDate(2031, 2, 3), "3/2/2031"},
        {-1, 0, "1.12.2030", QDate(2030, 12, 1), "1/12/2030"},
        {0, 2, "15", QDate(2027, 6, 15), "15/6/2027"},         // over the day
        {3, 1, "9", QDate(2027, 9, 26), "26/9/2027"},          // over the month
        {5, 4, "2029", QDate(2029, 6, 26), "26/6/2029"},       // over the year
        {-1, 0, "31/02/2027", QDate(2027, 6, 26), "26/6/2027"}, // no such day: the last date stays
        {-1, 0, "15", QDate(2027, 6, 26), "26/6/2027"},         // not a whole date
        {-1, 0, "ab", QDate(2027, 6, 26), "26/6/2027"},         // letters are refused
    };
    // A new box for each case: the refused inputs expect 26/6/2027 to stay, and the partial ones
    // keep its other parts, as \"9\" over the month gives 26/9/2027.
    for (const Case& c : cases) {
        Picker p;
        if (c.selectFrom < 0)
            p.line->selectAll();
        else
            p.line->setSelection(c.selectFrom, c.selectLength);
        QTest::keyClicks(&p.edit, c.typed);
        QTest::keyClick(&p.edit, Qt::Key_Return);
        EXPECT_EQ(p.edit.date(), c.date) << c.typed;
        EXPECT_EQ(p.edit.text(), c.text) << c.typed;
    }
}

TEST(DateEdit, ArrowsStillStepThePartUnderTheCursor)
{
    Picker p;
    // Position 0 is in the day, so one step up makes 26 into 27 and leaves month and year alone.
    p.line->setCursorPosition(0);
    QTest::keyClick(&p.edit, Qt::Key_Up);
    EXPECT_EQ(p.edit.date(), QDate(2027, 6, 27));
}

// A click leaves the cursor inside or beside a part without selecting it: the digits typed
// then go over that part.
TEST(DateEdit, DigitsTypedWhereAClickLeftTheCursorGoOverItsPart)
{
    {
        Picker p;
        // Eight pixels from the left edge falls on the day, as the text runs left to right.
        QTest::mouseClick(p.line, Qt::LeftButton, {}, QPoint(8, p.line->height() / 2));
        QTest::keyClicks(&p.edit, "15");
        QTest::keyClick(&p.edit, Qt::Key_Return);
        EXPECT_EQ(p.edit.date(), QDate(2027, 6, 15));
    }
    const struct {
        int cursor;
        const char* typed;
        QDate date;
    } cases[] = {
        {2, "15", QDate(2027, 6, 15)},   // after the day
        {0, "3", QDate(2027, 6, 3)},     // before it
        {4, "9", QDate(2027, 9, 26)},    // after the month
        {9, "2029", QDate(2029, 6, 26)}, // after the year
    };
    for (const auto& c : cases) {
        Picker p;
        // Setting the position selects nothing, so the box itself must find the part to replace:
        // cursor 4 stands just after the month, and \"9\" turns 6 into 9.
        p.line->setCursorPosition(c.cursor);
        QTest::keyClicks(&p.edit, c.typed);
        QTest::keyClick(&p.edit, Qt::Key_Return);
        EXPECT_EQ(p.edit.date(), c.date) << c.cursor << " " << c.typed;
    }
}

// Ctrl+A selects the whole box, and a whole date typed then replaces it.
TEST(DateEdit, AWholeDateTypedAfterSelectAllReplacesIt)
{
    Picker p;
    QTest::keyClick(&p.edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(p.line->selectedText(), "26/6/2027");
    // Day and month are both below 13, so reading them in the wrong order would give 7 March and
    // fail.
    QTest::keyClicks(&p.edit, "3/7/2027");
    QTest::keyClick(&p.edit, Qt::Key_Return);
    EXPECT_EQ(p.edit.date(), QDate(2027, 7, 3));
    EXPECT_EQ(p.edit.text(), "3/7/2027");
}
