#include "DataFixture.h"

#include "common/reminders/ReminderJobs.h"
#include "common/reminders/WholeDatabase.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/WorkScreen.h"
#include "datamanagement/Diskette.h"
#include "seating/Register.h"
#include "shell/Screens.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {
const QString kBackupTitle = "גיבוי הנתונים";
const QString kDisketteTitle = "יבוא/יצוא נתונים";
const QString kQuestion = "?אתה בטוח שאתה רוצה למחוק את בסיס הנתונים הנוכחי";
const QByteArray kOldConfig = "דנה,יוסי,1/1/2099,,\r\n";
const QByteArray kNewConfig = "Noa,Ron,2/2/2099,,\r\n";
} // namespace

class Faults : public DataFixture {
public:
    // A live database of two thousand guests (many pages, so a copy takes several steps) and
    // three reminders with their tasks.
    void SetUp() override
    {
        direct().Execute("BEGIN");
        for (int i = 0; i < 2000; ++i)
            addGuest(QString("live %1 %2").arg(i, 4, 10, QChar('0')).arg(QString(200, 'x')), 1, "a", "b", 2);
        direct().Execute("COMMIT");
        liveReminder("A", "2099-03-01", "10:00");
        liveReminder("B", "2099-03-02", "11:00");
        liveReminder("C", "2099-03-03", "12:00");
    }
    // Another database: a copy of the live one whose guests are renamed `mark`, with these reminders.
    void other(const QString& path, const QString& mark, const QStringList& reminders)
    {
        copyOfLive(path, [&](db::Connection& cn) {
            cn.Execute("UPDATE Guests SET Name = ? || rowid", {mark});
            cn.Execute("DELETE FROM Reminders");
            cn.Execute("DELETE FROM Meetings");
            int day = 1;
            for (const QString& r : reminders)
                addReminder(cn, r, QString("2099-06-%1").arg(day++, 2, 10, QChar('0')), "10:00");
        });
    }
    // What the first guest's name begins with.
    QString mark(const QString& path)
    {
        db::Connection cn;
        cn.OpenFile(path);
        return cn.Scalar("SELECT Name FROM Guests ORDER BY rowid LIMIT 1").toString().left(4);
    }
    QStringList texts(const std::vector<ui::Prompt::Call>& calls)
    {
        QStringList t;
        for (const auto& c : calls)
            t << c.text;
        return t;
    }
    // Fails the n-th time the step is asked for, counting across every copy of the action.
    void failAt(db::CopyStep step, int n)
    {
        auto seen = std::make_shared<int>(0);
        db::setCopyFaultHook([=](db::CopyStep s, int) { return s != step || ++*seen != n; });
    }
};

namespace {
struct CopyFault {
    const char* what;
    const char* mainButton;
    const char* dialogButton;
    bool asks;
    db::CopyStep step;
    int n;
    // The first guest of the live database and of the slot or diskette afterwards, and
    // what config.txt holds in the data folder and on the diskette.
    const char* live;
    const char* other;
    bool newDetails;
    bool newDisketteDetails;
};

std::ostream& operator<<(std::ostream& os, const CopyFault& f) { return os << f.what; }

// The steps are counted across the action's copies: an export asks for the database copy's
// sync and rename, then the config copy's, then one sync per file and one for the folder.
const CopyFault kCopyFaults[] = {
    {"BackupWrite", "cmdBackup", "cmdExport", false, db::CopyStep::Write, 3, "live", "slot", false, false},
    {"BackupSync", "cmdBackup", "cmdExport", false, db::CopyStep::Sync, 1, "live", "slot", false, false},
    {"BackupRename", "cmdBackup", "cmdExport", false, db::CopyStep::Rename, 1, "live", "slot", false, false},
    {"RestoreFirstWrite", "cmdBackup", "cmdImport", true, db::CopyStep::Write, 1, "live", "slot", false, false},
    {"RestoreHalfway", "cmdBackup", "cmdImport", true, db::CopyStep::Write, 3, "live", "slot", false, false},
    {"ExportDatabaseWrite", "cmdExport", "cmdExport", false, db::CopyStep::Write, 3, "live", "stic", false, false},
    {"ExportDatabaseRename", "cmdExport", "cmdExport", false, db::CopyStep::Rename, 1, "live", "stic", false, false},
    // A failed second copy leaves the database on the diskette.
    {"ExportConfigSync", "cmdExport", "cmdExport", false, db::CopyStep::Sync, 2, "live", "live", false, false},
    {"ExportConfigRename", "cmdExport", "cmdExport", false, db::CopyStep::Rename, 2, "live", "live", false, false},
    {"ExportFolderSync", "cmdExport", "cmdExport", false, db::CopyStep::Sync, 5, "live", "live", false, true},
    {"ImportDatabaseHalfway", "cmdExport", "cmdImport", true, db::CopyStep::Write, 3, "live", "stic", false, false},
    // The imported database runs with the old details.
    {"ImportConfigSync", "cmdExport", "cmdImport", true, db::CopyStep::Sync, 1, "stic", "stic", false, false},
    {"ImportConfigRename", "cmdExport", "cmdImport", true, db::CopyStep::Rename, 1, "stic", "stic", false, false},
};

class CopyFaults : public Faults, public ::testing::WithParamInterface<CopyFault> {};

} // namespace

