/*
 * Drives the meetings screen through its controls and checks what each save leaves behind. A
 * reminder lives in three places: the flag in the Meetings row, a row in Reminders and a task in
 * the recording scheduler. Most helpers here set up, read or compare those three. Tests store rows
 * by direct SQL, open the screen, act on it, then take the recorded prompts and scheduler calls.
 * Taking empties the record, so each check sees only what happened since the one before.
 */
#include "PreparationsFixture.h"

#include "common/os/Desktop.h"
#include "common/ui/DateEdit.h"
#include "common/ui/PlatformFamily.h"
#include "preparations/frmMeetings.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QTest>
#include <QTimeEdit>

#include <functional>

namespace {

const QString kPostponed = QStringLiteral(".נקבעה כבר תזכורת לשעה זו לכן התזכורת נדחתה בדקה");
// The title is compared whole, so its two adjoining spaces count.
const QString kCaption = QStringLiteral("טופס עידכון  פגישות");

class MeetingsTest : public PreparationsTest {
protected:
    // Sets m, which the helpers that touch the screen dereference, so a test calls this before any
    // of them.
    frmMeetings* openMeetings() { return m = open<frmMeetings>("frmMeetings"); }
    void setMeeting(const QDate& day, const QTime& time)
    {
        m->dtMeeting->setDate(day);
        m->tmMeeting->setTime(time);
    }
    // The day and time are set after the tick, so they are what the pickers hold when a save
    // follows, whatever the tick itself does to them.
    void setReminder(const QDate& day, const QTime& time)
    {
        drive::tick(m->chkReminder);
        m->dtReminder->setDate(day);
        m->tmReminder->setTime(time);
    }
    // A new meeting typed in and added.
    void addNew(const QString& name, const QString& type = "צלם")
    {
        type_("txtName", name);
        pick("cmbType", type);
        click("cmdAdd");
    }
    // In addNew the parameter named type hides the fixture's type(), so the call there needs a
    // name of its own.
    void type_(const QString& box, const QString& text) { PreparationsTest::type(box, text); }
    // Picks the grid row holding the name, which loads that meeting into the boxes. The ASSERT
    // ends only this helper: on a mismatch the test is marked failed but its next lines still run.
    void showMeeting(const QString& name)
    {
        for (int r = 0; r < m->Adodc1->rowCount(); ++r)
            if (m->Adodc1->value(r, "Name").toString() == name)
                drive::pickRow(m->DataGrid1, r);
        ASSERT_EQ(m->shownName(), name);
    }
    // Gives day and hour joined by a space, such as "2025-03-04 09:00", or an empty string when
    // the meeting has no reminder row. Callers use the empty string as the sign that there is
    // none.
    QString reminderRow(const QString& name)
    {
        const auto rows = direct().Rows("select \"Date\", \"Hour\" from Reminders where Name = ?", {name});
        return rows.empty() ? QString() : rows[0][0].toString() + " " + rows[0][1].toString();
    }
    // The screen stores -1 for a set flag and 0 for none, so compare with -1 or test against 0,
    // not with 1.
    int flag(const QString& name) { return value("select Reminder from Meetings where Name = ?", {name}).toInt(); }
    // The invariant every save keeps: the flag is set exactly when the row and the task exist.
    void expectConsistent(const QString& name)
    {
        // The Reminders row is the yardstick: flag and task are each compared with it. The check
        // passes when all three are there and also when all three are gone, so a test that cares
        // which must check one of them itself.
        const bool row = !reminderRow(name).isEmpty();
        EXPECT_EQ(flag(name) != 0, row) << name.toStdString();
        EXPECT_EQ(fake().hasTask(name), row) << name.toStdString();
    }
    // A meeting whose reminder, on 2025-03-04 at 9:00, has its row, flag and task.
    void addMeetingWithJob(const QString& name)
    {
        addMeeting(name, "2025-03-05", "10:00");
        // Written past the screen, so the scheduler records no calls for it. The flag is -1, the
        // value the screen itself stores.
        direct().Execute("UPDATE Meetings SET Reminder = -1, RemDate = '2025-03-04', RemHour = '09:00' WHERE Name = ?",
                         {name});
        direct().Execute("INSERT INTO Reminders VALUES (?, '2025-03-04', '09:00')", {name});
        fake().addTask(name);
    }
    frmMeetings* m = nullptr;
};

TEST_F(MeetingsTest, AMeetingIsStoredByItsPickersDayAndMinute)
{
    openMeetings();
    // The 40 seconds are dropped: the row holds "09:05". The grid shows the same time as 9:05,
    // without the leading zero, and the day as 05/03/25.
    setMeeting(QDate(2025, 3, 5), QTime(9, 5, 40));
    type_("txtAddress", "רחוב 1");
    addNew("צלם דוד");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    EXPECT_EQ(value("select \"Date\" from Meetings").toString(), "2025-03-05");
    EXPECT_EQ(value("select \"Hour\" from Meetings").toString(), "09:05");
    EXPECT_EQ(flag("צלם דוד"), 0);
    EXPECT_EQ(m->Adodc1->text(0, 0), "05/03/25");
    EXPECT_EQ(m->Adodc1->text(0, 1), "9:05");
    // Without a reminder a save must not reach the scheduler, not even to refresh it.
    EXPECT_TRUE(fake().calls().isEmpty());
    // An emptied box keeps what was stored.
    type_("txtAddress", "");
    click("cmdUpdate");
    EXPECT_EQ(value("select Address from Meetings").toString(), "רחוב 1");
    EXPECT_EQ(text("txtAddress"), "רחוב 1");
}

TEST_F(MeetingsTest, AddRefusesMissingAndTakenNamesAndAnApostrophe)
{
    addMeeting("a", "2025-03-05", "10:00");
    openMeetings();
    // Name and type are both missing here, and only the name is asked for, so the name is checked
    // first. With a name typed, the next click asks for the type.
    click("cmdAdd");
    EXPECT_EQ(prompt.takeTexts(), QStringList("חובה להכניס שם"));
    type_("txtName", "b");
    click("cmdAdd");
    EXPECT_EQ(prompt.takeTexts(), QStringList("חובה להגדיר סוג שירות"));
    // Name and type are both given now, so the refusal can come only from the name being taken.
    // The count below shows that no second row was written.
    addNew("a");
    EXPECT_EQ(prompt.takeTexts(), QStringList("השם הזה כבר רשום"));
    EXPECT_EQ(value("select count(*) from Meetings").toInt(), 1);
    // The apostrophe is refused as it is typed, before any button is clicked, and doesn't reach
    // the box.
    drive::keys(control("txtName"), "'");
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "מקש לא חוקי");
    EXPECT_EQ(calls[0].title, kCaption);
    EXPECT_EQ(text("txtName"), "");
}

