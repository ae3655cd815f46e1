/*
 * Checks that copying the database out to a backup and back in either succeeds whole or changes
 * neither file. The fixture fills the live file with 1000 guests, and a row count read through a
 * new connection tells which contents a file holds. Faults are injected through a hook that stays
 * set between calls, so it has to be cleared before a copy that is meant to succeed.
 */
#include "support/AppTest.h"

#include "common/db/DatabaseCopy.h"

#include <QDir>
#include <QFile>

class CopyTest : public AppTest {
protected:
    void SetUp() override
    {
        // One transaction: a commit per row would cost a disk sync each.
        direct().Execute("BEGIN");
        // With names over 200 characters long, the rows alone come to more than 200 KB. The
        // argument 1 + i % 28 stays within 1 to 28.
        for (int i = 0; i < 1000; ++i)
            addGuest(QString("guest %1 %2").arg(i).arg(QString(200, 'x')), 1 + i % 28, "a", "b", 2);
        direct().Execute("COMMIT");
        // The fixture's own connection is closed here, so the tests start with no open handle of
        // its making on the live file.
        direct().Close();
    }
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
        // From here the two files differ, 100 guests in the backup and 1000 in the live file, so a
        // count shows at once if either was overwritten.
        cn.Execute("DELETE FROM Guests WHERE rowid > 100");
    }
    struct Fault {
        db::CopyStep step;
        int at;
    } faults[] = {{db::CopyStep::Write, 1}, {db::CopyStep::Write, 2}, {db::CopyStep::Sync, 1}, {db::CopyStep::Rename, 1}};
    for (const Fault& f : faults) {
        // Returning false makes that step fail. For {Write, 2} the first Write passes and the
        // second fails, which stops the copy with part of its data already written.
        db::setCopyFaultHook([&](db::CopyStep s, int n) { return !(s == f.step && n == f.at); });
        EXPECT_NE(db::copyOut(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")), "");
        EXPECT_EQ(guests(dataFile("Vazaroz2.mdb")), 100);
        EXPECT_EQ(guests(dataFile("Vazaroz.mdb")), 1000);
        // The same hook is still set, so copying in meets the same Write fault. The live file must
        // come through with its 1000 guests and pass the full check.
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
    holder.OpenFile(dataFile("Vazaroz.mdb"));
    EXPECT_EQ(db::copyIn(dataFile("Vazaroz2.mdb"), dataFile("Vazaroz.mdb")), "");
    // Putting a new file in place by renaming would leave the holder reading the old 1000 rows. A
    // count of 100 shows that the copy went into the file it has open.
    EXPECT_EQ(holder.ScalarNumber("SELECT count(*) FROM Guests"), 100);
}

TEST_F(CopyTest, CopyInRefusesWhatIsNotOurDatabase)
{
    // 4096 letters carry no SQLite header, so this file exists but is no database; the next
    // refusal is for a path with no file at all.
    QFile junk(dataFile("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_NE(db::copyIn(dataFile("junk.mdb"), dataFile("Vazaroz.mdb")), "");
    EXPECT_NE(db::copyIn(dataFile("missing.mdb"), dataFile("Vazaroz.mdb")), "");
    EXPECT_EQ(guests(dataFile("Vazaroz.mdb")), 1000);
}
