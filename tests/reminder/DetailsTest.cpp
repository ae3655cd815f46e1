/*
 * Tests the details view that the reminder window opens for its meeting. A test stores a meeting,
 * lets open() bring up a due reminder of the same name and press its details button, then looks at
 * the view through details(). The window and the view take turns on the screen: the view's button
 * hides it and keeps what was read, while its close box destroys it, so the next opening reads the
 * database again. The meeting has to be stored before open() is called, because the view is filled
 * at the click.
 */
#include "ReminderFixture.h"

#include "reminder/MeetingRules.h"
#include "reminder/frmMeetingDetails.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class DetailsTest : public ReminderTest {
protected:
    std::unique_ptr<frmMeeting> open(const QString& name)
    {
        // The reminder is for 10:00 and the clock stands five seconds later, so it is due and the
        // window shows. The meeting itself is left to the caller.
        addReminder(name, "2025-03-05", "10:00");
        auto w = load(local(2025, 3, 5, 10, 0, 5));
        drive::click(w->cmdDetails);
        return w;
    }
    // close() leaves the view's deletion pending, and no event loop runs here to carry it out.
    // Without this call details() could still return the old view.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(DetailsTest, ShowsEveryStoredDetailDisabled)
{
    addMeeting("Avi", "2025-03-07", "18:30", true, -1);
    const QString details = QString(400, QChar(0x05D0)); // longer than the typing limit, shown whole
    // No WHERE clause is needed, as the table holds a single meeting.
    direct().Execute("UPDATE Meetings SET \"Details\" = ?", {details});
    auto w = open("Avi");
    frmMeetingDetails* d = w->details();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "פרטי הפגישה");
    EXPECT_EQ(d->txtName->text(), "Avi");
    EXPECT_EQ(d->cmbType->currentText(), "צלם");
    EXPECT_EQ(d->txtAddress->text(), "הרצל 1");
    EXPECT_EQ(d->txtPhone1->text(), "03-1234567");
    EXPECT_EQ(d->txtPhone2->text(), "050-1234567");
    EXPECT_EQ(d->txtDetails->toPlainText(), details);
    EXPECT_EQ(d->dtMeeting->date(), QDate(2025, 3, 7));
    EXPECT_EQ(d->tmMeeting->time(), QTime(18, 30));
    EXPECT_EQ(d->dtMeeting->text(), "7/3/2025");
    EXPECT_EQ(d->tmMeeting->text(), "18:30");
    EXPECT_TRUE(d->chkAccomplished->isChecked());
    // The casts give the list one element type. Without them the loop could not deduce it from the
    // different widget classes.
    for (QWidget* f : {static_cast<QWidget*>(d->txtName), static_cast<QWidget*>(d->cmbType),
                       static_cast<QWidget*>(d->txtAddress), static_cast<QWidget*>(d->txtPhone1),
                       static_cast<QWidget*>(d->txtPhone2), static_cast<QWidget*>(d->txtDetails),
                       static_cast<QWidget*>(d->dtMeeting), static_cast<QWidget*>(d->tmMeeting),
                       static_cast<QWidget*>(d->chkAccomplished)})
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
    // The fields are disabled one by one and not through the whole window, so the way back must
    // still work.
    EXPECT_TRUE(drive::reachable(d->cmdReminder));
}

TEST_F(DetailsTest, AMeetingWithoutTypeAddressPhonesOrDetailsShowsFiveEmptyFields)
{
    // Five columns are left out of the INSERT, and the view has to show them as empty text.
    direct().Execute("INSERT INTO Meetings (\"Name\", \"Date\", \"Hour\", \"Accomplished\", \"Reminder\") "
                     "VALUES ('Bare', '2025-03-07', '09:00', 0, -1)");
    auto w = open("Bare");
    frmMeetingDetails* d = w->details();
    EXPECT_EQ(d->cmbType->currentText(), "");
    EXPECT_EQ(d->txtAddress->text(), "");
    EXPECT_EQ(d->txtPhone1->text(), "");
    EXPECT_EQ(d->txtPhone2->text(), "");
    EXPECT_EQ(d->txtDetails->toPlainText(), "");
    EXPECT_FALSE(d->chkAccomplished->isChecked());
}