TEST_F(MeetingsTest, AReminderMakesItsTaskRowAndFlagInTheTaskOrder)
{
    openMeetings();
    // The 59 seconds are dropped in both places: the row reads "10:00" and the task starts at
    // 10:00:00.
    setReminder(QDate(2025, 3, 4), QTime(10, 0, 59));
    EXPECT_TRUE(m->frReminder->isVisible());
    addNew("סוכן");
    EXPECT_EQ(reminderRow("סוכן"), "2025-03-04 10:00");
    EXPECT_EQ(value("select RemDate || ' ' || RemHour from Meetings").toString(), "2025-03-04 10:00");
    EXPECT_EQ(flag("סוכן"), -1);
    const QStringList calls = fake().takeCalls();
    // Stops the test before mid() and last() are used on a list too short for them.
    ASSERT_GE(calls.size(), 9);
    // The scheduler is refreshed before the task is made, and Commit must be the last call, after
    // the day and time have been set on the task.
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"Refresh", "CreateTask(סוכן)"}));
    EXPECT_TRUE(calls.contains("BeginDate(2025-03-04)"));
    EXPECT_TRUE(calls.contains("StartTime(10:00:00)"));
    EXPECT_EQ(calls.last(), "Commit(0)");
    // Unticked and updated: the job goes, the stored reminder day stays.
    drive::tick(m->chkReminder, false);
    EXPECT_FALSE(m->frReminder->isVisible());
    click("cmdUpdate");
    // Only a delete between two refreshes: unticking makes no new task.
    EXPECT_EQ(fake().takeCalls(), (QStringList{"Refresh", "DeleteTask(סוכן)", "Refresh"}));
    EXPECT_EQ(flag("סוכן"), 0);
    // Only the flag, the Reminders row and the task go. RemDate stays in the Meetings row.
    EXPECT_EQ(value("select RemDate from Meetings").toString(), "2025-03-04");
    expectConsistent("סוכן");
}

