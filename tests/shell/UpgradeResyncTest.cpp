/*
 * Drives the two upgrade buttons of a started main screen and compares the scheduler's tasks, the
 * messages and the files with what the slot, Vazaroz2.mdb, held. The fixture joins a fake
 * scheduler, a frame and the main screen. A test puts its reminders into the live database first,
 * then calls start(), and only then click(), which looks the buttons up in the main screen.
 * Answers are queued before the click that asks for them, and prompt.take() afterwards yields the
 * messages in the order shown.
 */
#include "shell/StartupChain.h"
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/db/DatabaseCopy.h"
#include "common/os/Desktop.h"
#include "common/scheduler/FakeScheduler.h"
#include "common/reminders/WholeDatabase.h"
#include "common/ui/FrameWindow.h"
#include "shell/frmVazaroz.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>

#include <map>
#include <optional>

namespace {

const QString kAsk = "?אתה בטוח שאתה רוצה ליבא את הנתונים מגרסה קודמת";
const QString kCarried = "בסיס הנתונים מהגרסה הקודמת הועתק לתוכנה";

} // namespace

// The upgrade from the previous version keeps the tasks in step with the reminders the
// slot brings, as the restore does.
class UpgradeResync : public AppTest {
protected:
    // A failed assertion here leaves only this helper; the test goes on without the file.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dataFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker keeps a missing file distinct from an empty one in comparisons.
    QByteArray read(const QString& name)
    {
        QFile f(dataFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The task gets the reminder's own day and its hour, 10:00, so the two start in step. Without
    // a task, only the database knows the reminder.
    void reminder(db::Connection& cn, const QString& name, const QString& day, bool withTask)
    {
        cn.Execute("INSERT INTO Meetings (\"Name\", \"Date\", \"Hour\", \"Reminder\", \"RemDate\", \"RemHour\") "
                   "VALUES (?, ?, '09:00', 1, ?, '10:00')",
                   {name, day, day});
        cn.Execute("INSERT INTO Reminders (\"Name\", \"Date\", \"Hour\") VALUES (?, ?, '10:00')", {name, day});
        if (withTask) {
            scheduler::FakeScheduler::TaskRecord r;
            r.day = QDate::fromString(day, Qt::ISODate);
            r.time = QTime(10, 0);
            fake.addTask(name, r);
        }
    }
    // A slot holding these reminders and the live database's guests.
    void slot(const QStringList& names)
    {
        // Copying the live database first keeps its other tables; only reminders and meetings are
        // then replaced. The days count up from the first of September: C and D get 2099-09-01 and
        // 2099-09-02.
        ASSERT_EQ(db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")), "");
        db::Connection cn;
        cn.OpenFile(dataFile("Vazaroz2.mdb"));
        cn.Execute("DELETE FROM Reminders");
        cn.Execute("DELETE FROM Meetings");
        int day = 1;
        for (const QString& n : names)
            reminder(cn, n, QString("2099-09-%1").arg(day++, 2, 10, QChar('0')), false);
    }
    frmVazaroz* start(const QByteArray& config = "דנה,יוסי,1/1/2099,,\r\n")
    {
        // Both files must exist before the start-up chain runs; the chain helper leaves an
        // agree.txt that has content as it is.
        write("agree.txt", "agree");
        write("config.txt", config);
        main = openMain();
        frame.showScreen(main);
        frame.show();
        EXPECT_TRUE(shelltest::completeStartupChain(main));
        return main;
    }
    void click(const char* name) { drive::click(main->findChild<QPushButton*>(name)); }
    std::map<QString, QString> tasks() const
    {
        // Keyed by name and reduced to day and time, such as "2099-01-01 10:00", so two states
        // compare equal whatever order the tasks were made in.
        std::map<QString, QString> out;
        for (const auto& [name, r] : fake.tasks())
            out[name] = r.day.toString(Qt::ISODate) + " " + r.time.toString("HH:mm");
        return out;
    }
    int deletes() const { return int(fake.calls().filter("DeleteTask").size()); }
    // This body runs before the members are destroyed, so the frame still exists when the screen
    // is taken out of it.
    ~UpgradeResync() override { frame.removeScreen(main, false); }

    // Declared before the frame, so it is destroyed after it.
    scheduler::FakeScheduler fake;
    ui::FrameWindow frame;
    frmVazaroz* main = nullptr;
};

TEST_F(UpgradeResync, TheTasksFollowTheRemindersTheSlotBrings)
{
    struct Case {
        const char* what;
        QStringList slotReminders;   // empty: no slot at all
        QString refuse;              // a task the scheduler refuses twice
        bool windows9x;
        std::map<QString, QString> tasks;
        int shown; // messages after the question
    } cases[] = {
        {"slot older than the live database", {"C"}, {}, false, {{"C", "2099-09-01 10:00"}}, 1},
        {"no slot", {}, {}, false, {{"A", "2099-01-01 10:00"}, {"B", "2099-01-02 10:00"}}, 1},
        {"a refused task", {"C", "D"}, "CreateTask(C)", false, {{"D", "2099-09-02 10:00"}}, 2},
        {"Windows 95/98", {"C"}, {}, true, {{"C", "2099-09-01 10:00"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh data folder's worth of state: two live reminders with their tasks.
        direct().Execute("DELETE FROM Reminders");
        direct().Execute("DELETE FROM Meetings");
        // The loop walks a copy, so removing tasks from the fake doesn't disturb the iteration.
        for (const auto& [name, r] : std::map<QString, QString>(tasks()))
            fake.removeByHand(name);
        reminder(direct(), "A", "2099-01-01", true);
        reminder(direct(), "B", "2099-01-02", true);
        // Without this, the "no slot" case would find the slot left by the case before it.
        QFile::remove(dataFile("Vazaroz2.mdb"));
        if (!c.slotReminders.isEmpty())
            slot(c.slotReminders);
        // The main screen is started once, in the first case, after its reminders are in place;
        // later cases reuse it.
        if (!main)
            start();
        // Drops the calls logged so far, so deletes() counts only those the click causes.
        fake.takeCalls();
        // Held in an optional so that the override lasts to the end of this case and no longer.
        std::optional<os::PlatformFamilyOverride> family;
        if (c.windows9x)
            family.emplace(os::PlatformFamily::Windows9x);
        // With C refused twice, D is still created: the question is followed by the scheduler's
        // own text and then the one naming C, three messages in all.
        if (!c.refuse.isEmpty())
            fake.failOn(c.refuse, "המתזמן סירב", 2);

        prompt.answer(ui::Answer::Yes);
        click("cmdUpgradePrev");
        const auto calls = prompt.take();
        ASSERT_EQ(calls.size(), size_t(1 + c.shown));
        EXPECT_EQ(calls[0].text, kAsk);
        EXPECT_EQ(calls[0].title, "");
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_EQ(calls[i].title, main->frameCaption());
        if (c.slotReminders.isEmpty()) {
            // The expected text comes from the same check, run while the slot is still missing.
            EXPECT_EQ(calls[1].text, db::checkProgramDatabase(dataFile("Vazaroz2.mdb"), true));
            EXPECT_EQ(deletes(), 0); // checked before any task is deleted
        } else if (!c.refuse.isEmpty()) {
            EXPECT_EQ(calls[1].text, "המתזמן סירב");
            EXPECT_EQ(calls[2].text, reminders::tasksMissingText(true, {"C"}));
        } else {
            EXPECT_EQ(calls[1].text, kCarried);
            EXPECT_EQ(calls[1].icon, ui::Icon::None);
            // The two deletions are the live tasks A and B; the slot's reminders had no tasks of
            // their own.
            EXPECT_EQ(deletes(), 2);
        }
        EXPECT_EQ(tasks(), c.tasks);
        for (const auto& [name, r] : fake.tasks())
            if (!c.slotReminders.isEmpty()) { // made now, not put in place by the test
                // Tasks made by the upgrade carry an account except under Windows 95/98. Without a
                // slot, the remaining tasks are the test's own records, which set none, so they
                // are left out.
                EXPECT_EQ(r.account.has_value(), !c.windows9x) << name.toStdString();
            }
        EXPECT_TRUE(main->planner().isOpen());
        EXPECT_EQ(programEnds, 0);
    }
}

// The slot holding the database's own reminders: the tasks, config.txt and the details are
// the same before and after.
TEST_F(UpgradeResync, NextThenPreviousLeavesTheTasksAsTheyWere)
{
    reminder(direct(), "A", "2099-01-01", true);
    reminder(direct(), "B", "2099-01-02", true);
    start();
    const auto before = tasks();
    const QByteArray config = read("config.txt");
    const QString caption = main->frameCaption();
    click("cmdUpgrade");
    // This button asks nothing, so no answer is queued. Taking its message here leaves only the
    // next button's two for the check below.
    EXPECT_EQ(prompt.take().size(), 1u);
    prompt.answer(ui::Answer::Yes);
    click("cmdUpgradePrev");
    EXPECT_EQ(prompt.takeTexts(), (QStringList{kAsk, kCarried}));
    EXPECT_EQ(tasks(), before);
    EXPECT_EQ(read("config.txt"), config);
    EXPECT_EQ(main->frameCaption(), caption);
    EXPECT_EQ(main->cn().ScalarNumber("SELECT count(*) FROM Reminders"), 2);
}

// Before the couple's details exist the frame's caption is empty, and so is every title.
TEST_F(UpgradeResync, WithoutDetailsEveryTitleIsEmpty)
{
    // An empty config.txt supplies no details, which leaves the caption empty.
    start("");
    ASSERT_EQ(main->frameCaption(), "");
    click("cmdUpgrade");
    prompt.answer(ui::Answer::Yes);
    click("cmdUpgradePrev");
    // With the slot gone, the second try can only fail, after its question.
    QFile::remove(dataFile("Vazaroz2.mdb"));
    prompt.answer(ui::Answer::Yes);
    click("cmdUpgradePrev");
    const auto calls = prompt.take();
    // One message from the first button, two from the upgrade that succeeds, and two from the one
    // that fails; the warning is the last, at index 4.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[4].icon, ui::Icon::Warning);
    for (const auto& c : calls)
        EXPECT_EQ(c.title, "") << c.text.toStdString();
}

// A reopen failing after the shown failure ends the program as a start that cannot open
// the database does: a warning naming the file, no exit copy.
TEST_F(UpgradeResync, AReopenFailingAfterAShownFailureEndsTheProgram)
{
    for (const char* button : {"cmdUpgrade", "cmdUpgradePrev"}) {
        SCOPED_TRACE(button);
        if (!main)
            start();
        ASSERT_EQ(db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")), "");
        // Kept to show later that neither the failed copy nor the unload changed the slot.
        const QByteArray slot = read("Vazaroz2.mdb");
        const QString live = dataFile("Vazaroz.mdb");
        // Returning false fails the copy step, and moving the live file away makes the reopen that
        // follows fail too. The hook holds a reference to a local of this loop, so it is cleared
        // right after the click.
        db::setCopyFaultHook([&](db::CopyStep, int) {
            QFile::rename(live, dataFile("gone.mdb"));
            return false;
        });
        if (QString(button) == "cmdUpgradePrev")
            prompt.answer(ui::Answer::Yes);
        click(button);
        db::setCopyFaultHook({});
        // The end of the program is not counted during the click; it comes only once the event
        // loop handles its events.
        EXPECT_EQ(programEnds, 0);
        QCoreApplication::processEvents();
        const auto calls = prompt.take();
        ASSERT_GE(calls.size(), 2u);
        // The last two messages matter: the warning for the failed copy, then the one naming the
        // database that can't be opened.
        EXPECT_EQ(calls[calls.size() - 2].icon, ui::Icon::Warning);
        EXPECT_EQ(calls.back().text, "לא ניתן לפתוח את בסיס הנתונים " + live);
        EXPECT_EQ(programEnds, 1);
        bool cancel = true;
        // Unloading is called directly to show that it makes no exit copy: the slot keeps its
        // bytes, and no new live file appears.
        main->Form_Unload(cancel);
        EXPECT_EQ(read("Vazaroz2.mdb"), slot);
        EXPECT_FALSE(QFile::exists(live));
        // Puts the database back and loads the screen again, since the second button runs on the
        // same main screen.
        QFile::rename(dataFile("gone.mdb"), live);
        main->Form_Load();
        programEnds = 0;
    }
}
