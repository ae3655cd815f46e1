/*
 * Checks copies of whole files made through db::copyOut, copyIn, copyFile and syncToDisk, each of
 * which returns an error text that is empty on success. The fixture puts one guest in the database
 * and closes its connection, so the tests decide who holds the file. A refused or failed copy is
 * judged by its text and by what stays on disk: the old contents and no temporary file. The busy
 * timeout and the fault hook outlive the call that sets them, so they have to be put back before
 * other copies run.
 */
#include "support/AppTest.h"

#include "common/db/DatabaseCopy.h"
#include "common/os/WholeFile.h"

#include <QDir>
#include <QFile>

namespace {

// A file that cannot be opened gives "<missing>", so it is not mistaken for an empty one in a
// comparison.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT here leaves only this helper, not the calling test, and it needs the helper
    // to return void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class WholeCopyTest : public AppTest {
protected:
    void SetUp() override
    {
        addGuest("live", 1, "a", "b", 2);
        direct().Close();
    }
    void TearDown() override
    {
        // Done here rather than in the test that lowers the timeout, so that it also happens when
        // an ASSERT ends that test early.
        db::setCopyBusyTimeout(10000);
        AppTest::TearDown();
    }
    double guests(const QString& path)
    {
        db::Connection cn;
        cn.OpenFile(path);
        return cn.ScalarNumber("SELECT count(*) FROM Guests");
    }
    QStringList temporaries(const QString& folder) const
    {
        // Hidden is needed because entryList otherwise leaves out names that start with a dot. The
        // filter keeps names that contain the prefix, in this folder only and not below it.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(os::temporaryPrefix());
    }
};

// Two connections to one file wait on each other for ever; such a copy is refused at once.
TEST_F(WholeCopyTest, ACopyOntoItselfIsRefusedWhateverTheLinks)
{
    const QString live = dataFile("Vazaroz.mdb");
    const QString config = dataFile("config.txt");
    put(config, "דנה,יוסי,1/1/2099,,\r\n");
    QDir().mkpath(dataFile("stick"));
    ASSERT_TRUE(QFile::link(live, dataFile("linked.mdb")));
    ASSERT_TRUE(QFile::link(live, dataFile("stick/Vazaroz.mdb")));
    ASSERT_TRUE(QFile::link(config, dataFile("stick/config.txt")));
    // In folder-link/Vazaroz.mdb the folder is the link and the file at the end is not, so looking
    // only at the last part of the path would not show that it is the live file.
    ASSERT_TRUE(QFile::link(dataFolder(), dataFile("folder-link")));

    // The target is kept as it was passed, because the refusal names that spelling and not the
    // file a link leads to. For copyIn the target is the second argument, the live database.
    struct Case {
        const char* what;
        std::function<QString()> copy;
        QString target;
    } cases[] = {
        {"out onto itself", [&] { return db::copyOut(live, live); }, live},
        {"out onto a link", [&] { return db::copyOut(live, dataFile("linked.mdb")); }, dataFile("linked.mdb")},
        {"out through a linked folder", [&] { return db::copyOut(live, dataFile("folder-link/Vazaroz.mdb")); },
         dataFile("folder-link/Vazaroz.mdb")},
        {"in from itself", [&] { return db::copyIn(live, live); }, live},
        {"in from a linked slot", [&] { return db::copyIn(dataFile("linked.mdb"), live); }, live},
        {"in from a linked diskette file", [&] { return db::copyIn(dataFile("stick/Vazaroz.mdb"), live); }, live},
        {"config onto itself", [&] { return db::copyFile(config, config); }, config},
        {"config from a link", [&] { return db::copyFile(dataFile("stick/config.txt"), config); }, config},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.copy(), db::sameFileText(c.target)) << c.what;
        EXPECT_EQ(guests(live), 1) << c.what;
        EXPECT_EQ(bytesOf(config), "דנה,יוסי,1/1/2099,,\r\n") << c.what;
    }
    EXPECT_TRUE(temporaries(dataFolder()).isEmpty());
    // A path with no file behind it is not the same file, otherwise a first copy to a new name
    // would be refused.
    EXPECT_FALSE(db::sameFile(live, dataFile("missing.mdb")));
}