TEST_F(MeetingsTest, ASameMinuteOnTheSameDayIsPostponedWithOneWarningPerMinute)
{
    addMeeting("x", "2025-03-05", "10:00");
    addMeeting("y", "2025-03-05", "10:00");
    // The wanted 10:00 is taken by x, and the next minute, 10:01, by y, so the reminder lands on
    // 10:02 after two warnings. The row of z has the same hour on another day and must not count
    // as a clash.
    direct().Execute("INSERT INTO Reminders VALUES ('x', '2025-03-04', '10:00'), ('y', '2025-03-04', '10:01'), "
                     "('z', '2025-03-05', '10:00')");
    openMeetings();
    setReminder(QDate(2025, 3, 4), QTime(10, 0));
    addNew("nu");
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.text, kPostponed);
        EXPECT_EQ(c.title, kCaption);
        EXPECT_EQ(c.icon, ui::Icon::Warning);
    }
    EXPECT_EQ(reminderRow("nu"), "2025-03-04 10:02");
    // A re-save at its own moment is not postponed again.
    m->tmReminder->setTime(QTime(10, 2));
    // The only reminder at 10:02 on that day is nu's own, so the search for a clash has to leave
    // out the meeting being saved. Otherwise each save would push the reminder on by a minute.
    click("cmdUpdate");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    EXPECT_EQ(reminderRow("nu"), "2025-03-04 10:02");
}

TEST_F(MeetingsTest, ATaskThatCannotBeMadeStillSavesTheMeetingWithoutItsReminder)
{
    openMeetings();
    setReminder(QDate(2025, 3, 4), QTime(11, 0));
    // The fault comes at Commit, the last scheduler call, when the meeting itself is already
    // stored. It serves once: the update further down commits its task without any reset.
    fake().failOn("Commit", "המתזמן איננו");
    addNew("n");
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "המתזמן איננו");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_EQ(value("select count(*) from Meetings").toInt(), 1);
    EXPECT_EQ(reminderRow("n"), "");
    EXPECT_EQ(flag("n"), 0);
    // The screen must agree with the database: a box left ticked would show a reminder that
    // doesn't exist.
    EXPECT_FALSE(m->chkReminder->isChecked());
    EXPECT_FALSE(m->frReminder->isVisible());
    EXPECT_EQ(m->shownName(), "n");
    expectConsistent("n");
    // An update of a meeting whose old job is there, with the new task refused: the old
    // job is removed and nothing claims a reminder.
    setReminder(QDate(2025, 3, 4), QTime(11, 0));
    click("cmdUpdate");
    // Makes sure an old job is really there. Without it the refusal below would only repeat the
    // case above.
    ASSERT_EQ(flag("n"), -1);
    // This time the refusal comes at the start of making the task rather than at its end.
    fake().failOn("CreateTask", "סורב");
    m->tmReminder->setTime(QTime(12, 0));
    click("cmdUpdate");
    EXPECT_EQ(prompt.takeTexts(), QStringList("סורב"));
    expectConsistent("n");
}

