/*
 * Copies a whole guest database between a live file and a backup slot, and checks that a copy that
 * fails, is refused or is cut short leaves each file wholly old or wholly new. The tests start
 * from a live file of 1000 guests; several cut the slot to 100, so that a row count tells which
 * content a file holds. Faults come through two hooks, one called by copy step and one by joined
 * write. A hook set in the test process stays in force until it is replaced, so it is cleared
 * before the plain copies that follow.
 */
#include "support/AppTest.h"

#include "common/db/DatabaseCopy.h"
#include "common/db/JoinedWrites.h"

#include <QDir>
#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

class CopyTest : public AppTest {
protected:
    void SetUp() override
    {
        // One transaction: a commit per row would cost a disk sync each.
        direct().Execute("BEGIN");
        // The 200 added letters in each name spread the rows over many pages, so a copy takes
        // several writes and can be stopped between them.
        for (int i = 0; i < 1000; ++i)
            addGuest(QString("guest %1 %2").arg(i).arg(QString(200, 'x')), 1 + i % 28, "a", "b", 2);
        direct().Execute("COMMIT");
        direct().Close();
    }
    // Counts through a connection opened for this call, so the number comes from the file as it
    // stands now and not from one opened before a copy.
    double guests(const QString& path)
    {
        db::Connection cn;
        cn.OpenFile(path);
        return cn.ScalarNumber("SELECT count(*) FROM Guests");
    }
};

