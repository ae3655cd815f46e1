/*
 * Checks what loading the reminder window does to the reminder rows, their scheduler tasks and the
 * flags on the meetings. A load drops reminders more than 60 seconds past, shows one that is due
 * and consumes it, and keeps the later ones. The parameterised table covers these outcomes,
 * including clock changes, while the single tests cover the window's contents and failures. Rows
 * and tasks are seeded first, then load() runs with a given time and an expected kind of start,
 * and the helpers read back what is left.
 */
#include "ReminderFixture.h"

#include "reminder/MeetingRules.h"

namespace {

// One reminder to seed. With meeting false its row has no meeting behind it, and with task false
// the scheduler holds no job for it.
struct Seed {
    const char* name;
    // Kept as variants so that a null or an unreadable text reaches the table unchanged.
    QVariant date, hour; // as stored
    bool meeting = true;
    bool task = true;
};

// The expected lists are compared whole and in order. The deleted list holds the names of the
// shown reminder as well as the stale ones, and names a reminder even if its task was already
// gone.
struct LoadCase {
    const char* what;
    QDateTime now;
    std::vector<Seed> reminders;
    QStringList otherMeetings; // flagged meetings without a reminder row
    QString shown;             // empty: no window
    QStringList rowsLeft, tasksLeft, flagsLeft, deleted;
};

// Instants around Israel's changes of 2025: clocks forward on 28 March at 02:00, back on
// 26 October at 02:00 (01:00-01:59 comes twice).
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    // Naming the instant in UTC avoids the doubt of a local time that comes twice: 22:30 and 23:30
    // UTC on 25 October are both 01:30 in Israel.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toLocalTime();
}

// Age is counted in elapsed time, not as a difference of wall clocks. On 28 March 01:59 is 23:59
// UTC and 03:00 is 00:00 UTC, 60 seconds apart, so the reminder is still shown; at 03:01 it is 120
// seconds old and dropped. On 26 October the first 01:59 is 22:59 UTC and the second 01:00 is
// 23:00 UTC, again 60 seconds. In the mixed case at 10:00:20, the 09:58 reminder is 140 seconds
// old and goes, the 10:00 one is shown, and the 12:00 one keeps row, task and flag.
std::vector<LoadCase> loadCases()
{
    const QString day = "2025-03-05";
    return {
        {"60 s past is shown", local(2025, 3, 5, 10, 1, 0), {{"A", day, "10:00"}}, {}, "A", {}, {}, {}, {"A"}},
        {"61 s past is dropped with its flag", local(2025, 3, 5, 10, 1, 1), {{"A", day, "10:00"}}, {}, "", {}, {}, {},
         {"A"}},
        {"three stale, one due, one later",
         local(2025, 3, 5, 10, 0, 20),
         {{"S1", day, "09:00"}, {"S2", day, "09:30"}, {"S3", day, "09:58"}, {"D", day, "10:00"}, {"L", day, "12:00"}},
         {},
         "D",
         {"L"},
         {"L"},
         {"L"},
         {"D", "S1", "S2", "S3"}},
        {"one only, three hours ahead, is kept whole", local(2025, 3, 5, 10, 0, 0), {{"F", day, "13:00"}}, {}, "",
         {"F"}, {"F"}, {"F"}, {}},
        {"an empty table", local(2025, 3, 5, 10, 0, 0), {}, {"Other"}, "", {}, {}, {"Other"}, {}},
        {"a stale reminder without its meeting", local(2025, 3, 5, 10, 0, 0), {{"X", day, "09:00", false}}, {"Other"},
         "", {}, {}, {"Other"}, {"X"}},
        {"a task removed by hand", local(2025, 3, 5, 10, 0, 10), {{"A", day, "10:00", true, false}}, {}, "A", {}, {},
         {}, {"A"}},
        {"a shown reminder whose meeting is gone", local(2025, 3, 5, 10, 0, 10), {{"G", day, "10:00", false}}, {},
         "G", {}, {}, {}, {"G"}},
        {"a name with quotes is a value, never SQL", local(2025, 3, 5, 10, 0, 10),
         {{"O'Brien \"x\" --", day, "10:00"}, {"O'Brien", day, "11:00"}}, {}, "O'Brien \"x\" --", {"O'Brien"},
         {"O'Brien"}, {"O'Brien"}, {"O'Brien \"x\" --"}},
        {"unreadable or empty day and time are dropped",
         local(2025, 3, 5, 10, 0, 0),
         {{"E1", "", "10:00"}, {"E2", day, QVariant()}, {"E3", "5/3/2025", "10:00"}, {"E4", day, "25:99"}},
         {},
         "",
         {},
         {},
         {},
         {"E1", "E2", "E3", "E4"}},
        // Spring forward: 02:30 does not exist and is 03:30; 01:59 is a minute before 03:00.
        {"02:30 on the spring-forward day, due at 03:30", local(2025, 3, 28, 3, 30, 30),
         {{"P", "2025-03-28", "02:30"}}, {}, "P", {}, {}, {}, {"P"}},
        {"02:30 on the spring-forward day, still to come at 01:59", local(2025, 3, 28, 1, 59, 0),
         {{"P", "2025-03-28", "02:30"}}, {}, "", {"P"}, {"P"}, {"P"}, {}},
        {"01:59 is 60 s before 03:00 across the gap", local(2025, 3, 28, 3, 0, 0), {{"Q", "2025-03-28", "01:59"}}, {},
         "Q", {}, {}, {}, {"Q"}},
        {"01:59 is stale at 03:01 across the gap", local(2025, 3, 28, 3, 1, 0), {{"Q", "2025-03-28", "01:59"}}, {},
         "", {}, {}, {}, {"Q"}},
        // Fall back: the first 01:30 (summer time) is 22:30 UTC.
        {"01:30 on the fall-back day at its first occurrence", utc(2025, 10, 25, 22, 30, 30),
         {{"B", "2025-10-26", "01:30"}}, {}, "B", {}, {}, {}, {"B"}},
        {"01:30 on the fall-back day is stale at the second 01:20", utc(2025, 10, 25, 23, 20, 0),
         {{"B", "2025-10-26", "01:30"}}, {}, "", {}, {}, {}, {"B"}},
        {"01:59 summer time is 60 s before the second 01:00", utc(2025, 10, 25, 23, 0, 0),
         {{"C", "2025-10-26", "01:59"}}, {}, "C", {}, {}, {}, {"C"}},
    };
}