// The jobs change only after the commit: a refused write touches no task at all.
TEST_F(MeetingsTest, AFailedDatabaseWriteTouchesNoTaskAndKeepsTheOldJob)
{
    addMeetingWithJob("ישנה");
    openMeetings();
    showMeeting("ישנה");
    ASSERT_TRUE(m->chkReminder->isChecked());
    // One way of writing to Meetings. The trigger text names the statement to refuse and goes into
    // the CREATE TRIGGER below, so it must match the statement that act leads to.
    struct Case {
        const char* trigger;
        std::function<void()> act;
    };
    // The four actions are a changed reminder time, a reminder taken off, a rename and a delete.
    // Each runs only when act is called, with its trigger already in place.
    const Case cases[] = {
        {"BEFORE UPDATE", [&] { m->tmReminder->setTime(QTime(9, 30)); click("cmdUpdate"); }},
        {"BEFORE UPDATE", [&] { drive::tick(m->chkReminder, false); click("cmdUpdate"); }},
        {"BEFORE UPDATE", [&] { m->txtName->setText("חדשה"); click("cmdName"); }},
        {"BEFORE DELETE", [&] { prompt.answer(ui::Answer::Yes); click("cmdDelete"); }},
    };
    for (const Case& c : cases) {
        // RAISE(ABORT) fails the statement with the text 'locked', which lets the check below tell
        // this refusal from other warnings. The trigger is dropped at the end of the round, since
        // the next round creates one of the same name.
        direct().Execute(QString("CREATE TRIGGER refuse %1 ON Meetings BEGIN SELECT RAISE(ABORT, 'locked'); END")
                             .arg(c.trigger));
        // Empties the call record, so the check below sees only the calls of this action.
        fake().takeCalls();
        c.act();
        const QStringList texts = prompt.takeTexts();
        ASSERT_FALSE(texts.isEmpty()) << c.trigger;
        // A delete first asks its question, so the refusal is the last text and not always the
        // only one.
        EXPECT_TRUE(texts.last().contains("locked")) << texts.last().toStdString();
        EXPECT_TRUE(fake().calls().isEmpty()) << fake().calls().join(' ').toStdString();
        // The old row, flag and task must all still be there, and nothing may exist under the new
        // name of the rename.
        EXPECT_EQ(reminderRow("ישנה"), "2025-03-04 09:00");
        EXPECT_EQ(reminderRow("חדשה"), "");
        EXPECT_EQ(flag("ישנה"), -1);
        EXPECT_TRUE(fake().hasTask("ישנה"));
        EXPECT_EQ(m->shownName(), "ישנה");
        direct().Execute("DROP TRIGGER refuse");
        // Clearing and picking the meeting again loads the boxes from the stored row, which undoes
        // the time, tick or name this round left in them.
        click("cmdClear");
        showMeeting("ישנה");
        m->chkReminder->setChecked(true);
    }
    // A failed add leaves no row and makes no task.
    direct().Execute("CREATE TRIGGER refuse BEFORE INSERT ON Meetings BEGIN SELECT RAISE(ABORT, 'full'); END");
    click("cmdClear");
    setReminder(QDate(2025, 3, 6), QTime(8, 0));
    fake().takeCalls();
    addNew("נוספה");
    const QStringList texts = prompt.takeTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("full"));
    EXPECT_EQ(value("select count(*) from Meetings").toInt(), 1);
    EXPECT_TRUE(fake().calls().isEmpty());
    EXPECT_EQ(reminderRow("נוספה"), "");
    EXPECT_FALSE(m->rs->editPending());
}