TEST_F(CopyTest, CopyOutReplacesTheTargetWhole)
{
    EXPECT_EQ(db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")), "");
    EXPECT_EQ(guests(dataFile("Vazaroz2.mdb")), 1000);
    EXPECT_TRUE(db::checkProgramDatabase(dataFile("Vazaroz2.mdb"), true).isEmpty());
}

TEST_F(CopyTest, FailedCopiesLeaveBothFilesAsTheyWere)
{
    // The backup slot holds an older copy with fewer guests.
    ASSERT_EQ(db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")), "");
    {
        db::Connection cn;
        cn.OpenFile(dataFile("Vazaroz2.mdb"));
        cn.Execute("DELETE FROM Guests WHERE rowid > 100");
    }
    // The hook answers false only at this step and count: {Write, 2} lets the first write through
    // and fails the second.
    struct Fault {
        db::CopyStep step;
        int at;
    } faults[] = {{db::CopyStep::Write, 1}, {db::CopyStep::Write, 2}, {db::CopyStep::Sync, 1}, {db::CopyStep::Rename, 1}};
    for (const Fault& f : faults) {
        db::setCopyFaultHook([&](db::CopyStep s, int n) { return !(s == f.step && n == f.at); });
        EXPECT_NE(db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")), "");
        EXPECT_EQ(guests(dataFile("Vazaroz2.mdb")), 100);
        EXPECT_EQ(guests(dataFile("Vazaroz.mdb")), 1000);
        // The fault hook is still set here, so the restore meets the same failing write as the
        // backup did.
        if (f.step == db::CopyStep::Write) {
            EXPECT_NE(db::copyIn(dataFile("Vazaroz2.mdb"), dataFile("Vazaroz.mdb")), "");
            EXPECT_EQ(guests(dataFile("Vazaroz.mdb")), 1000);
            EXPECT_TRUE(db::checkProgramDatabase(dataFile("Vazaroz.mdb"), true).isEmpty());
        }
    }
    db::setCopyFaultHook({});
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden).filter(".Vazaroz2").size(), 0);

    // Copying in while another connection holds the live file works and is seen there.
    db::Connection holder;
    // Opened before the restore on purpose: a restore that swapped in a new file by rename would
    // leave this connection reading the old one, with 1000 guests.
    holder.OpenFile(dataFile("Vazaroz.mdb"));
    EXPECT_EQ(db::copyIn(dataFile("Vazaroz2.mdb"), dataFile("Vazaroz.mdb")), "");
    EXPECT_EQ(holder.ScalarNumber("SELECT count(*) FROM Guests"), 100);
}

TEST_F(CopyTest, CopyInRefusesWhatIsNotOurDatabase)
{
    QFile junk(dataFile("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Long enough to pass for a database page, but without the SQLite header.
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_NE(db::copyIn(dataFile("junk.mdb"), dataFile("Vazaroz.mdb")), "");
    EXPECT_NE(db::copyIn(dataFile("missing.mdb"), dataFile("Vazaroz.mdb")), "");
    EXPECT_EQ(guests(dataFile("Vazaroz.mdb")), 1000);
}

namespace {
// The slot: the live file's first 100 guests, so a whole live file holds 1000 or 100.
void makeSmallerSlot(const QString& live, const QString& slot)
{
    ASSERT_EQ(db::copyOut(live, slot), "");
    db::Connection cn;
    cn.OpenFile(slot);
    cn.Execute("DELETE FROM Guests WHERE rowid > 100");
    // DELETE leaves the freed pages in the file; VACUUM drops them, so restoring this slot also
    // has to make the live file shorter.
    cn.Execute("VACUUM");
}
} // namespace

TEST_F(CopyTest, ARestoreStoppedAtAnyWriteLeavesTheLiveFileWholeBeforeOrAfter)
{
    makeSmallerSlot(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb"));
    // Taken before the first restore, which changes the live file; each round below starts again
    // from these bytes.
    const QByteArray before = [&] {
        QFile f(dataFile("Vazaroz.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The writes a whole restore hands on to the system.
    int writes = 0;
    // The hook gets the running number of the write, so its last value is the total.
    db::setJoinedWriteHook([&](int n) {
        writes = n;
        return true;
    });
    ASSERT_EQ(db::copyIn(dataFile("Vazaroz2.mdb"), dataFile("Vazaroz.mdb")), "");
    db::setJoinedWriteHook({});
    ASSERT_GT(writes, 2);
    EXPECT_EQ(guests(dataFile("Vazaroz.mdb")), 100);

    // Each time from the live file as it was, a process ended before its k-th write: the
    // writes held back then are lost, as they are in a kill.
    bool sawBefore = false, sawAfter = false;
    // The extra round, writes + 1, never reaches its k: that child finishes the restore and exits
    // with 0.
    for (int k = 1; k <= writes + 1; ++k) {
        {
            QFile f(dataFile("Vazaroz.mdb"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(before), before.size());
        }
        // A journal left by the child stopped in the round before would otherwise be rolled back
        // into the bytes just put back.
        QFile::remove(dataFile("Vazaroz.mdb-journal"));
        // The child ends with _exit, which runs no destructors or exit handlers, so nothing held
        // back is written on the way out. Its status tells the ending: 3 from the hook, 0 for a
        // whole restore, 1 for an error.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            db::setJoinedWriteHook([k](int n) {
                if (n == k)
                    _exit(3);
                return true;
            });
            _exit(db::copyInChecked(dataFile("Vazaroz2.mdb"), dataFile("Vazaroz.mdb")).isEmpty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), k <= writes ? 3 : 0) << "stopped at write " << k;
        // Opening the file after a stop is part of the test: SQLite then rolls back a journal left
        // by an unfinished transaction.
        EXPECT_EQ(db::checkProgramDatabase(dataFile("Vazaroz.mdb"), true), "") << "stopped at write " << k;
        const double n = guests(dataFile("Vazaroz.mdb"));
        EXPECT_TRUE(n == 1000 || n == 100) << "stopped at write " << k << ": " << n << " guests";
        (n == 1000 ? sawBefore : sawAfter) = true;
    }
    // Both outcomes must turn up, or a restore that never took effect, or one that was always
    // complete, would pass the loop.
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawAfter);
}

TEST_F(CopyTest, ARestoreWhoseWriteFindsTheDiskFullSaysSoAndKeepsTheLiveFile)
{
    makeSmallerSlot(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb"));
    // Unlike the kill above, the process lives on and must report the failure itself. A restore
    // has to make at least 5 writes here; with fewer, the last case would refuse nothing and the
    // error would be empty.
    for (int k : {1, 2, 5}) {
        db::setJoinedWriteHook([k](int n) { return n != k; });
        const QString error = db::copyIn(dataFile("Vazaroz2.mdb"), dataFile("Vazaroz.mdb"));
        db::setJoinedWriteHook({});
        EXPECT_TRUE(error.startsWith("כתיבת העותק נכשלה")) << k << ": " << error.toStdString();
        EXPECT_EQ(guests(dataFile("Vazaroz.mdb")), 1000) << k;
        EXPECT_EQ(db::checkProgramDatabase(dataFile("Vazaroz.mdb"), true), "") << k;
    }
}
