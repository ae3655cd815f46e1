/*
 * Exercises the reminder code against a shipped database and a fake scheduler that logs its calls
 * and fails on request, so no real job is queued. Reminder rows and the meeting's flag are written
 * inside a transaction, and the scheduler is touched only afterwards, by follow(). The tests check
 * that order, what is taken back when a job is refused, and how the agreement mends rows and tasks
 * that have drifted apart. The fixture's helpers write and read both sides as plain text, so a row
 * and its task can be compared directly.
 */
#include "support/AppTest.h"

#include "common/db/Transaction.h"
#include "common/os/Clock.h"
#include "common/reminders/MeetingReminders.h"
#include "common/scheduler/FakeScheduler.h"
#include "common/scheduler/Moment.h"

using reminders::Slot;

namespace {

// One day before the date addMeeting gives its meetings, and far ahead, so a reminder on it has
// not passed on the real clock either.
const QDate D(2099, 3, 5);

// Each test gets its own database and fake. Tests seed either side alone to create a disagreement,
// or go through save() to change both.
class MeetingRemindersTest : public AppTest {
protected:
    MeetingRemindersTest()
    {
        installShippedDatabase();
        // The tasks seeded by hand below carry this same program path.
        qputenv("VAZAROZ_MEETING_PROGRAM", "/opt/vz/Meeting");
    }
    // The environment belongs to the whole process, so a value left set would reach later tests.
    ~MeetingRemindersTest() override { qunsetenv("VAZAROZ_MEETING_PROGRAM"); }
    void addMeeting(const QString& name)
    {
        // The flag starts at 0 and no reminder date or hour is given, so a later -1 can only come
        // from the code under test.
        direct().Execute("INSERT INTO Meetings (\"Name\", \"Type\", \"Date\", \"Hour\", \"Reminder\") VALUES (?, 'צלם', "
                         "'2099-03-06', '10:00', 0)",
                         {name});
    }
    // Writes the row alone: no task is made and no meeting is flagged.
    void addRow(const QString& name, const QString& date, const QString& hour)
    {
        direct().Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, ?)", {name, date, hour});
    }
    // Empty when the name has no row; otherwise the same "date minute" text as taskAt gives, so
    // both can be held against one literal.
    QString row(const QString& name)
    {
        const auto rows = direct().Rows("SELECT \"Date\", \"Hour\" FROM Reminders WHERE \"Name\" = ?", {name});
        return rows.empty() ? QString() : rows[0][0].toString() + " " + rows[0][1].toString();
    }
    // True is stored as -1, not 1.
    int flag(const QString& name)
    {
        return direct().ScalarNumber("SELECT \"Reminder\" FROM Meetings WHERE \"Name\" = ?", {name});
    }
    QString taskAt(const QString& name)
    {
        if (!fake.hasTask(name))
            return QString();
        const auto& t = fake.tasks().at(name);
        return scheduler::dayText(t.day) + " " + scheduler::minuteText(t.time);
    }
    // One writer's save: the rows in its transaction, the flag by the slot, then the jobs.
    QString save(const QString& name, const QString& previous, const std::optional<Slot>& wish,
                 QStringList* messages = nullptr, bool follow = true)
    {
        // One object must span the write and follow(), since it carries what writeRows noted over
        // the commit.
        reminders::MeetingReminders change(direct(), *agent, true);
        {
            db::Transaction tx(direct());
            // The slot that comes back can be later than the wish, and is empty when no reminder
            // is wanted; the flag is set from it, not from the wish.
            const auto slot = change.writeRows(name, previous, wish, [&](const QString& m) {
                if (messages)
                    *messages << m;
            });
            // The meeting still has its old name here, so a rename is looked up by previous:
            // save("c", "a", ...) finds "a" and writes "c". An empty previous means the name is
            // unchanged.
            direct().Execute("UPDATE Meetings SET \"Name\" = ?, \"Reminder\" = ? WHERE \"Name\" = ?",
                             {name, slot ? -1 : 0, previous.isEmpty() ? name : previous});
            tx.commit();
        }
        // Without follow the rows stay committed and the jobs untouched, the state a program
        // leaves when it ends between the two steps.
        return follow ? change.follow() : QString();
    }
    // Every row has its task at its minute and no task is without a row.
    void expectAgreeing()
    {
        QStringList rows, tasks;
        for (const db::Row& r : direct().Rows("SELECT \"Name\", \"Date\", \"Hour\" FROM Reminders ORDER BY 1"))
            rows << r[0].toString() + "@" + r[1].toString() + " " + r[2].toString();
        for (const auto& [name, t] : fake.tasks())
            tasks << name + "@" + scheduler::dayText(t.day) + " " + scheduler::minuteText(t.time);
        // The lists are compared by position, so both need the same order; the rows come sorted by
        // name from the query.
        tasks.sort();
        EXPECT_EQ(tasks, rows);
    }