// A load whose cursor could not open leaves a screen whose clicks warn, and never crash.
TEST_F(MeetingsTest, AfterALoadWhoseCursorFailedEveryClickWarns)
{
    // The table stays, so the database is still the program's, but its row cannot be read.
    addMeeting("a", "2025-03-05", "10:00");
    // The day the cursor is ordered by overflows when it is read.
    direct().Execute("ALTER TABLE Meetings RENAME COLUMN \"Date\" TO Away");
    // For the name "a", of length 1, the subtraction gives -9223372036854775808, the lowest 64-bit
    // integer. Its absolute value doesn't fit in 64 bits, so SQLite raises an overflow error. The
    // column is virtual and computed only when read, so adding it works and the failure waits for
    // the cursor. An empty name would not overflow.
    direct().Execute("ALTER TABLE Meetings ADD COLUMN \"Date\" AS (abs(-9223372036854775807 - length(Name)))");
    openMeetings();
    EXPECT_EQ(prompt.takeTexts().size(), 1);
    // The types editor fills the list, so an add gets as far as the save.
    modal.expect([](QDialog* d) { drive::click(d, "cmdClose"); });
    // The step that closes the dialog is queued beforehand, because the click opens a modal dialog
    // and doesn't return until it is closed.
    click("cmdTypes");
    type_("txtName", "n");
    pick("cmbType", "צלם");
    click("cmdAdd");
    const QStringList texts = prompt.takeTexts();
    // The add is refused with one warning that carries the database's own error, not with a
    // message about a missing name or type.
    ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts[0].contains("overflow")) << texts[0].toStdString();
    for (const char* move : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"}) {
        click(move);
        EXPECT_EQ(prompt.takeTexts(), QStringList("רשימת הפגישות ריקה")) << move;
    }
    click("cmdClear");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    // With the table back the add is written.
    direct().Execute("ALTER TABLE Meetings DROP COLUMN \"Date\"");
    direct().Execute("ALTER TABLE Meetings RENAME COLUMN Away TO \"Date\"");
    type_("txtName", "n");
    pick("cmbType", "צלם");
    click("cmdAdd");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    // The rows are "a" and the "n" just added. The add that failed earlier left none.
    EXPECT_EQ(value("select count(*) from Meetings").toInt(), 2);
}

TEST_F(MeetingsTest, AReminderConsumedElsewhereLetsTheNextSaveMakeANewOne)
{
    openMeetings();
    setReminder(QDate(2025, 3, 4), QTime(10, 0));
    addNew("n");
    // The reminder program consumes it while the meeting is shown.
    direct().Execute("DELETE FROM Reminders");
    // Row, flag and task are all taken away behind the screen's back, while its reminder box is
    // still ticked. The save must not rely on the old job being there to replace.
    direct().Execute("UPDATE Meetings SET Reminder = 0");
    fake().removeByHand("n");
    m->tmReminder->setTime(QTime(10, 30));
    click("cmdUpdate");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
    EXPECT_EQ(reminderRow("n"), "2025-03-04 10:30");
    expectConsistent("n");
}

TEST_F(MeetingsTest, RenameMovesTheJobAndAPlainUpdateKeepsTheStoredName)
{
    openMeetings();
    setReminder(QDate(2025, 3, 4), QTime(10, 0));
    addNew("before");
    type_("txtName", "typed");
    // An update doesn't rename: the typed name is thrown away and the box goes back to "before".
    // Only cmdName, used below, changes the stored name.
    click("cmdUpdate");
    EXPECT_EQ(text("txtName"), "before");
    EXPECT_TRUE(fake().hasTask("before"));
    type_("txtName", "after");
    click("cmdName");
    EXPECT_EQ(value("select Name from Meetings").toString(), "after");
    // The old name must be gone from the scheduler and from Reminders. Otherwise the job would
    // stay behind under a name no meeting has.
    EXPECT_FALSE(fake().hasTask("before"));
    EXPECT_EQ(reminderRow("before"), "");
    expectConsistent("after");
    EXPECT_EQ(flag("after"), -1);
    click("cmdName"); // its own name
    EXPECT_EQ(prompt.takeTexts(), QStringList("השם הזה כבר רשום"));
}

