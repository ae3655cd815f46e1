#include "common/ui/TimeEdit.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// In a right-to-left window, as the screens hold it.
struct Picker {
    QWidget window;
    ui::TimeEdit* edit = nullptr;
    QLineEdit* line = nullptr;
    explicit Picker(QTime time = QTime(14, 30))
    {
        window.setLayoutDirection(Qt::RightToLeft);
        edit = new ui::TimeEdit(&window);
        edit->setGeometry(10, 10, 140, 28);
        edit->setTime(time);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        line = edit->findChild<QLineEdit*>();
    }
    void enter() { QTest::keyClick(edit, Qt::Key_Return); }
};

// Local time away from UTC, where a time edit's own UTC shows through when it is mixed up.
struct IsraelTime {
    QByteArray old = qgetenv("TZ");
    bool had = qEnvironmentVariableIsSet("TZ");
    IsraelTime()
    {
        qputenv("TZ", "Asia/Jerusalem");
        tzset();
    }
    ~IsraelTime()
    {
        if (had)
            qputenv("TZ", old);
        else
            qunsetenv("TZ");
        tzset();
    }
};

} // namespace

TEST(TimeEdit, ShowsTheHourFirstInARightToLeftWindow)
{
    for (const auto& [time, shown] : {std::pair{QTime(1, 24), "1:24"}, std::pair{QTime(14, 30), "14:30"},
                                      std::pair{QTime(0, 5), "0:05"}}) {
        Picker p(time);
        ASSERT_EQ(p.window.layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(p.edit->text(), shown);
        EXPECT_EQ(p.line->text(), shown);
    }
}

TEST(TimeEdit, TakesTimesTypedAsPeopleTypeThem)
{
    struct Case {
        int selectFrom, selectLength; // -1: the whole box by Ctrl+A
        const char* typed;
        QTime time;
        const char* text;
    } cases[] = {
        {-1, 0, "18:30", QTime(18, 30), "18:30"},
        {-1, 0, "1830", QTime(18, 30), "18:30"},
        {-1, 0, "9:05", QTime(9, 5), "9:05"},
        {-1, 0, "930", QTime(9, 30), "9:30"},
        {-1, 0, "7.45", QTime(7, 45), "7:45"},
        {0, 2, "9", QTime(9, 30), "9:30"},        // over the hour
        {3, 2, "05", QTime(14, 5), "14:05"},      // over the minutes
        {-1, 0, "23:60", QTime(14, 30), "14:30"}, // no such minute: the last time stays
        {-1, 0, "18", QTime(14, 30), "14:30"},    // not a whole time
        {-1, 0, "ab", QTime(14, 30), "14:30"},    // letters are refused
    };
    IsraelTime zone;
    for (const Case& c : cases) {
        Picker p;
        if (c.selectFrom < 0) {
            QTest::keyClick(p.edit, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(p.line->selectedText(), "14:30");
        } else {
            p.line->setSelection(c.selectFrom, c.selectLength);
        }
        QTest::keyClicks(p.edit, c.typed);
        p.enter();
        EXPECT_EQ(p.edit->time(), c.time) << c.typed;
        EXPECT_EQ(p.edit->text(), c.text) << c.typed;
    }
}

// A click leaves the cursor inside or beside a part without selecting it: the digits typed
// then go over that part, also at the box's end, which holds the minutes.
TEST(TimeEdit, DigitsTypedWhereAClickLeftTheCursorGoOverItsPart)
{
    {
        Picker p;
        QTest::mouseClick(p.line, Qt::LeftButton, {}, QPoint(p.line->width() - 6, p.line->height() / 2));
        QTest::keyClicks(p.edit, "15");
        p.enter();
        EXPECT_EQ(p.edit->time(), QTime(14, 15));
    }
    {
        Picker p;
        QTest::mouseClick(p.line, Qt::LeftButton, {}, QPoint(6, p.line->height() / 2));
        QTest::keyClicks(p.edit, "9");
        p.enter();
        EXPECT_EQ(p.edit->time(), QTime(9, 30));
    }
    const struct {
        int cursor;
        const char* typed;
        QTime time;
    } cases[] = {
        {2, "9", QTime(9, 30)},   // after the hour
        {0, "16", QTime(16, 30)}, // before it
        {5, "45", QTime(14, 45)}, // after the minutes
        {3, "05", QTime(14, 5)},  // before them
    };
    for (const auto& c : cases) {
        Picker p;
        p.line->setCursorPosition(c.cursor);
        QTest::keyClicks(p.edit, c.typed);
        p.enter();
        EXPECT_EQ(p.edit->time(), c.time) << c.cursor << " " << c.typed;
    }
}

// Tab into the box selects the hour: a whole time typed then goes on into the minutes.
TEST(TimeEdit, AWholeTimeTypedAfterTabGoesOnIntoTheMinutes)
{
    for (const char* typed : {"18:30", "1830", "9:05"}) {
        Picker p;
        p.edit->clearFocus();
        p.edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(p.edit, typed);
        p.enter();
        EXPECT_EQ(p.edit->text(), typed == QString("9:05") ? "9:05" : "18:30") << typed;
    }
}

TEST(TimeEdit, ArrowsStepThePartUnderTheCursor)
{
    {
        Picker p;
        p.line->setCursorPosition(0);
        QTest::keyClick(p.edit, Qt::Key_Up);
        EXPECT_EQ(p.edit->time(), QTime(15, 30));
    }
    {
        Picker p;
        p.line->setCursorPosition(4);
        QTest::keyClick(p.edit, Qt::Key_Down);
        EXPECT_EQ(p.edit->time(), QTime(14, 29));
    }
}

// A screen reader or a test tool sets the text through the accessibility interface: it is
// read as typed, hour first.
TEST(TimeEdit, ATextSetThroughTheAccessibilityInterfaceIsReadAsTyped)
{
    {
        Picker p;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(p.edit);
        ASSERT_NE(a, nullptr);
        a->setText(QAccessible::Value, "10:00");
        EXPECT_EQ(p.edit->time(), QTime(10, 0));
        EXPECT_EQ(a->text(QAccessible::Value), "10:00");
        a->setText(QAccessible::Value, "25:00"); // not a time: nothing changes
        EXPECT_EQ(p.edit->time(), QTime(10, 0));
    }
    {
        Picker p;
        QAccessibleValueInterface* v = QAccessible::queryAccessibleInterface(p.edit)->valueInterface();
        ASSERT_NE(v, nullptr);
        v->setCurrentValue(QStringLiteral("10:00"));
        EXPECT_EQ(p.edit->time(), QTime(10, 0));
        EXPECT_EQ(v->currentValue().toString(), "10:00");
        v->setCurrentValue(QTime(7, 15));
        EXPECT_EQ(p.edit->time(), QTime(7, 15));
    }
    {
        Picker p;
        QAccessibleEditableTextInterface* e = QAccessible::queryAccessibleInterface(p.edit)->editableTextInterface();
        ASSERT_NE(e, nullptr);
        e->replaceText(0, 5, "10:00");
        EXPECT_EQ(p.edit->time(), QTime(10, 0));
        e->replaceText(3, 5, "45"); // over the minutes
        EXPECT_EQ(p.edit->time(), QTime(10, 45));
    }
}
