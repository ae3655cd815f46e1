/*
 * Puts the database and its side files into the states that a killed program, a damaged index, a
 * full disk or a failed write leaves behind, and checks that the start-up and copy functions keep
 * the good data and clear away leftovers. The database checks and copyOut report through a string
 * that is empty on success. SetUp fills the database and closes the shared connection, so the
 * tests can work on the file itself and count guests through a fresh connection.
 */
#include "support/AppTest.h"
#include "support/SmallDisk.h"

#include "common/db/DatabaseCopy.h"
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "common/os/WholeFile.h"
#include "shell/frmVazaroz.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

class CrashTest : public AppTest {
protected:
    void SetUp() override
    {
        // Names of over 300 characters make the file many pages long, enough to spill from a tiny
        // cache and to overflow the small disk.
        for (int i = 0; i < 300; ++i)
            addGuest(QString("guest %1 %2").arg(i).arg(QString(300, 'x')), 1 + i % 9, "a", "b", 2);
        direct().Close();
    }
    static double guests(const QString& path)
    {
        db::Connection cn;
        cn.OpenFile(path);
        return cn.ScalarNumber("SELECT count(*) FROM Guests");
    }
    // The comparison with a fixed list relies on the name order that entryList gives by default.
    QStringList hiddenFiles() const
    {
        return QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
    }
};

// A writer killed in the middle of a transaction leaves a hot journal beside the file.
TEST_F(CrashTest, AJournalLeftByAKilledWriterIsRolledBackAtTheStartUpCheck)
{
    const QString cli = QStandardPaths::findExecutable("sqlite3");
    if (cli.isEmpty())
        GTEST_SKIP() << "the sqlite3 program is not installed";
    QProcess writer;
    writer.start(cli, {dataFile("Vazaroz.mdb")});
    ASSERT_TRUE(writer.waitForStarted());
    // A tiny page cache makes the changes spill into the file before the commit.
    writer.write("PRAGMA cache_size = 1;\nBEGIN;\nDELETE FROM Guests;\n"
                 "UPDATE Types SET first = 'x';\nSELECT 'ready';\n");
    // The word comes back only after the delete and the update have run, and no COMMIT is sent.
    // Killing earlier could leave no changes to roll back.
    while (!writer.readAllStandardOutput().contains("ready"))
        ASSERT_TRUE(writer.waitForReadyRead(10000));
    ::kill(pid_t(writer.processId()), SIGKILL);
    // Once the process is gone its file locks are too, and the journal counts as left over.
    writer.waitForFinished();
    // Without a filled journal the checks below would prove nothing.
    ASSERT_GT(QFileInfo(dataFile("Vazaroz.mdb-journal")).size(), 0);

    EXPECT_EQ(frmVazaroz::checkDatabaseFiles(), "");
    // Comparing the size passes whether the journal is deleted or only emptied.
    EXPECT_FALSE(QFileInfo(dataFile("Vazaroz.mdb-journal")).size() > 0);
    EXPECT_EQ(guests(dataFile("Vazaroz.mdb")), 300);
    EXPECT_EQ(db::checkProgramDatabase(dataFile("Vazaroz.mdb"), true), "");
}

TEST_F(CrashTest, ADamagedIndexIsFoundAndDoesNotReplaceTheBackup)
{
    // The backup is taken while the file is still sound; its 300 guests are what must survive.
    ASSERT_EQ(db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")), "");
    {
        // An index whose entries no longer match the rows: a lookup finds the wrong guest.
        db::Connection cn;
        cn.OpenFile(dataFile("Vazaroz.mdb"));
        cn.Execute("CREATE INDEX Damage ON Guests (\"Table\")");
        cn.Execute("PRAGMA writable_schema = ON");
        cn.Execute("UPDATE sqlite_master SET sql = 'CREATE INDEX Damage ON Guests (\"Phone\")' WHERE name = 'Damage'");
        // This leaves fewer rows than the backup has, so a later count of 300 shows that
        // Vazaroz2.mdb was not overwritten.
        cn.Execute("DELETE FROM Guests WHERE rowid > 10");
    }
    ASSERT_EQ(db::checkProgramDatabase(dataFile("Vazaroz.mdb"), false), ""); // the quick check misses it
    EXPECT_NE(frmVazaroz::checkDatabaseFiles(), "");

    const QString error = db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb"));
    EXPECT_TRUE(error.contains("פגום")) << error.toStdString();
    EXPECT_TRUE(error.contains(dataFile("Vazaroz2.mdb")));
    EXPECT_EQ(guests(dataFile("Vazaroz2.mdb")), 300);
    EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().join(' ').toStdString();
}

TEST_F(CrashTest, AFailedCopyStepIsDescribedByItsOwnCode)
{
    SmallDisk disk(96);
    if (!disk.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const QString target = disk.path() + "/Vazaroz2.mdb";
    const QString error = db::copyOut(dataFile("Vazaroz.mdb"), target);
    EXPECT_TRUE(error.contains("full")) << error.toStdString();
    // SQLite's text for a success code is "not an error"; it would appear if the message were
    // fetched after a later call had succeeded.
    EXPECT_FALSE(error.contains("not an error")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CrashTest, StaleTemporaryCopiesAreRemovedAtStartAndOnesInUseAreKept)
{
    // What a killed copy leaves: the copy and its journal, under our own prefix.
    QString stale;
    // createTemporary returns an open descriptor that holds a lock on the file; the lock is what
    // tells a copy in use from a stale one.
    const int fd = os::createTemporary(dataFile("Vazaroz2.mdb"), &stale);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(QFileInfo(stale).fileName().startsWith(".vaztmp.Vazaroz2.mdb."));
    ::close(fd); // the crash lets go of the lock
    QFile(stale + "-journal").open(QIODevice::WriteOnly);
    // A journal whose copy is already gone has to be removed too.
    QString orphan = dataFile(".vaztmp.config.txt.abcdef-journal");
    QFile(orphan).open(QIODevice::WriteOnly);
    // A copy still being written by a running program.
    QString busy;
    const int held = os::createTemporary(dataFile("Vazaroz2.mdb"), &busy);
    ASSERT_GE(held, 0);
    // A file of the user's is no temporary of ours.
    QFile(dataFile(".mine")).open(QIODevice::WriteOnly);

    installShippedDatabase();
    EXPECT_EQ(hiddenFiles(), (QStringList{".mine", QFileInfo(busy).fileName()}));
    ::close(held);
}

TEST_F(CrashTest, AFailedRegistryWriteKeepsTheOldStoreFile)
{
    auto& reg = db::RegistryStore::instance();
    auto k = reg.CreateKey("HKEY_LOCAL_MACHINE", "SOFTWARE\\Test");
    reg.SetValue(k, "A", db::RegistryStore::Type::String, QString("one"));
    ASSERT_TRUE(reg.CloseKey(k));
    QFile f(db::RegistryStore::filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // The hook returns false for the step that is to fail, here Sync, and lets the others through.
    // CloseKey is the call that writes the store, so the failure shows there.
    os::setWriteFaultHook([](os::WriteStep s) { return s != os::WriteStep::Sync; });
    k = reg.CreateKey("HKEY_LOCAL_MACHINE", "SOFTWARE\\Test");
    reg.SetValue(k, "A", db::RegistryStore::Type::String, QString("two"));
    EXPECT_FALSE(reg.CloseKey(k));
    // The hook is global and is cleared before an ASSERT can end the test.
    os::setWriteFaultHook({});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