TEST_P(CopyFaults, KeepTheTargetShowTheFailureAndLeaveTheTasksOfWhatIsInPlace)
{
    const CopyFault& f = GetParam();
    const bool diskette = QString(f.mainButton) == "cmdExport";
    const QString otherPath = diskette ? stickFile("Vazaroz.mdb") : dataFile("Vazaroz2.mdb");
    if (diskette) {
        QDir().mkpath(stick());
        other(otherPath, "stick", {"F", "G", "H"});
        // The diskette's details differ from the data folder's, so a copy either way shows.
        write(stickFile("config.txt"), kNewConfig);
    } else {
        other(otherPath, "slot", {"D", "E"});
    }
    start();
    failAt(f.step, f.n);
    if (f.asks)
        prompt.answer(ui::Answer::Yes);
    press(f.mainButton, {f.dialogButton});
    db::setCopyFaultHook({});

    const auto calls = prompt.take();
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls.back().icon, ui::Icon::Warning) << texts(calls).join(" | ").toStdString();
    EXPECT_EQ(calls.back().title, diskette ? kDisketteTitle : kBackupTitle);
    for (const auto& c : calls)
        EXPECT_FALSE(c.text.contains("הועתק") || c.text.contains("גובה") || c.text.contains("שוחזר")) << "success shown";
    EXPECT_EQ(mark(dataFile("Vazaroz.mdb")), f.live);
    EXPECT_EQ(mark(otherPath), f.other);
    EXPECT_EQ(read(dataFile("config.txt")), kOldConfig);
    if (diskette) {
        EXPECT_EQ(read(stickFile("config.txt")), f.newDisketteDetails ? kOldConfig : kNewConfig);
    }
    EXPECT_TRUE(temporaries(dataFolder()).isEmpty());
    EXPECT_TRUE(temporaries(stick()).isEmpty());
    ASSERT_TRUE(main->planner().isOpen());
    EXPECT_EQ(main->cn().Scalar("SELECT Name FROM Guests ORDER BY rowid LIMIT 1").toString().left(4), f.live);
    // One task for each reminder of the database now in place.
    QStringList names;
    for (const auto& [name, r] : fake.tasks())
        names << name;
    EXPECT_EQ(names, QString(f.live) == "stic" ? QStringList({"F", "G", "H"}) : QStringList({"A", "B", "C"}));
    EXPECT_EQ(programEnds, 0);
}

INSTANTIATE_TEST_SUITE_P(WholeDatabase, CopyFaults, ::testing::ValuesIn(kCopyFaults),
                         [](const ::testing::TestParamInfo<CopyFault>& info) { return std::string(info.param.what); });

