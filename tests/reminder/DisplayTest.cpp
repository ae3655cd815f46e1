/*
 * Checks how the reminder window and its details view present text, colours and times, and how a
 * further reminder's time is read from the keyboard or an accessibility client. The tests start
 * from open(), which seeds one due reminder and loads the window. They then act on the widgets and
 * look either at what is displayed or at the row that the update button wrote.
 */
#include "ReminderFixture.h"

#include "common/ui/TimeEdit.h"
#include "reminder/frmMeetingDetails.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// What the reminder window and the details view show, and the further reminder's time as
// the user types it.
class DisplayTest : public ReminderTest {
protected:
    // Loading five seconds after the reminder's time makes it due, so it is shown and its row
    // consumed. A row found later is therefore the further reminder set in the window.
    std::unique_ptr<frmMeeting> open(const QString& name)
    {
        addMeeting(name);
        addReminder(name, "2025-03-05", "10:00");
        return load(local(2025, 3, 5, 10, 0, 5));
    }
    // Reads the first row only, so the table must hold no older reminder when it is called; an
    // empty table gives an empty string.
    QString reminderHour()
    {
        const auto rows = direct().Rows("SELECT \"Hour\" FROM Reminders");
        return rows.empty() ? QString() : rows[0][0].toString();
    }
    // Drawn as its characters, never as markup.
    static bool plain(const QLabel* l)
    {
        // AutoText is accepted only for text that Qt would not take for markup. A name such as
        // <b>Avi</b> therefore passes only if the label is set to PlainText.
        return l->textFormat() == Qt::PlainText || (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text()));
    }
};

TEST_F(DisplayTest, AFurtherReminderTimeIsTypedAsPeopleTypeIt)
{
    for (const char* typed : {"18:30", "1830"}) {
        auto w = open("Avi");
        drive::tick(w->chkReminder);
        drive::keys(w->tmReminder, QString()); // the window to the front
        drive::clickOn(w->tmReminder);
        // Selecting everything first makes the typed characters replace the time already in the
        // box instead of mixing with it.
        QTest::keyClick(w->tmReminder, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->tmReminder, typed);
        drive::click(w->cmdUpdate);
        EXPECT_EQ(reminderHour(), "18:30") << typed;
        EXPECT_EQ(w->tmReminder->text(), "18:30") << typed;
        // The window goes before its rows do, and both tables are emptied so that the second
        // spelling starts afresh; otherwise reminderHour() could read the row left by the first.
        w.reset();
        direct().Execute("DELETE FROM Meetings");
        direct().Execute("DELETE FROM Reminders");
    }
}

TEST_F(DisplayTest, AFurtherReminderTimeSetThroughTheAccessibilityInterfaceIsReadHourFirst)
{
    auto w = open("Avi");
    drive::tick(w->chkReminder);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w->tmReminder);
    ASSERT_NE(a, nullptr);
    // 10:05 is a valid time in either order, so a reversed reading would not be rejected but would
    // be stored as 05:10.
    a->setText(QAccessible::Value, "10:05");
    drive::click(w->cmdUpdate);
    EXPECT_EQ(reminderHour(), "10:05");
}

TEST_F(DisplayTest, AStoredNameIsShownAsItsCharacters)
{
    auto w = open("<b>Avi</b> & Co");
    EXPECT_EQ(w->lblName->text(), "פגישה עם <b>Avi</b> & Co");
    EXPECT_TRUE(plain(w->lblName));
    EXPECT_TRUE(plain(w->lblTime));
}

TEST_F(DisplayTest, ANameLongerThanTheWindowLosesOnlyItsEnd)
{
    // 4 + 300 + 4 = 308 characters, with a distinct start and end, so it can be told which part
    // was cut.
    const QString name = "Avi " + QString(300, 'x') + " end";
    auto w = open(name);
    const QString shown = w->lblName->text();
    EXPECT_TRUE(shown.startsWith("פגישה עם Avi xxx")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(w->lblName->fontMetrics().horizontalAdvance(shown), w->lblName->contentsRect().width());
    // The accessible name keeps the whole text, since the visible text ends in an ellipsis.
    EXPECT_EQ(w->lblName->accessibleName(), "פגישה עם " + name);
    // A short name is shown whole.
    w.reset();
    // Only the meeting needs deleting, because the first load already consumed the reminder.
    direct().Execute("DELETE FROM Meetings");
    auto v = open("Avi");
    EXPECT_EQ(v->lblName->text(), "פגישה עם Avi");
}

TEST_F(DisplayTest, TheDetailsViewHasTheDesktopColourAndTheHeldTextRightOfItsBox)
{
    auto w = open("Avi");
    drive::click(w->cmdDetails);
    frmMeetingDetails* d = w->details();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->palette().color(QPalette::Window), QColor(0, 128, 128));
    // A Qt child widget does not paint its palette's window colour unless this is set, so the
    // colour checks alone would not show that it is visible.
    EXPECT_TRUE(d->autoFillBackground());
    EXPECT_EQ(d->chkAccomplished->palette().color(QPalette::Window), QColor(0, 128, 128));
    EXPECT_EQ(d->frMetting->palette().color(QPalette::Window), QColor(0, 128, 128));

    QCheckBox* held = d->chkAccomplished;
    EXPECT_EQ(held->text(), ": נערכה");
    EXPECT_TRUE(d->frMetting->isAncestorOf(held));
    // The style computes the two rectangles from an option; initFrom() copies the widget's size,
    // state and layout direction, and the direction decides on which side the box lies.
    QStyleOptionButton option;
    option.initFrom(held);
    option.text = held->text();
    const QRect box = held->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, held);
    const QRect text = held->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, held);
    EXPECT_LT(box.center().x(), text.center().x());
    // The time picker shows the hour first.
    EXPECT_EQ(d->tmMeeting->text(), "18:30");
}

} // namespace
