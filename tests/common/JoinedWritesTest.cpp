#include "common/db/JoinedWrites.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {
// Runs the statements on a new database file through `vfs`, in the journal and sync mode
// given, and returns what the last query read, with the integrity check's answer at the end.
std::string runThrough(const char* vfs, const QString& path, const char* mode)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) != SQLITE_OK)
        return "open failed";
    std::string out;
    auto collect = [](void* to, int n, char** values, char**) {
        for (int i = 0; i < n; ++i)
            *static_cast<std::string*>(to) += std::string(values[i] ? values[i] : "null") + ' ';
        return 0;
    };
    // A cache of a few pages: SQLite spills pages to the file mid-transaction and reads them
    // back, and reads its journal back on the rollback.
    const char* script =
        "PRAGMA cache_size = 8;"
        "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT);"
        "BEGIN;"
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000) "
        "INSERT INTO t SELECT i, printf('%0200d', i) FROM c;"
        "COMMIT;"
        "BEGIN;"
        "UPDATE t SET v = v || 'x' WHERE k % 3 = 0;"
        "DELETE FROM t WHERE k % 7 = 0;"
        "ROLLBACK;"
        "BEGIN;"
        "UPDATE t SET v = 'y' || v WHERE k % 5 = 0;"
        "COMMIT;";
    if (sqlite3_exec(db, mode, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, script, nullptr, nullptr, nullptr) != SQLITE_OK)
        out = std::string("failed: ") + sqlite3_errmsg(db);
    sqlite3_exec(db, "SELECT count(*), sum(length(v)), sum(substr(v, 1, 1) = 'y') FROM t; PRAGMA integrity_check",
                 collect, &out, nullptr);
    sqlite3_close(db);
    return out;
}
} // namespace

TEST(JoinedWrites, ADatabaseWrittenThroughThemReadsBackWhatWasWritten)
{
    ASSERT_NE(db::joinedWritesVfs(), nullptr);
    // Without syncs nothing but the reads themselves hands the spilled pages on before
    // SQLite reads them back; a write-ahead log goes through the shared memory.
    for (const char* mode : {"PRAGMA synchronous = FULL", "PRAGMA synchronous = OFF",
                             "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL"}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string plain = runThrough(nullptr, dir.filePath("plain.db"), mode);
        EXPECT_EQ(plain, "3000 600600 600 ok ") << mode;
        EXPECT_EQ(runThrough(db::joinedWritesVfs(), dir.filePath("joined.db"), mode), plain) << mode;
    }
}

namespace {
// A file opened through the layer itself, as SQLite opens its files.
struct LayerFile {
    sqlite3_vfs* vfs = sqlite3_vfs_find(db::joinedWritesVfs());
    std::vector<char> storage;
    sqlite3_file* file = nullptr;
    explicit LayerFile(const QString& path) : storage(size_t(vfs->szOsFile))
    {
        file = reinterpret_cast<sqlite3_file*>(storage.data());
        int out = 0;
        if (vfs->xOpen(vfs, path.toUtf8().constData(), file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB,
                       &out)
            != SQLITE_OK)
            file = nullptr;
    }
    ~LayerFile()
    {
        if (file)
            file->pMethods->xClose(file);
    }
    int write(const std::string& text, sqlite3_int64 at) { return file->pMethods->xWrite(file, text.data(), int(text.size()), at); }
    std::string read(int size, sqlite3_int64 at)
    {
        std::string out(size_t(size), '\0');
        return file->pMethods->xRead(file, out.data(), size, at) == SQLITE_OK ? out : "short";
    }
    sqlite3_int64 size()
    {
        sqlite3_int64 n = -1;
        file->pMethods->xFileSize(file, &n);
        return n;
    }
};

QByteArray onDisk(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("none");
}
} // namespace

TEST(JoinedWrites, ReadsSeeEveryWriteAndTheSystemGetsThemInTheirOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LayerFile a(dir.filePath("a")), b(dir.filePath("b"));
    ASSERT_TRUE(a.file && b.file);

    // Joined writes read back whole, before any of them need reach the file.
    ASSERT_EQ(a.write("abc", 0), SQLITE_OK);
    ASSERT_EQ(a.write("def", 3), SQLITE_OK);
    EXPECT_EQ(a.read(6, 0), "abcdef");
    ASSERT_EQ(a.write("gh", 6), SQLITE_OK);
    EXPECT_EQ(a.size(), 8);
    ASSERT_EQ(a.write("XY", 2), SQLITE_OK); // not a continuation: the held write goes first
    EXPECT_EQ(a.read(8, 0), "abXYefgh");

    // A write to another file hands the held one on first: the system's order is SQLite's.
    ASSERT_EQ(a.write("12", 8), SQLITE_OK);
    ASSERT_EQ(b.write("b1", 0), SQLITE_OK);
    EXPECT_EQ(onDisk(dir.filePath("a")), QByteArray("abXYefgh12"));
    ASSERT_EQ(a.write("34", 10), SQLITE_OK);
    EXPECT_EQ(onDisk(dir.filePath("b")), QByteArray("b1"));
    EXPECT_EQ(b.read(2, 0), "b1");

    // A truncation, a sync and a close each come after the writes before them.
    ASSERT_EQ(a.file->pMethods->xTruncate(a.file, 11), SQLITE_OK);
    EXPECT_EQ(onDisk(dir.filePath("a")), QByteArray("abXYefgh123"));
    ASSERT_EQ(b.write("b2", 2), SQLITE_OK);
    ASSERT_EQ(b.file->pMethods->xSync(b.file, SQLITE_SYNC_NORMAL), SQLITE_OK);
    EXPECT_EQ(onDisk(dir.filePath("b")), QByteArray("b1b2"));
    ASSERT_EQ(b.write("b3", 4), SQLITE_OK);
    b.file->pMethods->xClose(b.file);
    b.file = nullptr;
    EXPECT_EQ(onDisk(dir.filePath("b")), QByteArray("b1b2b3"));
}