    // Must stand before agent: the factory then runs with the fake in place, and what is done
    // through agent shows up here. Members are destroyed in reverse, so agent also goes first.
    scheduler::FakeScheduler fake;
    std::unique_ptr<scheduler::ReminderScheduler> agent = scheduler::CreateReminderScheduler();
};

TEST_F(MeetingRemindersTest, TheJobsChangeOnlyAfterTheCommit)
{
    addMeeting("a");
    reminders::MeetingReminders change(direct(), *agent, true);
    {
        db::Transaction tx(direct());
        ASSERT_TRUE(change.writeRows("a", QString(), Slot{D, QTime(10, 0)}, {}));
        EXPECT_TRUE(fake.calls().isEmpty());
        tx.commit();
    }
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(change.follow(), "");
    EXPECT_EQ(taskAt("a"), "2099-03-05 10:00");
    // A rolled-back write is forgotten: no job follows it.
    {
        db::Transaction tx(direct());
        change.writeRows("a", QString(), std::nullopt, {});
    }
    // Leaving the block without commit undid the deletion in the database, but the object still
    // remembers it; without this call follow() would delete the job of a row that is still there.
    change.forget();
    fake.takeCalls();
    EXPECT_EQ(change.follow(), "");
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(row("a"), "2099-03-05 10:00");
    EXPECT_TRUE(fake.hasTask("a"));
}

TEST_F(MeetingRemindersTest, ASaveReplacesTheOldJobAndARenameMovesIt)
{
    addMeeting("a");
    addRow("b", "2099-03-05", "10:00");
    // Holds 10:00 on both sides, so the wish for "a" at the same minute moves on to 10:01.
    fake.addTask("b", {"/opt/vz/Meeting", 8193, D, QTime(10, 0), 0, 1, {}});
    QStringList messages;
    EXPECT_EQ(save("a", QString(), Slot{D, QTime(10, 0)}, &messages), "");
    EXPECT_EQ(messages, QStringList(reminders::kPostponed));
    EXPECT_EQ(row("a"), "2099-03-05 10:01");
    // The meeting's own old reminder never postpones it.
    messages.clear();
    fake.takeCalls();
    // If the meeting's own row at 10:01 counted as taken, this would end at 10:02 with a message.
    EXPECT_EQ(save("a", QString(), Slot{D, QTime(10, 1)}, &messages), "");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(taskAt("a"), "2099-03-05 10:01");
    const QStringList calls = fake.takeCalls();
    ASSERT_GE(calls.size(), 5);
    // The old task is deleted before the new one is created. Only the first five calls are pinned;
    // later ones may change freely.
    EXPECT_EQ(calls.mid(0, 5), (QStringList{"Refresh", "DeleteTask(a)", "Refresh", "Refresh", "CreateTask(a)"}));
    // A rename with the box ticked: the old name's job goes, one under the new name comes.
    EXPECT_EQ(save("c", "a", Slot{D, QTime(11, 0)}), "");
    EXPECT_EQ(row("a"), "");
    EXPECT_FALSE(fake.hasTask("a"));
    EXPECT_EQ(taskAt("c"), "2099-03-05 11:00");
    EXPECT_EQ(flag("c"), -1);
    // Unticked: the job and the row go, the flag is false.
    EXPECT_EQ(save("c", QString(), std::nullopt), "");
    EXPECT_FALSE(fake.hasTask("c"));
    EXPECT_EQ(flag("c"), 0);
    expectAgreeing();
}