// The parameter is an index into loadCases(), not the case itself, so a failing test is named by
// number and the trace supplies the description.
class LoadTable : public ReminderTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(LoadTable, PurgesShowsAndConsumes)
{
    // The table is built again inside the test body, after the fixture's SetUp(), so its local
    // times follow the time zone then in force.
    const LoadCase c = loadCases()[GetParam()];
    SCOPED_TRACE(c.what);
    for (const Seed& s : c.reminders) {
        if (s.meeting)
            addMeeting(s.name);
        addReminder(s.name, s.date, s.hour, s.task);
    }
    // These meetings carry a flag but no reminder, and the load must leave their flags alone.
    for (const QString& m : c.otherMeetings)
        addMeeting(m);

    // load() returns a window object in both cases; with nothing to show it merely stays hidden.
    auto w = load(c.now, c.shown.isEmpty() ? frmMeeting::Start::Nothing : frmMeeting::Start::Show);
    if (!c.shown.isEmpty()) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->lblName->text(), "פגישה עם " + c.shown);
        EXPECT_EQ(w->meetingName(), c.shown);
    } else {
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(reminderNames(), c.rowsLeft);
    EXPECT_EQ(taskNames(), c.tasksLeft);
    EXPECT_EQ(flagged(), c.flagsLeft);
    EXPECT_EQ(deleteCalls(), c.deleted);
    EXPECT_TRUE(fake.tasks().size() == size_t(c.tasksLeft.size()));
}

// The end of the range is exclusive and taken from the table's size, so a new case is run without
// any change here. This call happens before a fixture exists, so building the table must not
// depend on one.
INSTANTIATE_TEST_SUITE_P(Cases, LoadTable, ::testing::Range(size_t(0), loadCases().size()));

TEST_F(ReminderTest, TheShownReminderWithoutItsMeetingOffersNothingFurther)
{
    // No meeting is added, so the name can come only from the reminder row, while the day and
    // hour, which belong to the meeting, stay empty.
    addReminder("Gone", "2025-03-05", "10:00");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    EXPECT_EQ(w->lblName->text(), "פגישה עם Gone");
    EXPECT_EQ(w->lblTime->text(), "");
    EXPECT_FALSE(w->chkReminder->isEnabled());
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_FALSE(w->frReminder->isVisible());
    EXPECT_TRUE(w->cmdDetails->isEnabled());
}

