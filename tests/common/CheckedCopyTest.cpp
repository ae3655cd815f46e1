// A file that passed the full check is not checked again while it holds the same bytes;
// any change to it, a damaged page or an index that no longer matches its rows, is found
// again by the full check.
#include "support/AppTest.h"

#include "common/db/CheckedFiles.h"
#include "common/db/DatabaseCopy.h"
#include "common/db/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

#include <functional>

namespace {

double guests(const QString& path)
{
    db::Connection cn;
    cn.OpenFile(path);
    return cn.ScalarNumber("SELECT count(*) FROM Guests");
}

// Garbage over one page in the middle of the file, where the guests' rows and indexes are.
void damagePage(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 page = 4096;
    ASSERT_TRUE(f.seek((f.size() / page / 2) * page));
    ASSERT_EQ(f.write(QByteArray(int(page), char(0x5A))), page);
}

// An index whose entries no longer match the rows: the quick check does not see it.
void damageIndex(const QString& path)
{
    db::Connection cn;
    cn.OpenFile(path);
    cn.Execute("CREATE INDEX Damage ON Guests (\"Table\")");
    cn.Execute("PRAGMA writable_schema = ON");
    cn.Execute("UPDATE sqlite_master SET sql = 'CREATE INDEX Damage ON Guests (\"Phone\")' WHERE name = 'Damage'");
    cn.Execute("DELETE FROM Guests WHERE rowid > 10");
}

struct Damage {
    const char* name;
    std::function<void(const QString&)> apply;
};
const Damage kDamages[] = {{"page", damagePage}, {"index", damageIndex}};

} // namespace

class CheckedCopyTest : public AppTest {
protected:
    void SetUp() override
    {
        direct().Execute("BEGIN");
        for (int i = 0; i < 600; ++i)
            addGuest(QString("guest %1 %2").arg(i).arg(QString(200, 'x')), 1 + i % 28, "a", "b", 2);
        direct().Execute("COMMIT");
        direct().Close();
    }
    QString live() const { return dataFile("Vazaroz.mdb"); }
    QString slot() const { return dataFile("Vazaroz2.mdb"); }
};

TEST_F(CheckedCopyTest, ASlotDamagedAfterItsBackupIsNeverRestored)
{
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(db::copyOut(live(), slot()), "");
        // The backup's copy passed as it was written: restoring it needs no second check.
        const auto written = db::fingerprintOf(slot());
        ASSERT_TRUE(written);
        EXPECT_TRUE(db::passedFullCheck(slot(), *written));
        ASSERT_EQ(db::checkProgramDatabase(slot(), true), "");

        d.apply(slot());
        EXPECT_NE(db::checkProgramDatabase(slot(), true), "");
        EXPECT_NE(db::copyIn(slot(), live()), "");
        EXPECT_EQ(guests(live()), 600);
    }
}

TEST_F(CheckedCopyTest, ALiveDatabaseDamagedAfterItPassedNeverReplacesTheSlot)
{
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(db::copyOut(live(), slot()), "");
        ASSERT_EQ(db::checkProgramDatabase(live(), true), ""); // as at start
        const QByteArray good = [&] {
            QFile f(live());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        d.apply(live());
        const QString error = db::copyOut(live(), slot());
        EXPECT_TRUE(error.contains("פגום")) << error.toStdString();
        EXPECT_EQ(guests(slot()), 600);
        // The copy made before the check found the damage is gone with it.
        EXPECT_TRUE(QDir(QFileInfo(slot()).absolutePath()).entryList({".vaztmp*"}, QDir::Files | QDir::Hidden).isEmpty());

        // The good bytes back for the next case.
        QFile f(live());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(good);
    }
}

TEST_F(CheckedCopyTest, AGarbledOrMissingRecordOnlyCostsAFullCheck)
{
    ASSERT_EQ(db::copyOut(live(), slot()), "");
    const auto print = db::fingerprintOf(slot());
    ASSERT_TRUE(print);
    const QString records = QFileInfo(db::RegistryStore::filePath()).absolutePath() + "/checked-databases.txt";
    ASSERT_TRUE(db::passedFullCheck(slot(), *print));
    for (const QByteArray& text : {QByteArray("zz 1 2 3 4\n\n  \nff\n"), QByteArray()}) {
        {
            QFile f(records);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        EXPECT_FALSE(db::passedFullCheck(slot(), *print));
        EXPECT_EQ(db::checkProgramDatabase(slot(), true), ""); // checked in full, and recorded again
        EXPECT_TRUE(db::passedFullCheck(slot(), *print));
    }
    ASSERT_TRUE(QFile::remove(records));
    EXPECT_FALSE(db::passedFullCheck(slot(), *print));
    damageIndex(slot());
    EXPECT_NE(db::checkProgramDatabase(slot(), true), "");
}

// From its check to the end of its copy a backup holds the file's read lock, so another
// program cannot change what was checked: reading the file apart from SQLite must not
// drop the lock (closing any descriptor of a file ends the process's locks on it).
TEST_F(CheckedCopyTest, ABackupKeepsItsReadLockFromTheCheckToTheCopy)
{
    const QString sqlite = QStandardPaths::findExecutable("sqlite3");
    if (sqlite.isEmpty())
        GTEST_SKIP() << "the sqlite3 tool is not installed";
    for (bool checkedBefore : {false, true}) {
        SCOPED_TRACE(checkedBefore);
        if (checkedBefore) {
            ASSERT_EQ(db::copyOut(live(), slot()), "");
        }
        int writes = 0, refused = 0;
        db::setCopyFaultHook([&](db::CopyStep step, int count) {
            if (step == db::CopyStep::Write && count == 1) {
                ++writes;
                QProcess other;
                other.start(sqlite, {live(), "PRAGMA busy_timeout = 0; UPDATE Guests SET Name = 'changed' WHERE rowid = 1;"});
                other.waitForFinished(10000);
                if (other.exitCode() != 0 && other.readAllStandardError().contains("locked"))
                    ++refused;
            }
            return true;
        });
        EXPECT_EQ(db::copyOut(live(), slot()), "");
        db::setCopyFaultHook(nullptr);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(refused, 1);
        db::Connection cn;
        cn.OpenFile(live());
        EXPECT_EQ(cn.Scalar("SELECT Name FROM Guests WHERE rowid = 1").toString().left(7), QStringLiteral("guest 0"));
    }
}

// A database kept in write-ahead mode holds pages outside its file: its backup holds them too.
TEST_F(CheckedCopyTest, ABackupOfADatabaseInWriteAheadModeHoldsItsLog)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(live().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                               "INSERT INTO Guests (Name) VALUES ('in the log only')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(db::copyOut(live(), slot()), "");
    sqlite3_close(db);
    EXPECT_EQ(guests(slot()), 601);
}