TEST_F(MeetingRemindersTest, AJobThatCannotBeMadeTakesItsRowAndFlagBack)
{
    addMeeting("a");
    ASSERT_EQ(save("a", QString(), Slot{D, QTime(9, 0)}), "");
    // A making can fail while the task is created or when it is committed. The first round starts
    // with a 09:00 reminder, the second with none, and both must end with no row, flag or task,
    // not with the old reminder back.
    for (const char* step : {"CreateTask", "Commit"}) {
        fake.failOn(step, "the scheduler is gone");
        EXPECT_EQ(save("a", QString(), Slot{D, QTime(9, 30)}), "the scheduler is gone") << step;
        EXPECT_EQ(row("a"), "");
        EXPECT_EQ(flag("a"), 0);
        EXPECT_FALSE(fake.hasTask("a"));
    }
    // A task that cannot be deleted leaves the row gone all the same; the agreement takes it.
    ASSERT_EQ(save("a", QString(), Slot{D, QTime(9, 0)}), "");
    // An injected failure is spent on the call it hits, so the agreement below can delete the same
    // task.
    fake.failOn("DeleteTask", "stuck");
    // The failed deletion is not reported to the caller: the result is empty, as on success.
    EXPECT_EQ(save("a", QString(), std::nullopt), "");
    EXPECT_EQ(row("a"), "");
    ASSERT_TRUE(fake.hasTask("a"));
    const auto a = reminders::agree(direct(), *agent, true);
    EXPECT_EQ(a.removed, 1);
    EXPECT_FALSE(fake.hasTask("a"));
}

TEST_F(MeetingRemindersTest, TheFurtherReminderWritesByTheStoredName)
{
    QStringList messages;
    auto announce = [&](const QString& m) { messages << m; };
    // No meeting of that name: nothing at all.
    auto r = reminders::setMeetingReminder(direct(), *agent, "gone", Slot{D, QTime(10, 0)}, announce, true);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(row("gone"), "");
    EXPECT_TRUE(fake.calls().isEmpty());

    addMeeting("m");
    addRow("x", "2099-03-05", "10:00");
    fake.addTask("x", {"/opt/vz/Meeting", 8193, D, QTime(10, 0), 0, 1, {}});
    for (int i = 0; i < 2; ++i) {
        // The seconds are dropped, and "x" holds 10:00, so both presses land on 10:01. The second
        // press replaces the meeting's own row, which is why the count below stays 1.
        r = reminders::setMeetingReminder(direct(), *agent, "m", Slot{D, QTime(10, 0, 42)}, announce, true);
        EXPECT_TRUE(r.found);
        ASSERT_TRUE(r.slot);
        EXPECT_EQ(r.slot->time, QTime(10, 1));
        EXPECT_EQ(r.failure, "");
    }
    EXPECT_EQ(messages.size(), 2); // once a press
    EXPECT_EQ(direct().ScalarNumber("SELECT count(*) FROM Reminders WHERE \"Name\" = 'm'"), 1);
    EXPECT_EQ(direct().Rows("SELECT \"RemDate\", \"RemHour\" FROM Meetings")[0][1].toString(), "10:01");
    EXPECT_EQ(flag("m"), -1);
    // The last argument, true here, gives the task an account; the agreement run with false below
    // leaves it out.
    EXPECT_TRUE(fake.tasks().at("m").account.has_value());
    expectAgreeing();
    // Unticked: the job goes and the flag is false.
    r = reminders::setMeetingReminder(direct(), *agent, "m", std::nullopt, announce, true);
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.slot);
    EXPECT_EQ(flag("m"), 0);
    EXPECT_FALSE(fake.hasTask("m"));
    // The job refused: no reminder, and the failure to show.
    fake.failOn("Commit", "refused");
    r = reminders::setMeetingReminder(direct(), *agent, "m", Slot{D, QTime(12, 0)}, announce, true);
    EXPECT_EQ(r.failure, "refused");
    EXPECT_FALSE(r.slot);
    EXPECT_EQ(flag("m"), 0);
    EXPECT_EQ(row("m"), "");
}