TEST_F(ReminderTest, TheWindowShowsTheMeetingsDayAndHourNotTheReminders)
{
    // The meeting's day and hour both differ from the reminder's, so a mix-up would show in the
    // time line. 7 March 2025 is a Friday, written with its weekday and a two-digit year.
    addMeeting("Avi", "2025-03-07", "18:30");
    addReminder("Avi", "2025-03-05", "10:00");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    EXPECT_EQ(w->windowTitle(), "תזכורת");
    EXPECT_EQ(w->Label1->text(), "תזכורת !!!");
    EXPECT_EQ(w->lblTime->text(), "ביום שישי, 7/3/25, בשעה 18:30");
    // These are bit flags, so each is tested with a mask and the other window flags do not matter.
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 128, 128));
    EXPECT_FALSE(w->frReminder->isVisible());
    // The pickers start at now.
    EXPECT_EQ(w->dtReminder->date(), QDate(2025, 3, 5));
    EXPECT_EQ(w->tmReminder->time().hour(), 10);
    EXPECT_EQ(w->tmReminder->time().minute(), 0);
    // A meeting without day or hour gives an empty line, and a blank picker in the details.
}

TEST_F(ReminderTest, AMeetingWithoutDayOrHourGivesAnEmptyTimeLine)
{
    // The hour is present and only the day is null: one missing half is enough to empty the line.
    addMeeting("NoDay", QVariant(), "18:30");
    addReminder("NoDay", "2025-03-05", "10:00");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    EXPECT_EQ(w->lblTime->text(), "");
    // The meeting itself exists, so a further reminder can still be set, unlike for a reminder
    // whose meeting is gone.
    EXPECT_TRUE(w->chkReminder->isEnabled());
}

TEST_F(ReminderTest, TheWindowsNinetyEightFamilyOffersNoFurtherReminder)
{
    // Has to be in place before load(), because the window decides what to offer while it is being
    // loaded.
    os::PlatformFamilyOverride family(os::PlatformFamily::Windows9x);
    addMeeting("Avi");
    addReminder("Avi", "2025-03-05", "10:00");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    EXPECT_FALSE(w->cmdUpdate->isVisible());
    EXPECT_FALSE(w->chkReminder->isVisible());
    EXPECT_FALSE(w->lblReminder->isVisible());
    EXPECT_TRUE(w->cmdDetails->isVisible());
}

// The data source never written, or naming a file that is gone: a warning naming what is
// missing, nothing touched.
TEST_F(ReminderTest, AMissingDataSourceOrDatabaseIsNamedAndNothingIsTouched)
{
    addMeeting("Avi");
    // At 10:00 this reminder is an hour stale, so a load that reached the database would purge it.
    // That it survives is the proof that nothing was touched.
    addReminder("Avi", "2025-03-05", "09:00");
    QFile::remove(db::RegistryStore::filePath());
    // Removing the file is not enough while the store still holds its values in memory; reloading
    // makes it see that they are gone.
    db::RegistryStore::instance().reload();
    load(local(2025, 3, 5, 10, 0, 0), frmMeeting::Start::Failed);
    auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, "Meeting");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_FALSE(calls[0].rightAligned);
    EXPECT_TRUE(calls[0].text.contains("Vazaroz")) << calls[0].text.toStdString();

    // Now the data source exists but points to a file that does not, so the warning names that
    // file. The real database stays in place and is read again below.
    writeDataSource(dataFile("gone.mdb"));
    load(local(2025, 3, 5, 10, 0, 0), frmMeeting::Start::Failed);
    calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].text.contains("gone.mdb")) << calls[0].text.toStdString();
    EXPECT_EQ(calls[0].title, "Meeting");

    EXPECT_EQ(reminderNames(), QStringList{"Avi"});
    EXPECT_EQ(flagged(), QStringList{"Avi"});
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(programEnds, 0);
}