TEST_F(MeetingsTest, DeleteShowsTheFollowingMeetingEvenOneNamedEof)
{
    addMeeting("first", "2025-03-01", "10:00");
    addMeeting("middle", "2025-03-02", "10:00");
    addMeeting("eof", "2025-03-03", "10:00");
    // Gives middle a full reminder, so that deleting it has a flag, a row and a task to deal with.
    direct().Execute("UPDATE Meetings SET Reminder = -1 WHERE Name = 'middle'");
    direct().Execute("INSERT INTO Reminders VALUES ('middle', '2025-03-01', '09:00')");
    fake().addTask("middle");
    openMeetings();
    showMeeting("middle");
    // The answer is queued before the click, because the delete asks its question during it.
    prompt.answer(ui::Answer::Yes);
    click("cmdDelete");
    EXPECT_EQ(prompt.takeTexts().size(), 1);
    // By date the meeting after middle is the one named "eof". The name must be taken as plain
    // data and not as an end mark.
    EXPECT_EQ(m->shownName(), "eof");
    EXPECT_FALSE(fake().hasTask("middle"));
    EXPECT_EQ(reminderRow("middle"), "");
    prompt.answer(ui::Answer::Yes);
    click("cmdDelete"); // the last in order: the first is shown next
    // Drops this delete's question, so that the list compared after the next delete holds only
    // that one's texts.
    prompt.takeTexts();
    EXPECT_EQ(m->shownName(), "first");
    prompt.answer(ui::Answer::Yes);
    click("cmdDelete");
    // The last delete asks its question and then says that the table is empty.
    EXPECT_EQ(prompt.takeTexts(), (QStringList{"?האם אתה בטוח שאתה רוצה למחוק את השם הזה", "הטבלה ריקה"}));
    EXPECT_EQ(text("txtName"), "");
    click("cmdNext");
    EXPECT_EQ(prompt.takeTexts(), QStringList("רשימת הפגישות ריקה"));
}

TEST_F(MeetingsTest, NavigationAndUpdateAndNextStayOnTheLastMeeting)
{
    // The order is by day and then by hour: a and b share a day, and b comes an hour later.
    addMeeting("a", "2025-03-01", "10:00");
    addMeeting("b", "2025-03-01", "11:00");
    addMeeting("c", "2025-03-02", "09:00");
    openMeetings();
    click("cmdFirst");
    EXPECT_EQ(m->shownName(), "a");
    click("cmdNext");
    EXPECT_EQ(m->shownName(), "b");
    click("cmdLast");
    click("cmdNext");
    EXPECT_EQ(m->shownName(), "c");
    click("cmdUpdateAndMove");
    EXPECT_EQ(m->shownName(), "c");
    // The third of three meetings is Row 3, so the grid counts its rows from 1, while Adodc1 in
    // showMeeting counts from 0.
    EXPECT_EQ(m->DataGrid1->Row(), 3);
    click("cmdFirst");
    click("cmdPrevious");
    EXPECT_EQ(m->shownName(), "a");
    // Away from the end the same button does move on, here from a to b.
    click("cmdUpdateAndMove");
    EXPECT_EQ(m->shownName(), "b");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
}

TEST_F(MeetingsTest, TheReminderFrameFollowsTheBoxFromTheKeyboardToo)
{
    openMeetings();
    EXPECT_FALSE(m->frReminder->isVisible());
    m->chkReminder->setFocus();
    // The space key changes the box without a mouse click, so the frame has to follow the box's
    // state and not a click on it.
    QTest::keyClick(m->chkReminder, Qt::Key_Space);
    EXPECT_TRUE(m->chkReminder->isChecked());
    EXPECT_TRUE(m->frReminder->isVisible());
    // A press released off the box changes nothing, and the frame agrees.
    QTest::mousePress(m->chkReminder, Qt::LeftButton);
    QTest::mouseRelease(m->chkReminder, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_EQ(m->frReminder->isVisible(), m->chkReminder->isChecked());
    click("cmdClear");
    EXPECT_FALSE(m->frReminder->isVisible());
}

TEST_F(MeetingsTest, TheAccountFollowsThePlatformFamily)
{
    openMeetings();
    setReminder(QDate(2025, 3, 4), QTime(10, 0));
    addNew("nt");
    ASSERT_TRUE(fake().hasTask("nt"));
    EXPECT_TRUE(fake().tasks().at("nt").account.has_value());
    {
        // The override holds only inside these braces, so the whole add has to happen within them.
        os::PlatformFamilyOverride family(os::PlatformFamily::Windows9x);
        click("cmdClear");
        setReminder(QDate(2025, 3, 4), QTime(11, 0));
        addNew("nine");
    }
    ASSERT_TRUE(fake().hasTask("nine"));
    // Under the Windows 9x family the task is made without an account, while the one above, made
    // under the default family, has one.
    EXPECT_FALSE(fake().tasks().at("nine").account.has_value());
}

} // namespace