TEST_F(MeetingRemindersTest, TheAgreementMakesTheMissingRemovesTheLeftOverAndSaysSoOnce)
{
    // Noon on March 1 lies after the row of 2001 and before those of March 5, so only "past" is
    // behind.
    os::Clock::setFixed(QDateTime(QDate(2099, 3, 1), QTime(12, 0)));
    addRow("missing", "2099-03-05", "10:00");
    addRow("late", "2099-03-05", "11:00");
    addRow("right", "2099-03-05", "12:00");
    addRow("past", "2001-01-01", "08:00");
    // Half an hour off its row, so it is made anew. That replacement counts as made, not as
    // removed.
    fake.addTask("late", {"/opt/vz/Meeting", 8193, D, QTime(11, 30), 0, 1, {}});
    fake.addTask("right", {"/opt/vz/Meeting", 8193, D, QTime(12, 0), 0, 1, {}});
    // A passed reminder that still has its row keeps its task: it is neither remade nor removed.
    fake.addTask("past", {"/opt/vz/Meeting", 8193, QDate(2001, 1, 1), QTime(8, 0), 0, 1, {}});
    fake.addTask("orphan", {"/opt/vz/Meeting", 8193, D, QTime(13, 0), 0, 1, {}});
    fake.addStrays(2);

    auto a = reminders::agree(direct(), *agent, false);
    EXPECT_EQ(a.made, (QStringList{"missing", "late"}));
    EXPECT_EQ(a.removed, 3); // the orphan task and the two stray jobs
    EXPECT_TRUE(a.failures.empty());
    expectAgreeing();
    EXPECT_FALSE(fake.tasks().at("missing").account.has_value());
    const auto note = reminders::agreementNote(a);
    EXPECT_FALSE(note.warning);
    EXPECT_EQ(note.text, "התזכורות של הפגישות האלה נקבעו מחדש: missing, late\n"
                         "נמחקו משימות תזכורת שלא הייתה להן תזכורת: 3");

    // Agreeing already: nothing is made or deleted, and nothing is said.
    fake.takeCalls();
    a = reminders::agree(direct(), *agent, true);
    EXPECT_FALSE(a.repaired());
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(reminders::agreementNote(a).text, "");

    // A task that cannot be made is a warning naming the meeting; the others are made.
    fake.removeByHand("missing");
    fake.removeByHand("right");
    // Naming the task limits the failure to it, so "right" can still be made in the same pass.
    fake.failOn("CreateTask(missing)", "atd is down");
    // Takes no scheduler, yet the failure set on the fake reaches it.
    const auto warned = reminders::agreeAtStart(direct(), true);
    EXPECT_TRUE(warned.warning);
    EXPECT_EQ(warned.text, "התזכורות של הפגישות האלה נקבעו מחדש: right\n"
                           "לתזכורות של הפגישות האלה לא ניתן לקבוע משימה: missing\n"
                           "atd is down");
    EXPECT_TRUE(fake.hasTask("right"));
    // The fixed time is not tied to this fixture and would otherwise stay for the tests that
    // follow.
    os::Clock::clearFixed();
}

// A save cut off between its commit and its jobs leaves rows that the next start's
// agreement gives their jobs, and jobs of rows gone that it removes.
TEST_F(MeetingRemindersTest, ASaveCutOffAfterItsCommitIsPutRightByTheAgreement)
{
    addMeeting("a");
    addMeeting("b");
    ASSERT_EQ(save("b", QString(), Slot{D, QTime(8, 0)}), "");
    // Leaves "a" with a row and no job, while the next line leaves "b" with a job and no row.
    save("a", QString(), Slot{D, QTime(10, 0)}, nullptr, false);
    save("b", QString(), std::nullopt, nullptr, false);
    EXPECT_FALSE(fake.hasTask("a"));
    EXPECT_TRUE(fake.hasTask("b"));
    const auto a = reminders::agree(direct(), *agent, true);
    EXPECT_EQ(a.made, QStringList("a"));
    EXPECT_EQ(a.removed, 1);
    expectAgreeing();
    // The flag was committed along with the row, so mending the job leaves it as it was.
    EXPECT_EQ(flag("a"), -1);
}

} // namespace
