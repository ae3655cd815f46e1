/*
 * Runs the backup and diskette dialogs end to end, one table row per scenario, and compares what
 * each leaves behind: messages, guests, scheduled tasks, config.txt and some row-specific details.
 * The test body seeds a guest and three reminders, starts the program, lets the row arrange a slot
 * or diskette, queues its answers, presses its buttons and then checks. Arranging comes after the
 * start, so a row changes files under a running program, and answers have to be queued before the
 * press that uses them. Expected messages are built after the press, because some depend on the
 * fixture's paths and on the files as they then stand. A declined or refused action is expected to
 * leave the seeded guest, tasks and details in place.
 */
#include "DataFixture.h"

#include "common/Text.h"
#include "common/os/Desktop.h"
#include "common/os/WholeFile.h"
#include "datamanagement/Diskette.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>

#include <sqlite3.h>
#include <unistd.h>

// Declared ahead because Step and Case take Actions& before the class is defined. It has to stay
// outside the unnamed namespace: declared in there it would name a different class from the
// fixture below.
class Actions;

namespace {

// Both dialogs ask the same question, so the title is what shows which of them a message came
// from.
const QString kBackupTitle = "גיבוי הנתונים";
const QString kDisketteTitle = "יבוא/יצוא נתונים";
// The question mark is the first character of the stored string. Texts are compared exactly, so
// moving it to the end would fail each row that expects the question.
const QString kQuestion = "?אתה בטוח שאתה רוצה למחוק את בסיס הנתונים הנוכחי";
const QString kInsertBlank = "הכנס דיסקט ריק לכונן";
const QString kInsertFull = "הכנס את הדיסקט המכיל את בסיס הנתונים לכונן";
// %1 takes the path after common::ltrRun, unlike the message for a missing config.txt, which holds
// the plain path.
const QString kConfigRefused = "הקובץ %1 שבדיסקט ריק או שאין אפשרות לקרוא אותו. הנתונים לא הועתקו.";
// The first two fields are the names that lblTitle shows, here דנה and יוסי. The file is compared
// byte for byte, so the \r\n counts too.
const QByteArray kOldConfig = "דנה,יוסי,1/1/2099,,\r\n";
const QByteArray kNewConfig = "Noa,Ron,2/2/2099,,\r\n";

// An expected message, matched by position against what the prompt recorded. Right alignment has
// no field here because the test body requires it of each message.
struct Message {
    QString text;
    ui::Icon icon;
    QString title;
};

using Step = std::function<void(Actions&)>;

// Rows fill this aggregate by position, so reordering fields changes what they mean. A new field
// belongs at the end with a default, as check has, since some rows stop before it. arrange and
// check may be empty and are tested before the call; messages is called without a test, so a row
// must supply it.
struct Case {
    const char* name;
    Step arrange;
    const char* mainButton; // cmdBackup or cmdExport
    QStringList buttons;    // clicked in the dialog
    // One per question, not one per message: a diskette import shows three messages, yet its rows
    // queue a single Yes.
    std::vector<ui::Answer> answers;
    // A function rather than a list, because paths and the program's own error texts are known
    // only once the fixture exists.
    std::function<std::vector<Message>(Actions&)> messages;
    QStringList guests;                  // the live database's guests afterwards
    std::map<QString, QString> tasks;    // the tasks afterwards
    QByteArray config;                   // config.txt afterwards
    Step check = {};                     // anything else
};

// Lets GoogleTest print the row's name when a case fails. It is found through the namespace of
// Case, so it has to stay beside it.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

} // namespace