TEST_F(Faults, AFailedEmptyingRollsBackAndTouchesNoTask)
{
    direct().Execute("CREATE TRIGGER keep BEFORE DELETE ON Meetings BEGIN SELECT RAISE(ABORT, 'refused here'); END");
    start();
    prompt.answer(ui::Answer::Yes);
    press("cmdBackup", {"cmdZero"});
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 2u) << texts(calls).join(" | ").toStdString();
    EXPECT_EQ(calls[0].text, kQuestion);
    EXPECT_EQ(calls[1].icon, ui::Icon::Warning);
    EXPECT_TRUE(calls[1].text.contains("refused here")) << calls[1].text.toStdString();
    // Guests went before Meetings in the same transaction: they are back too.
    EXPECT_EQ(count("Guests"), 2000);
    EXPECT_EQ(count("Reminders"), 3);
    // The tasks change only after the rows have gone: none was touched.
    EXPECT_EQ(DataFixture::calls("DeleteTask"), 0);
    EXPECT_EQ(DataFixture::calls("CreateTask"), 0);
    EXPECT_EQ(tasks().size(), 3u);
    EXPECT_TRUE(main->planner().isOpen());
    EXPECT_EQ(main->findChild<QLineEdit*>("txtNumber")->text(), "4000");
}

TEST_F(Faults, ATaskThatCannotBeMadeTakesTheRecoveryPassAndIsReportedOnce)
{
    other(dataFile("Vazaroz2.mdb"), "slot", {"D", "E", "F"});
    start();
    struct Refusal {
        int times;
        QStringList missing;
    } refusals[] = {{1, {}}, {2, {"E"}}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.times);
        // A task that agrees already is kept: E's has to be made.
        fake.removeByHand("E");
        fake.failOn("CreateTask(E)", "המתזמן סירב E", r.times);
        prompt.answer(ui::Answer::Yes);
        press("cmdBackup", {"cmdImport"});
        auto calls = prompt.take();
        ASSERT_EQ(calls.size(), r.missing.isEmpty() ? 2u : 3u) << texts(calls).join(" | ").toStdString();
        EXPECT_EQ(calls[1].text, "המתזמן סירב E");
        EXPECT_EQ(calls[1].icon, ui::Icon::Warning);
        if (!r.missing.isEmpty()) {
            EXPECT_EQ(calls[2].text, reminders::tasksMissingText(true, r.missing));
        }
        // No row stopped the pass: the others have their tasks.
        EXPECT_TRUE(fake.hasTask("D"));
        EXPECT_TRUE(fake.hasTask("F"));
        EXPECT_EQ(fake.hasTask("E"), r.missing.isEmpty());
        EXPECT_EQ(mark(dataFile("Vazaroz.mdb")), "slot");
    }
}

// A running Meeting holds its own connection across the restore.
TEST_F(Faults, AConnectionHeldAcrossARestoreReadsAndWritesTheRestoredRows)
{
    other(dataFile("Vazaroz2.mdb"), "slot", {"D"});
    db::Connection meeting;
    meeting.OpenFile(dataFile("Vazaroz.mdb"));
    EXPECT_EQ(meeting.ScalarNumber("SELECT count(*) FROM Reminders"), 3);
    start();
    prompt.answer(ui::Answer::Yes);
    press("cmdBackup", {"cmdImport"});
    EXPECT_EQ(prompt.take().back().text, "בסיס הנתונים שוחזר");
    EXPECT_EQ(meeting.Scalar("SELECT Name FROM Reminders").toString(), "D");
    meeting.Execute("DELETE FROM Reminders WHERE Name = 'D'");
    meeting.Execute("UPDATE Meetings SET Reminder = 0 WHERE Name = 'D'");
    EXPECT_EQ(main->cn().ScalarNumber("SELECT count(*) FROM Reminders"), 0);
    EXPECT_EQ(main->cn().ScalarNumber("SELECT Reminder FROM Meetings WHERE Name = 'D'"), 0);
}