// A write that fails (here the database refuses every delete) shows its description and
// leaves every reminder whole.
TEST_F(ReminderTest, AFailingPurgeIsShownAndLeavesTheRemindersWhole)
{
    addMeeting("Avi");
    addReminder("Avi", "2025-03-05", "09:00");
    // RAISE(ABORT) makes SQLite fail the delete and undo that statement. The reminder is an hour
    // stale, so the purge is the first to meet the refusal, and the load ends as Failed.
    direct().Execute("CREATE TRIGGER refuse BEFORE DELETE ON Reminders BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    load(local(2025, 3, 5, 10, 0, 0), frmMeeting::Start::Failed);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, kRefusedByRule);
    EXPECT_EQ(calls[0].title, "Meeting");
    EXPECT_EQ(reminderNames(), QStringList{"Avi"});
    EXPECT_EQ(flagged(), QStringList{"Avi"});
    // The task must outlive the failed delete as well, or the row left behind would have no job to
    // start it.
    EXPECT_TRUE(fake.hasTask("Avi"));
}

// A row another instance consumed meanwhile counts as consumed: its successor (a further
// reminder that instance set) keeps its row, task and flag.
TEST_F(ReminderTest, ARowConsumedByAnotherInstanceIsNotTakenAgain)
{
    addMeeting("Avi");
    addReminder("Avi", "2025-03-05", "10:00");
    // The row id has to be taken before any other insert on this connection. The object stands for
    // what this instance read before the other one acted.
    const reminder::Due read{direct().LastInsertRowId(), "Avi", "2025-03-05", "10:00"};
    direct().Execute("DELETE FROM Reminders");
    // SQLite can give the first row of an emptied table the same row id again, and the name and
    // hour are equal too. The day, 6 March against 5 March, is what tells the successor from the
    // row that was read.
    addReminder("Avi", "2025-03-06", "10:00");
    // Clears the calls recorded while seeding, so the check at the end sees only those made by
    // consume().
    fake.takeCalls();
    // The temporary owner lives until the end of the full expression, so the scheduler stays valid
    // for the whole call.
    reminder::consume(direct(), *std::unique_ptr<scheduler::ReminderScheduler>(scheduler::CreateReminderScheduler()),
                      read);
    EXPECT_EQ(reminderNames(), QStringList{"Avi"});
    EXPECT_EQ(flagged(), QStringList{"Avi"});
    EXPECT_TRUE(fake.hasTask("Avi"));
    EXPECT_TRUE(fake.calls().isEmpty());
}

// The consumption follows the meeting by its stored name: a renamed meeting keeps its
// flag, and no other meeting's flag moves.
TEST_F(ReminderTest, TheConsumptionTouchesOnlyTheMeetingOfItsName)
{
    addMeeting("Avi");
    // This name begins with the other one, so a match by prefix would wrongly clear its flag.
    addMeeting("Avital");
    addReminder("Avi", "2025-03-05", "10:00");
    // The reminder row keeps the old name and now matches no meeting: its row is consumed, the
    // time line is empty, and the renamed meeting stays flagged.
    direct().Execute("UPDATE Meetings SET \"Name\" = 'Avi B' WHERE \"Name\" = 'Avi'");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    EXPECT_EQ(w->lblTime->text(), "");
    EXPECT_EQ(flagged(), (QStringList{"Avi B", "Avital"}));
    EXPECT_TRUE(reminderNames().isEmpty());
}

} // namespace

namespace {

// The consumption of the shown reminder fails: its description, and the window still shows.
TEST_F(ReminderTest, AFailedConsumptionIsShownAndTheReminderStillShows)
{
    addMeeting("Avi");
    addReminder("Avi", "2025-03-05", "10:00");
    // The reminder is only five seconds past, so the purge has nothing to delete and the refusal
    // strikes the consumption. Here the window still shows, whereas a failed purge stops the load.
    direct().Execute("CREATE TRIGGER refuse BEFORE DELETE ON Reminders BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, kRefusedByRule);
    EXPECT_EQ(calls[0].title, "Meeting");
    EXPECT_EQ(w->lblName->text(), "פגישה עם Avi");
    // Nothing half-done: the row, its flag and its task are all still there.
    EXPECT_EQ(reminderNames(), QStringList{"Avi"});
    EXPECT_EQ(flagged(), QStringList{"Avi"});
    EXPECT_TRUE(fake.hasTask("Avi"));
}

TEST_F(ReminderTest, TheWindowsLinesUseTheirFonts)
{
    addMeeting("Avi");
    addReminder("Avi", "2025-03-05", "10:00");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    // pointSizeF() gives -1 for a font sized in pixels, so these checks also require sizes set in
    // points.
    EXPECT_EQ(w->Label1->font().pointSizeF(), 48);
    EXPECT_EQ(w->lblName->font().pointSizeF(), 24);
    EXPECT_EQ(w->lblTime->font().pointSizeF(), 18);
    for (QLabel* l : {w->Label1, w->lblName, w->lblTime}) {
        // Only the families are compared, so the size passed to david() has no bearing on the
        // result.
        EXPECT_EQ(l->font().families(), ui::Fonts::david(10).families());
        EXPECT_TRUE(l->alignment() & Qt::AlignHCenter);
    }
}

} // namespace

namespace {

TEST_F(ReminderTest, ThePickersShowDayAndHourFirst)
{
    addMeeting("Avi");
    addReminder("Avi", "2025-03-05", "10:00");
    auto w = load(local(2025, 3, 5, 10, 0, 5));
    // Day and month have no leading zero here, and 5/3 would read 3/5 if the month came first.
    EXPECT_EQ(w->dtReminder->text(), "5/3/2025");
    EXPECT_EQ(w->tmReminder->text(), "10:00");
    // text() does not tell how the sections are laid out on screen, so the direction is checked
    // separately.
    EXPECT_EQ(w->dtReminder->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(w->tmReminder->layoutDirection(), Qt::LeftToRight);
}

} // namespace