// Three reminders with their tasks and one guest in the live database; a slot or a diskette
// as each case makes them.
class Actions : public DataFixture, public ::testing::WithParamInterface<Case> {
public:
    // The slot or diskette database: the live one with other guests and reminders.
    void other(const QString& path, const QString& guest, const std::vector<std::array<const char*, 3>>& reminders)
    {
        // Starting from a copy gives the file the program's own tables, which a made-up file would
        // lack. The contents are then replaced, so the guest's name alone tells live, slot and
        // stick apart afterwards.
        copyOfLive(path, [&](db::Connection& cn) {
            cn.Execute("DELETE FROM Guests");
            cn.Execute("DELETE FROM Reminders");
            cn.Execute("DELETE FROM Meetings");
            // Index is an SQL keyword, hence the quotes around the column name.
            cn.Execute("INSERT INTO Guests (Name, \"Index\", Number) VALUES (?, 1, 3)", {guest});
            for (const auto& r : reminders)
                addReminder(cn, r[0], r[1], r[2]);
        });
    }
    // D and E share one minute. RestoreThreeOverTwo relies on this: it expects both rows still at
    // 10:00 after the restore.
    void slotTwo() { other(dataFile("Vazaroz2.mdb"), "slot", {{"D", "2099-04-01", "10:00"}, {"E", "2099-04-01", "10:00"}}); }
    void stickThree()
    {
        // The folder has to be made here, because the fixture leaves it absent; the missing-folder
        // rows depend on that.
        QDir().mkpath(stick());
        other(stickFile("Vazaroz.mdb"), "stick",
              {{"F", "2099-05-01", "08:00"}, {"G", "2099-05-02", "09:30"}, {"H", "2099-05-03", "23:59"}});
        // The names differ from those in kOldConfig, so the file and the window title both show
        // whether the details were imported.
        write(stickFile("config.txt"), kNewConfig);
    }
    // Copies on the diskette that a killed export left, and one that a running copy holds.
    void leftCopies()
    {
        QDir().mkpath(stick());
        for (const char* name :
             {".vaztmp.Vazaroz.mdb.a1b2c3", ".vaztmp.Vazaroz.mdb.a1b2c3-journal", ".vaztmp.config.txt.x9y8z7"})
            write(stickFile(name), "left");
        // This descriptor stays open until leftCopiesGone has looked at the folder. That is what
        // sets the copy apart from the three leftovers above, which no one holds.
        heldFd = os::createTemporary(stickFile("Vazaroz.mdb"), &heldPath);
        ASSERT_GE(heldFd, 0);
    }
    void leftCopiesGone()
    {
        // The names begin with a dot, so without QDir::Hidden the list would come back empty on
        // Unix. The pattern also matches the -journal file.
        QStringList names = QDir(stick()).entryList({".vaztmp.*"}, QDir::Files | QDir::Hidden);
        // Exactly one name may remain: the three leftovers have to be gone and the held copy has
        // to survive.
        EXPECT_EQ(names, QStringList{QFileInfo(heldPath).fileName()});
        ::close(heldFd);
        // Tells the destructor that the descriptor is closed. A second close could hit another
        // file that was given the same number since.
        heldFd = -1;
    }
    ~Actions() override
    {
        // Reached with an open descriptor when the test body returns before the row's check, for
        // instance on a wrong number of messages.
        if (heldFd >= 0)
            ::close(heldFd);
    }
    // Optional so that a row can set the override after the program has started. The test body
    // resets it last, and the fixture's destruction covers an early return.
    std::optional<os::PlatformFamilyOverride> family;
    // The slot's bytes before the press, for the row that expects the slot to stay untouched.
    QByteArray slotBefore;
    int heldFd = -1;
    QString heldPath;
};