// A program that holds the database and never lets go is reported, not waited on for ever.
TEST_F(WholeCopyTest, ACopyGivesUpOnAHeldDatabaseSayingItIsInUse)
{
    const QString live = dataFile("Vazaroz.mdb");
    // Taken before the insert below, so this copy holds no row in Types; the last check depends on
    // that.
    ASSERT_EQ(db::copyOut(live, dataFile("Vazaroz2.mdb")), "");
    db::setCopyBusyTimeout(200);
    db::Connection holder;
    holder.OpenFile(live);
    // The open write transaction stands in the way of both directions: copyIn has to replace what
    // is in the file and copyOut has to read it.
    holder.Execute("BEGIN EXCLUSIVE");
    holder.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (1, 'x', 'y')");

    EXPECT_EQ(db::copyIn(dataFile("Vazaroz2.mdb"), live), db::inUseText());
    EXPECT_EQ(db::copyOut(live, dataFile("Vazaroz3.mdb")), db::inUseText());
    holder.Execute("COMMIT");
    EXPECT_FALSE(QFile::exists(dataFile("Vazaroz3.mdb")));
    EXPECT_TRUE(temporaries(dataFolder()).isEmpty());
    EXPECT_EQ(holder.ScalarNumber("SELECT count(*) FROM Types"), 1); // the holder's write stands
    // Once let go, the same copy goes through.
    EXPECT_EQ(db::copyIn(dataFile("Vazaroz2.mdb"), live), "");
    // The count goes from 1 to 0 because the copy was taken before the insert. The holder sees
    // this on the connection it had open all along.
    EXPECT_EQ(holder.ScalarNumber("SELECT count(*) FROM Types"), 0);
}

TEST_F(WholeCopyTest, AWholeFileCopyReplacesTheTargetOrLeavesIt)
{
    QByteArray source;
    for (int i = 0; i < 5000; ++i)
        source += "Noa,Ron,1/1/2099,,שורה " + QByteArray::number(i) + "\r\n"; // several pieces
    put(dataFile("source.txt"), source);
    put(dataFile("target.txt"), "old,details\r\n");

    // One step to fail: the hook is told the step and its number, and the copy goes on while it
    // returns true. {Write, 2} lets the first piece through and fails the second, when part of the
    // data is already written.
    struct Fault {
        db::CopyStep step;
        int at;
    } faults[] = {{db::CopyStep::Write, 1}, {db::CopyStep::Write, 2}, {db::CopyStep::Sync, 1},
                  {db::CopyStep::Rename, 1}};
    for (const Fault& f : faults) {
        db::setCopyFaultHook([&](db::CopyStep s, int n) { return !(s == f.step && n == f.at); });
        EXPECT_FALSE(db::copyFile(dataFile("source.txt"), dataFile("target.txt")).isEmpty());
        EXPECT_EQ(bytesOf(dataFile("target.txt")), "old,details\r\n");
        EXPECT_TRUE(temporaries(dataFolder()).isEmpty());
    }
    // The last hook refers to the loop's f, which is gone by now, so it must be removed before
    // another copy calls it.
    db::setCopyFaultHook({});

    EXPECT_FALSE(db::copyFile(dataFile("missing.txt"), dataFile("target.txt")).isEmpty());
    EXPECT_FALSE(db::copyFile(dataFile("source.txt"), dataFile("no-folder/target.txt")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataFile("no-folder")));
    EXPECT_EQ(bytesOf(dataFile("target.txt")), "old,details\r\n");

    EXPECT_EQ(db::copyFile(dataFile("source.txt"), dataFile("target.txt")), "");
    EXPECT_EQ(bytesOf(dataFile("target.txt")), source);
    EXPECT_EQ(db::copyFile(dataFile("source.txt"), dataFile("new.txt")), "");
    EXPECT_EQ(bytesOf(dataFile("new.txt")), source);
    EXPECT_TRUE(temporaries(dataFolder()).isEmpty());
}

TEST_F(WholeCopyTest, SyncingTheFilesAndTheirFolderReportsWhatFailed)
{
    put(dataFile("a.txt"), "a");
    EXPECT_EQ(db::syncToDisk({dataFile("a.txt")}, dataFolder()), "");
    // Sync number 1 is the file and number 2 the folder, which is why the error has to name the
    // folder.
    db::setCopyFaultHook([](db::CopyStep s, int n) { return !(s == db::CopyStep::Sync && n == 2); });
    EXPECT_TRUE(db::syncToDisk({dataFile("a.txt")}, dataFolder()).contains(dataFolder()));
    db::setCopyFaultHook({});
    EXPECT_TRUE(db::syncToDisk({dataFile("missing.txt")}, dataFolder()).contains("missing.txt"));
}
