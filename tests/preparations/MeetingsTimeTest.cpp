#include "PreparationsFixture.h"

#include "common/ui/DateEdit.h"
#include "common/ui/TimeEdit.h"
#include "preparations/frmMeetings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QTest>

namespace {

// The meeting and reminder times as the user types them into the screen's pickers.
class MeetingsTimeTest : public PreparationsTest {
protected:
    frmMeetings* openMeetings() { return m = open<frmMeetings>("frmMeetings"); }
    static QLineEdit* box(QWidget* picker) { return picker->findChild<QLineEdit*>(); }
    // A click in the box, Ctrl+A, and the time typed over it, the keys going where the
    // click put the focus.
    static void typeTime(QWidget* picker, const QString& typed)
    {
        drive::keys(picker, QString()); // the screen's window to the front
        drive::clickOn(picker);
        ASSERT_TRUE(picker->hasFocus());
        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(picker, typed);
    }
    void addNew(const QString& name)
    {
        type("txtName", name);
        pick("cmbType", "צלם");
        click("cmdAdd");
    }
    QString hour(const QString& name) { return value("select \"Hour\" from Meetings where Name = ?", {name}).toString(); }
    frmMeetings* m = nullptr;
};

TEST_F(MeetingsTimeTest, BothPickersShowTheHourFirst)
{
    openMeetings();
    ASSERT_EQ(m->layoutDirection(), Qt::RightToLeft);
    // The screen opens at the clock's 8:30.
    EXPECT_EQ(m->tmMeeting->text(), "8:30");
    EXPECT_EQ(m->tmReminder->text(), "8:30");
    m->tmMeeting->setTime(QTime(1, 24));
    EXPECT_EQ(box(m->tmMeeting)->text(), "1:24");
    m->tmReminder->setTime(QTime(14, 30));
    EXPECT_EQ(box(m->tmReminder)->text(), "14:30");
}

TEST_F(MeetingsTimeTest, ATypedMeetingTimeIsStoredAndShownBack)
{
    openMeetings();
    for (const auto& [name, typed] : {std::pair{"צלם דוד", "18:30"}, std::pair{"תקליטן", "1830"}}) {
        typeTime(m->tmMeeting, typed);
        addNew(name);
        EXPECT_TRUE(prompt.takeTexts().isEmpty());
        EXPECT_EQ(hour(name), "18:30") << typed;
        EXPECT_EQ(m->tmMeeting->text(), "18:30") << typed;
        click("cmdClear");
        EXPECT_EQ(m->tmMeeting->text(), "8:30");
    }
    click("cmdFirst");
    EXPECT_EQ(m->tmMeeting->text(), "18:30");
    EXPECT_EQ(m->Adodc1->text(0, 1), "18:30");
}

// Digits typed where a click left the cursor go over that part: at the box's end, the minutes.
TEST_F(MeetingsTimeTest, DigitsTypedAtTheEndOfTheBoxGoIntoTheMinutes)
{
    openMeetings();
    QLineEdit* line = box(m->tmMeeting);
    drive::keys(m->tmMeeting, QString()); // the screen's window to the front
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
    ASSERT_TRUE(m->tmMeeting->hasFocus());
    QTest::keyClicks(m->tmMeeting, "45");
    addNew("צלם דוד");
    EXPECT_EQ(hour("צלם דוד"), "08:45");
}

TEST_F(MeetingsTimeTest, ATypedReminderTimeMakesTheReminder)
{
    openMeetings();
    drive::tick(m->chkReminder);
    m->dtReminder->setDate(QDate(2025, 3, 4));
    typeTime(m->tmReminder, "9:05");
    addNew("צלם דוד");
    EXPECT_EQ(value("select RemDate || ' ' || RemHour from Meetings").toString(), "2025-03-04 09:05");
    EXPECT_EQ(value("select \"Hour\" from Reminders").toString(), "09:05");
}

// A screen reader sets the time as text: it is read hour first.
TEST_F(MeetingsTimeTest, ATimeSetThroughTheAccessibilityInterfaceIsStoredAsRead)
{
    openMeetings();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(m->tmMeeting);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->editableTextInterface(), nullptr);
    a->editableTextInterface()->replaceText(0, int(m->tmMeeting->text().size()), "10:00");
    addNew("צלם דוד");
    EXPECT_EQ(hour("צלם דוד"), "10:00");
}

TEST_F(MeetingsTimeTest, TheHeldBoxStandsInTheMeetingTimeFrame)
{
    openMeetings();
    EXPECT_EQ(m->chkAccomplished->text(), ": נערכה");
    EXPECT_TRUE(m->frMetting->isAncestorOf(m->chkAccomplished));
    EXPECT_TRUE(m->frMetting->rect().contains(m->chkAccomplished->geometry()));
    EXPECT_TRUE(drive::reachable(m->chkAccomplished));
}

} // namespace