namespace {

// Reminder name to date and minute. These mirror the reminders seeded in the test body and have to
// change together with them.
const std::map<QString, QString> kLiveTasks = {
    {"A", "2099-03-01 10:00"}, {"B", "2099-03-02 11:00"}, {"C", "2099-03-03 12:00"}};
// Mirrors slotTwo, as the next map mirrors stickThree.
const std::map<QString, QString> kSlotTasks = {{"D", "2099-04-01 10:00"}, {"E", "2099-04-01 10:00"}};
const std::map<QString, QString> kStickTasks = {
    {"F", "2099-05-01 08:00"}, {"G", "2099-05-02 09:30"}, {"H", "2099-05-03 23:59"}};

// A slot of the given bytes (or a folder), for the source checks.
Step badSlot(const QByteArray& bytes) { return [bytes](Actions& t) { t.write(t.dataFile("Vazaroz2.mdb"), bytes); }; }
// The source check's own description of the slot.
std::function<std::vector<Message>(Actions&)> refusedSlot()
{
    return [](Actions& t) {
        // Takes the wording from the program's own check, so these rows don't fix the text. It
        // runs after the press, on the slot as the refused restore left it.
        const QString why = db::checkProgramDatabase(t.dataFile("Vazaroz2.mdb"), true);
        // An empty text would mean that the check accepts the slot, and the row would then have no
        // refusal to expect.
        EXPECT_FALSE(why.isEmpty());
        return std::vector<Message>{{kQuestion, ui::Icon::Question, kBackupTitle}, {why, ui::Icon::Warning, kBackupTitle}};
    };
}
// A diskette import refused for the diskette's config.txt.
std::function<std::vector<Message>(Actions&)> refusedConfig()
{
    return [](Actions& t) {
        // The refusal comes third: the question and the request for the diskette are shown before
        // config.txt is looked at.
        return std::vector<Message>{{kQuestion, ui::Icon::Question, kDisketteTitle},
                                    {kInsertFull, ui::Icon::Warning, kDisketteTitle},
                                    {kConfigRefused.arg(common::ltrRun(t.stickFile("config.txt"))), ui::Icon::Warning,
                                     kDisketteTitle}};
    };
}
Step nothingDeleted()
{
    // Comparing the task map alone would also pass if tasks had been deleted and then made again.
    // Counting the calls shows that the refusal came before the scheduler was touched.
    return [](Actions& t) { EXPECT_EQ(t.calls("DeleteTask"), 0); };
}

// The main button decides what the dialog's buttons mean: cmdExport under cmdBackup writes the
// slot Vazaroz2.mdb, while under cmdExport it writes the diskette. The rows copy the titles, task
// maps and config bytes during static initialisation, which runs from top to bottom within a file,
// so the table has to stay below those constants.
const Case kCases[] = {
    {"Backup", {}, "cmdBackup", {"cmdExport"}, {},
     [](Actions&) { return std::vector<Message>{{"בסיס הנתונים גובה", ui::Icon::None, kBackupTitle}}; },
     {"live"}, kLiveTasks, kOldConfig,
     [](Actions& t) {
         db::Connection slot;
         slot.OpenFile(t.dataFile("Vazaroz2.mdb"));
         EXPECT_EQ(slot.ScalarNumber("SELECT count(*) FROM Reminders"), 3);
         EXPECT_EQ(t.fake.calls().size(), 0);
     }},
    {"RestoreThreeOverTwo", [](Actions& t) { t.slotTwo(); }, "cmdBackup", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions&) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kBackupTitle},
                                     {"בסיס הנתונים שוחזר", ui::Icon::Information, kBackupTitle}};
     },
     {"slot"}, kSlotTasks, kOldConfig,
     [](Actions& t) {
         // One delete for each live reminder: A, B and C.
         EXPECT_EQ(t.calls("DeleteTask"), 3);
         // C is the last live reminder and D the first restored one, so this order shows the old
         // tasks going before new ones come. indexOf gives -1 for an absent call, which would also
         // compare as smaller, so the line leans on the count above and on the exact task map.
         EXPECT_EQ(t.fake.calls().indexOf("DeleteTask(C)") < t.fake.calls().indexOf("CreateTask(D)"), true);
         // On the default platform family a task carries an account; RestoreOnWindows9x expects
         // the opposite.
         EXPECT_TRUE(t.fake.tasks().at("D").account.has_value());
         EXPECT_EQ(t.fake.tasks().at("D").flags, 8193);
         // No postponement: the rows keep their minute and nothing is written.
         EXPECT_EQ(t.direct().ScalarNumber("SELECT count(*) FROM Reminders WHERE Hour = '10:00'"), 2);
         // Asked through the main window's own connection, so a window still attached to the
         // database from before the restore would fail here.
         EXPECT_EQ(t.main->cn().ScalarNumber("SELECT count(*) FROM Guests"), 1);
         EXPECT_EQ(t.main->rs().text("Name"), "slot");
     }},
    {"RestoreFromNoSlot", {}, "cmdBackup", {"cmdImport"}, {ui::Answer::Yes}, refusedSlot(), {"live"}, kLiveTasks,
     kOldConfig, nothingDeleted()},
    {"RestoreFromAnEmptySlot", badSlot(""), "cmdBackup", {"cmdImport"}, {ui::Answer::Yes}, refusedSlot(), {"live"},
     kLiveTasks, kOldConfig, nothingDeleted()},
    {"RestoreFromGarbage", badSlot(QByteArray(8192, 'g')), "cmdBackup", {"cmdImport"}, {ui::Answer::Yes},
     refusedSlot(), {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
    {"RestoreFromADirectory", [](Actions& t) { QDir().mkpath(t.dataFile("Vazaroz2.mdb")); }, "cmdBackup",
     {"cmdImport"}, {ui::Answer::Yes}, refusedSlot(), {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
    {"RestoreFromSqliteOfOthers",
     [](Actions& t) {
         // Another program's database, with a Guests table but not our six.
         sqlite3* other = nullptr;
         // sqlite3_open expects a UTF-8 path whatever the locale, hence toUtf8.
         ASSERT_EQ(sqlite3_open(t.dataFile("Vazaroz2.mdb").toUtf8().constData(), &other), SQLITE_OK);
         // EXPECT rather than ASSERT, so that a failing statement still goes on to the close
         // below.
         EXPECT_EQ(sqlite3_exec(other, "CREATE TABLE Guests (Name TEXT); INSERT INTO Guests VALUES ('other');",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         // Closed before the press, so the restore meets a finished file with no other connection
         // on it.
         sqlite3_close(other);
     },
     "cmdBackup", {"cmdImport"}, {ui::Answer::Yes}, refusedSlot(), {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
    {"RestoreFromAnAccessFile",
     [](Actions& t) {
         const QString mdb = qEnvironmentVariable("VAZAROZ_FIXTURES") + "/mdb/jet4-small.mdb";
         // The fixture is optional. GTEST_SKIP returns from this lambda alone, so the test body
         // has to ask IsSkipped() before it goes on.
         if (!QFile::exists(mdb))
             GTEST_SKIP() << "no Access fixture at " << mdb.toStdString();
         QFile::copy(mdb, t.dataFile("Vazaroz2.mdb"));
     },
     "cmdBackup", {"cmdImport"}, {ui::Answer::Yes}, refusedSlot(), {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
    {"RestoreOfAReminderAlreadyPast",
     [](Actions& t) {
         // P lies in the past. The row expects it to be restored with its old time and to get a
         // task, not to be dropped or moved.
         t.other(t.dataFile("Vazaroz2.mdb"), "slot", {{"D", "2099-04-01", "10:00"}, {"P", "2001-01-01", "10:00"}});
     },
     "cmdBackup", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions&) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kBackupTitle},
                                     {"בסיס הנתונים שוחזר", ui::Icon::Information, kBackupTitle}};
     },
     {"slot"}, {{"D", "2099-04-01 10:00"}, {"P", "2001-01-01 10:00"}}, kOldConfig},
    {"RestoreAnsweredNo", [](Actions& t) { t.slotTwo(); }, "cmdBackup", {"cmdImport"}, {ui::Answer::No},
     [](Actions&) { return std::vector<Message>{{kQuestion, ui::Icon::Question, kBackupTitle}}; }, {"live"},
     kLiveTasks, kOldConfig, [](Actions& t) { EXPECT_EQ(t.fake.calls().size(), 0); }},
    {"EmptyingAnsweredNo", {}, "cmdBackup", {"cmdZero"}, {ui::Answer::No},
     [](Actions&) { return std::vector<Message>{{kQuestion, ui::Icon::Question, kBackupTitle}}; }, {"live"},
     kLiveTasks, kOldConfig, [](Actions& t) { EXPECT_EQ(t.fake.calls().size(), 0); }},
    {"ImportAnsweredNo", [](Actions& t) { t.stickThree(); }, "cmdExport", {"cmdImport"}, {ui::Answer::No},
     [](Actions&) { return std::vector<Message>{{kQuestion, ui::Icon::Question, kDisketteTitle}}; }, {"live"},
     kLiveTasks, kOldConfig, [](Actions& t) { EXPECT_EQ(t.fake.calls().size(), 0); }},
    {"Emptying",
     [](Actions& t) {
         t.slotTwo();
         // Read before the press, because the emptying must not reach the backup slot.
         t.slotBefore = t.read(t.dataFile("Vazaroz2.mdb"));
         // Gives Types and Expenses a row each, so that finding them empty afterwards proves
         // something.
         t.direct().Execute("INSERT INTO Types (\"Index\", first, second) VALUES (1, 'חתן', 'חברים')");
         t.direct().Execute("INSERT INTO Expenses (\"Type\", Name, Price, Chosen) VALUES ('צלם', 'x', 100, 1)");
     },
     "cmdBackup", {"cmdZero"}, {ui::Answer::Yes},
     [](Actions&) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kBackupTitle},
                                     {"בסיס הנתונים אופס", ui::Icon::Information, kBackupTitle}};
     },
     {}, {}, kOldConfig,
     [](Actions& t) {
         for (const char* table : {"Guests", "Types", "Meetings", "Expenses", "Reminders"})
             EXPECT_EQ(t.count(table), 0) << table;
         // Services is the exception: it has to hold rows after the emptying, unlike the five
         // tables above.
         EXPECT_GT(t.count("Services"), 10);
         // The totals in the open window have to drop to zero as well, not just the rows in the
         // file.
         for (const char* box : {"txtNumber", "txtArrived", "txtGifts", "txtExpenses"})
             EXPECT_EQ(t.main->findChild<QLineEdit*>(box)->text(), "0") << box;
         EXPECT_EQ(t.read(t.dataFile("Vazaroz2.mdb")), t.slotBefore);
         EXPECT_EQ(t.calls("CreateTask"), 0);
     }},
    {"RestoreAfterATaskRemovedByHand",
     [](Actions& t) {
         t.slotTwo();
         t.fake.removeByHand("B");
         // Makes a delete of B fail if one is tried, which the expected messages leave no room
         // for. With B skipped, A and C account for the two deletes.
         t.fake.failOn("DeleteTask(B)", "the task does not exist");
     },
     "cmdBackup", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions&) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kBackupTitle},
                                     {"בסיס הנתונים שוחזר", ui::Icon::Information, kBackupTitle}};
     },
     // The task gone by hand is not asked for again; the two left go.
     {"slot"}, kSlotTasks, kOldConfig, [](Actions& t) { EXPECT_EQ(t.calls("DeleteTask"), 2); }},
    {"RestoreOnWindows9x",
     [](Actions& t) {
         t.slotTwo();
         // Set after the program has started, so the restore itself has to consult the platform
         // family.
         t.family.emplace(os::PlatformFamily::Windows9x);
     },
     "cmdBackup", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions&) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kBackupTitle},
                                     {"בסיס הנתונים שוחזר", ui::Icon::Information, kBackupTitle}};
     },
     {"slot"}, kSlotTasks, kOldConfig,
     [](Actions& t) {
         // No account may be set here, and SetAccount must not even be called.
         EXPECT_FALSE(t.fake.tasks().at("D").account.has_value());
         EXPECT_FALSE(t.fake.tasks().at("E").account.has_value());
         EXPECT_EQ(t.calls("SetAccount"), 0);
     }},
    {"ExportTwice",
     [](Actions& t) {
         QDir().mkpath(t.stick());
         // The first export runs while arranging, so the press under test meets a diskette that
         // already holds both files.
         t.press("cmdExport", {"cmdExport"});
         // Drops the first export's messages; otherwise they would be counted with those of the
         // second.
         t.prompt.take();
         // The database and the details both change between the exports, so a file left over from
         // the first one would show.
         t.direct().Execute("UPDATE Guests SET Name = 'second'");
         t.write(t.dataFile("config.txt"), kNewConfig);
     },
     "cmdExport", {"cmdExport"}, {},
     [](Actions&) {
         return std::vector<Message>{{kInsertBlank, ui::Icon::Warning, kDisketteTitle},
                                     {"בסיס הנתונים הועתק לדיסקט", ui::Icon::None, kDisketteTitle}};
     },
     {"second"}, kLiveTasks, kNewConfig,
     [](Actions& t) {
         db::Connection cn;
         cn.OpenFile(t.stickFile("Vazaroz.mdb"));
         EXPECT_EQ(cn.Scalar("SELECT Name FROM Guests").toString(), "second");
         EXPECT_EQ(t.read(t.stickFile("config.txt")), kNewConfig);
         // Exactly the database and config.txt. Hidden files are listed too, because the temporary
         // names start with a dot.
         EXPECT_EQ(QDir(t.stick()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
     }},
    {"ExportRemovesCopiesLeftOnTheDiskette", [](Actions& t) { t.leftCopies(); }, "cmdExport", {"cmdExport"}, {},
     [](Actions&) {
         return std::vector<Message>{{kInsertBlank, ui::Icon::Warning, kDisketteTitle},
                                     {"בסיס הנתונים הועתק לדיסקט", ui::Icon::None, kDisketteTitle}};
     },
     {"live"}, kLiveTasks, kOldConfig, [](Actions& t) { t.leftCopiesGone(); }},
    {"ImportRemovesCopiesLeftOnTheDiskette",
     [](Actions& t) {
         t.stickThree();
         t.leftCopies();
     },
     "cmdExport", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions&) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kDisketteTitle},
                                     {kInsertFull, ui::Icon::Warning, kDisketteTitle},
                                     {"בסיס הנתונים הועתק מהדיסקט לתוכנה", ui::Icon::None, kDisketteTitle}};
     },
     {"stick"}, kStickTasks, kNewConfig, [](Actions& t) { t.leftCopiesGone(); }},
    {"ImportThreeOverTwo",
     [](Actions& t) {
         t.stickThree();
         // C goes from both the table and the scheduler, so the live side consistently holds two
         // reminders, A and B. In RestoreAfterATaskRemovedByHand the row stays and just the task
         // is gone.
         t.direct().Execute("DELETE FROM Reminders WHERE Name = 'C'");
         t.fake.removeByHand("C");
     },
     "cmdExport", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions&) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kDisketteTitle},
                                     {kInsertFull, ui::Icon::Warning, kDisketteTitle},
                                     {"בסיס הנתונים הועתק מהדיסקט לתוכנה", ui::Icon::None, kDisketteTitle}};
     },
     {"stick"}, kStickTasks, kNewConfig,
     [](Actions& t) {
         EXPECT_EQ(t.calls("DeleteTask"), 2);
         // The imported details show at once.
         EXPECT_EQ(t.main->lblTitle->text(), "החתונה של Noa וRon");
     }},
    {"ImportOfFilesNamedInCapitals",
     [](Actions& t) {
         t.stickThree();
         // Where the file system tells upper and lower case apart, the import has to find the
         // files by itself under these names.
         QFile::rename(t.stickFile("Vazaroz.mdb"), t.stickFile("VAZAROZ.MDB"));
         QFile::rename(t.stickFile("config.txt"), t.stickFile("CONFIG.TXT"));
     },
     "cmdExport", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions&) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kDisketteTitle},
                                     {kInsertFull, ui::Icon::Warning, kDisketteTitle},
                                     {"בסיס הנתונים הועתק מהדיסקט לתוכנה", ui::Icon::None, kDisketteTitle}};
     },
     {"stick"}, kStickTasks, kNewConfig},
    {"ExportToAMissingFolder", {}, "cmdExport", {"cmdExport"}, {},
     [](Actions& t) {
         // The text is computed after the press. The folder is still missing then, as the row's
         // check confirms, so it describes the state that the export met.
         return std::vector<Message>{{kInsertBlank, ui::Icon::Warning, kDisketteTitle},
                                     {datamanagement::disketteProblem(t.stick()), ui::Icon::Warning, kDisketteTitle}};
     },
     {"live"}, kLiveTasks, kOldConfig, [](Actions& t) { EXPECT_FALSE(QFileInfo::exists(t.stick())); }},
    {"ImportFromAMissingFolder", {}, "cmdExport", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions& t) {
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kDisketteTitle},
                                     {kInsertFull, ui::Icon::Warning, kDisketteTitle},
                                     {datamanagement::disketteProblem(t.stick()), ui::Icon::Warning, kDisketteTitle}};
     },
     {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
    {"ExportToAFileInTheFoldersPlace", [](Actions& t) { t.write(t.stick(), "a file"); }, "cmdExport", {"cmdExport"},
     {},
     [](Actions& t) {
         // Here the path exists but is a plain file, so testing for existence alone would not
         // catch it.
         return std::vector<Message>{{kInsertBlank, ui::Icon::Warning, kDisketteTitle},
                                     {datamanagement::disketteProblem(t.stick()), ui::Icon::Warning, kDisketteTitle}};
     },
     {"live"}, kLiveTasks, kOldConfig},
    {"ImportWithoutConfigOnTheDiskette",
     [](Actions& t) {
         t.stickThree();
         QFile::remove(t.stickFile("config.txt"));
     },
     "cmdExport", {"cmdImport"}, {ui::Answer::Yes},
     [](Actions& t) {
         // A missing config.txt does not stop the import: the database and tasks come in, the old
         // details stay, and this warning stands where the success message would be. A config.txt
         // that is empty, blank or unreadable refuses the whole import instead.
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kDisketteTitle},
                                     {kInsertFull, ui::Icon::Warning, kDisketteTitle},
                                     {QStringLiteral("הקובץ %1 לא נמצא").arg(t.stickFile("config.txt")), ui::Icon::Warning,
                                      kDisketteTitle}};
     },
     // The imported database with the old details, and its tasks.
     {"stick"}, kStickTasks, kOldConfig,
     [](Actions& t) { EXPECT_EQ(t.main->lblTitle->text(), "החתונה של דנה ויוסי"); }},
    {"ImportWithAnEmptyConfigOnTheDiskette",
     [](Actions& t) {
         t.stickThree();
         t.write(t.stickFile("config.txt"), "");
     },
     "cmdExport", {"cmdImport"}, {ui::Answer::Yes},
     refusedConfig(),
     // Refused before anything changes: the database, the details and the tasks stay.
     {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
    {"ImportWithBlankConfigOnTheDiskette",
     [](Actions& t) {
         t.stickThree();
         // Three bytes of white space, so a test for size zero would let this file through.
         t.write(t.stickFile("config.txt"), " \r\n");
     },
     "cmdExport", {"cmdImport"}, {ui::Answer::Yes},
     refusedConfig(),
     {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
    {"ImportWithAnUnreadableConfigOnTheDiskette",
     [](Actions& t) {
         t.stickThree();
         QFile::remove(t.stickFile("config.txt"));
         // A folder under the file's name exists but can't be read as a file, whatever rights the
         // test runs with.
         QDir().mkpath(t.stickFile("config.txt"));
     },
     "cmdExport", {"cmdImport"}, {ui::Answer::Yes},
     refusedConfig(),
     {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
    {"ExportWithTheDataFolderAsDiskette", [](Actions& t) { qputenv("VAZAROZ_DISKETTE", t.dataFolder().toLocal8Bit()); },
     "cmdExport", {"cmdExport"}, {},
     [](Actions& t) {
         // Source and target are the same file here, so the export would copy the database onto
         // itself.
         return std::vector<Message>{{kInsertBlank, ui::Icon::Warning, kDisketteTitle},
                                     {db::sameFileText(t.dataFile("Vazaroz.mdb")), ui::Icon::Warning, kDisketteTitle}};
     },
     {"live"}, kLiveTasks, kOldConfig},
    {"ImportWithTheDataFolderAsDiskette",
     [](Actions& t) { qputenv("VAZAROZ_DISKETTE", (t.dataFolder() + "/").toLocal8Bit()); }, "cmdExport",
     {"cmdImport"}, {ui::Answer::Yes},
     [](Actions& t) {
         // The diskette path has a slash added, so comparing the two paths as plain text would not
         // show that they are one folder.
         return std::vector<Message>{{kQuestion, ui::Icon::Question, kDisketteTitle},
                                     {kInsertFull, ui::Icon::Warning, kDisketteTitle},
                                     {db::sameFileText(t.dataFile("Vazaroz.mdb")), ui::Icon::Warning, kDisketteTitle}};
     },
     {"live"}, kLiveTasks, kOldConfig, nothingDeleted()},
};

} // namespace

TEST_P(Actions, LeaveTheDatabaseTasksAndDetailsAsTheySay)
{
    const Case& c = GetParam();
    addGuest("live", 1, "a", "b", 2);
    // Seeded before start(), so the program opens with these reminders already present. Names and
    // times have to match kLiveTasks.
    liveReminder("A", "2099-03-01", "10:00");
    liveReminder("B", "2099-03-02", "11:00");
    liveReminder("C", "2099-03-03", "12:00");
    start();
    if (c.arrange)
        c.arrange(*this);
    // A skipped arrangement has no slot to restore from, so the checks below would fail for the
    // wrong reason.
    if (IsSkipped())
        return;
    for (ui::Answer a : c.answers)
        prompt.answer(a);
    press(c.mainButton, c.buttons);
    EXPECT_EQ(opened, c.mainButton == QString("cmdBackup") ? "frmBackup" : "frmExport");

    const std::vector<Message> want = c.messages(*this);
    const auto got = prompt.take();
    // ASSERT, because the loop below indexes got by the size of want. The lambda runs just on
    // failure and lists the texts that did appear.
    ASSERT_EQ(got.size(), want.size()) << [&] {
        QStringList texts;
        for (const auto& g : got)
            texts << g.text;
        return texts.join(" | ").toStdString();
    }();
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << i;
        EXPECT_EQ(got[i].icon, want[i].icon) << i;
        EXPECT_EQ(got[i].title, want[i].title) << i;
        EXPECT_TRUE(got[i].rightAligned) << i;
    }
    EXPECT_EQ(guestNames(), c.guests);
    EXPECT_EQ(tasks(), c.tasks);
    EXPECT_EQ(read(dataFile("config.txt")), c.config);
    // Whatever the outcome, the main window has to end with an open database, even after its file
    // was replaced or a source was refused.
    EXPECT_TRUE(main->planner().isOpen());
    // Copies under a temporary name must not stay in the data folder, on refusal as on success.
    EXPECT_TRUE(temporaries(dataFolder()).isEmpty());
    EXPECT_EQ(programEnds, 0);
    if (c.check)
        c.check(*this);
    // Last, so that the row's own checks still run under the override.
    family.reset();
}

// The row's name becomes the end of the test's name, as in
// DataDialogs/Actions.LeaveTheDatabaseTasksAndDetailsAsTheySay/Backup. GoogleTest wants these
// unique and made of letters, digits and underscores, so a name with a space or a dash would be
// rejected.
INSTANTIATE_TEST_SUITE_P(DataDialogs, Actions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