// After a failure has been shown the database is opened again; when that opening fails too
// the program ends as at a start that cannot open it: a warning naming the file, neither
// file touched, no exit copy.
TEST_F(Faults, AReopenFailingAfterAShownFailureEndsTheProgram)
{
    struct Case {
        const char* what;
        const char* mainButton;
        const char* dialogButton;
        bool asks;
    } cases[] = {{"backup", "cmdBackup", "cmdExport", false},
                 {"restore", "cmdBackup", "cmdImport", true},
                 {"export", "cmdExport", "cmdExport", false},
                 {"import", "cmdExport", "cmdImport", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        other(dataFile("Vazaroz2.mdb"), "slot", {"D"});
        QDir().mkpath(stick());
        other(stickFile("Vazaroz.mdb"), "stick", {"F"});
        if (!main)
            start();
        const QByteArray slot = read(dataFile("Vazaroz2.mdb"));
        const QString live = dataFile("Vazaroz.mdb");
        // The copy fails, and meanwhile the live file goes away.
        db::setCopyFaultHook([&](db::CopyStep, int) {
            QFile::rename(live, dataFile("gone.mdb"));
            return false;
        });
        if (c.asks)
            prompt.answer(ui::Answer::Yes);
        press(c.mainButton, {c.dialogButton});
        db::setCopyFaultHook({});
        EXPECT_EQ(programEnds, 0); // the failure is shown first
        QCoreApplication::processEvents();
        const auto calls = prompt.take();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2].icon, ui::Icon::Warning);
        EXPECT_EQ(calls.back().text, "לא ניתן לפתוח את בסיס הנתונים " + live);
        EXPECT_EQ(programEnds, 1);
        EXPECT_EQ(main->planner().state(), app::Planner::State::Failed);
        bool cancel = true;
        main->Form_Unload(cancel); // the frame's close after the end copies nothing
        EXPECT_EQ(read(dataFile("Vazaroz2.mdb")), slot);
        EXPECT_FALSE(QFile::exists(live));
        // The next case starts from the file put back.
        QFile::rename(dataFile("gone.mdb"), live);
        main->Form_Load();
        programEnds = 0;
    }
}

// The seating screen's close writes the slot too: a restore brings back that copy.
TEST_F(Faults, ARestoreBringsBackTheSeatingScreensCloseNotTheBackup)
{
    static const bool once = (registerSeatingScreens(), true);
    (void)once;
    ui::FrameWindow frame;
    frame.show();
    start();
    frame.showScreen(main);
    press("cmdBackup", {"cmdExport"});
    EXPECT_EQ(prompt.takeTexts(), QStringList{"בסיס הנתונים גובה"});
    direct().Execute("UPDATE Guests SET Name = 'seat' || rowid");
    ui::WorkScreen* seating = shell::openScreen("frmTables2", main);
    ASSERT_NE(seating, nullptr);
    prompt.take();
    shell::ReturnToMainScreen(seating);
    direct().Execute("UPDATE Guests SET Name = 'late' || rowid");
    prompt.answer(ui::Answer::Yes);
    press("cmdBackup", {"cmdImport"});
    EXPECT_EQ(prompt.take().back().text, "בסיס הנתונים שוחזר");
    EXPECT_EQ(mark(dataFile("Vazaroz.mdb")), "seat");
    frame.removeScreen(main, false);
}

// An empty VAZAROZ_DISKETTE counts as unset: the drive is Vazaroz-diskette in the home
// folder, which the program never makes.
TEST_F(Faults, AnEmptyDisketteSettingMeansTheHomeFoldersDiskette)
{
    QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("VAZAROZ_DISKETTE", "");
    const QString folder = home.path() + "/Vazaroz-diskette";
    EXPECT_EQ(datamanagement::disketteFolder(), folder);
    start();
    press("cmdExport", {"cmdExport"});
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text, datamanagement::disketteProblem(folder));
    EXPECT_TRUE(calls[1].text.contains(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));

    QDir().mkpath(folder);
    press("cmdExport", {"cmdExport"});
    EXPECT_EQ(prompt.take().back().text, "בסיס הנתונים הועתק לדיסקט");
    EXPECT_TRUE(QFile::exists(folder + "/Vazaroz.mdb"));
    EXPECT_EQ(read(folder + "/config.txt"), kOldConfig);
    qputenv("HOME", homeBefore);
}