TEST_F(DetailsTest, AMeetingWithoutDayOrHourShowsBlankPickers)
{
    // Day and hour are stored as null. The pickers must look blank rather than show some default
    // date, and trimming allows for a blank made of spaces.
    addMeeting("NoTime", QVariant(), QVariant());
    auto w = open("NoTime");
    EXPECT_EQ(w->details()->dtMeeting->text().trimmed(), "");
    EXPECT_EQ(w->details()->tmMeeting->text().trimmed(), "");
}

TEST_F(DetailsTest, AMissingMeetingSaysTheTableIsEmpty)
{
    // A reminder is stored without a meeting of that name. The click gives one warning, and the
    // view still exists afterwards with its fields empty.
    addReminder("Gone", "2025-03-05", "10:00");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    drive::click(w->cmdDetails);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "הטבלה ריקה");
    EXPECT_EQ(calls[0].title, "Meeting");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_FALSE(calls[0].rightAligned);
    EXPECT_EQ(w->details()->txtName->text(), "");
}

TEST_F(DetailsTest, TheButtonLeadsBackReadyAndKeepsTheViewAsRead)
{
    addMeeting("Avi", "2025-03-07", "18:30", true, 0);
    auto w = open("Avi");
    // A date entered before the details are opened must survive the trip there and back.
    w->dtReminder->setDate(QDate(2025, 4, 1));
    frmMeetingDetails* d = w->details();
    drive::click(d->cmdReminder);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(w->isVisible());
    // Returning by the button also ticks the reminder box and opens its frame, ready for a new
    // reminder. The close box brings back the window without doing either.
    EXPECT_TRUE(w->chkReminder->isChecked());
    EXPECT_TRUE(w->frReminder->isVisible());
    EXPECT_EQ(w->dtReminder->date(), QDate(2025, 4, 1));
    // Shown again, the view is the one loaded before, not read again.
    direct().Execute("UPDATE Meetings SET \"Address\" = 'אחר', \"Accomplished\" = -1");
    drive::click(w->cmdDetails);
    // The same object is shown again, which is why the change just made to the row does not appear
    // in it.
    EXPECT_EQ(w->details(), d);
    EXPECT_EQ(d->txtAddress->text(), "הרצל 1");
    EXPECT_FALSE(d->chkAccomplished->isChecked());
}

TEST_F(DetailsTest, TheCloseBoxUnloadsAndTheNextOpenReadsAgain)
{
    addMeeting("Avi", "2025-03-07", "18:30", true, 0);
    auto w = open("Avi");
    w->details()->close();
    flushDeletes();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->details(), nullptr);
    EXPECT_FALSE(w->chkReminder->isChecked());
    EXPECT_FALSE(w->frReminder->isVisible());
    // Changes the row while no view exists. The new view must show the new address and the tick,
    // which proves that it was read afresh.
    direct().Execute("UPDATE Meetings SET \"Address\" = 'אחר', \"Accomplished\" = -1");
    drive::click(w->cmdDetails);
    ASSERT_NE(w->details(), nullptr);
    EXPECT_EQ(w->details()->txtAddress->text(), "אחר");
    EXPECT_TRUE(w->details()->chkAccomplished->isChecked());
}

TEST_F(DetailsTest, TheWindowsNinetyEightFamilyHasNoReminderButton)
{
    // Set before the window is loaded and held for the whole test, so that both the window and its
    // details view see this family.
    os::PlatformFamilyOverride family(os::PlatformFamily::Windows9x);
    addMeeting("Avi");
    auto w = open("Avi");
    EXPECT_FALSE(w->details()->cmdReminder->isVisible());
    EXPECT_FALSE(w->cmdUpdate->isVisible());
    EXPECT_FALSE(w->chkReminder->isVisible());
    EXPECT_FALSE(w->lblReminder->isVisible());
}

} // namespace

namespace {

// The details view finds the meeting again by its name: renamed meanwhile, it is not there.
TEST_F(DetailsTest, AMeetingRenamedMeanwhileIsNotShownUnderItsOldName)
{
    addMeeting("Avi");
    // This name begins with the one looked for, and so does the new name given below. A search by
    // prefix would wrongly find either of them.
    addMeeting("Avital");
    addReminder("Avi", "2025-03-05", "10:00");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    // The rename comes after loading, so the window still holds the old name when the button is
    // pressed.
    direct().Execute("UPDATE Meetings SET \"Name\" = 'Avi B' WHERE \"Name\" = 'Avi'");
    drive::click(w->cmdDetails);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"הטבלה ריקה"});
    EXPECT_EQ(w->details()->txtName->text(), "");
}

} // namespace
