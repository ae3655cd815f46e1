#include "common/db/DatabaseCopy.h"
#include "common/Seams.h"
#include "common/Text.h"
#include "common/db/CheckedFiles.h"
#include "common/db/JoinedWrites.h"
#include "common/db/Connection.h"
#include "common/os/WholeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

CopyFaultHook& faultHook()
{
    static CopyFaultHook hook;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { hook = nullptr; });
    return hook;
}

bool allowed(CopyStep step, int count) { return !faultHook() || faultHook()(step, count); }

int& busyTimeout()
{
    static int ms = 10000;
    [[maybe_unused]] static const bool seam = common::Seams::add([initial = ms] { ms = initial; });
    return ms;
}

constexpr int kPagesPerStep = 32;

QString sqliteMessage(sqlite3* db, const QString& what)
{
    return what + ": " + common::ltrRun(QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
}

// Copies every page of `from` into `to`, in steps. Any stop rolls the target back.
QString runBackup(sqlite3* to, sqlite3* from)
{
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return sqliteMessage(to, QStringLiteral("לא ניתן להתחיל את ההעתקה"));
    int rc = SQLITE_OK;
    int step = 0;
    QString error;
    // Waiting is bounded: a holder that never lets go is reported, not waited on for ever.
    QElapsedTimer clock;
    clock.start();
    qint64 busySince = -1;
    do {
        ++step;
        if (!allowed(CopyStep::Write, step)) {
            error = QStringLiteral("כתיבת העותק נכשלה");
            break;
        }
        const qint64 before = clock.elapsed();
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (busySince < 0)
                busySince = before;
            if (clock.elapsed() - busySince >= busyTimeout()) {
                error = inUseText();
                break;
            }
            sqlite3_sleep(20);
        } else {
            busySince = -1;
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // The step's own code says what went wrong; the connection's message would not.
    if (error.isEmpty() && rc != SQLITE_DONE)
        error = QStringLiteral("כתיבת העותק נכשלה: ") + common::ltrRun(QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_backup_finish(b);
    return error;
}

// The journal mode of the database open on `db`, in lower case.
QByteArray journalMode(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    QByteArray mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower();
    sqlite3_finalize(st);
    return mode;
}

bool syncPath(const QString& path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void setCopyFaultHook(CopyFaultHook hook) { faultHook() = std::move(hook); }

int setCopyBusyTimeout(int ms)
{
    const int before = busyTimeout();
    busyTimeout() = ms;
    return before;
}

QString inUseText() { return QStringLiteral("בסיס הנתונים נמצא בשימוש, נסה שוב מאוחר יותר"); }

QString sameFileText(const QString& path)
{
    return QStringLiteral("המקור והיעד של ההעתקה הם אותו הקובץ %1").arg(path);
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString syncToDisk(const QStringList& files, const QString& folder)
{
    int count = 0;
    for (const QString& file : files) {
        if (!allowed(CopyStep::Sync, ++count) || !syncPath(file, false))
            return QStringLiteral("שמירת הקובץ %1 בדיסק נכשלה").arg(file);
    }
    if (!allowed(CopyStep::Sync, ++count) || !syncPath(folder, true))
        return QStringLiteral("שמירת התיקייה %1 בדיסק נכשלה").arg(folder);
    return {};
}

QString copyFile(const QString& sourcePath, const QString& targetPath)
{
    if (!QFileInfo(sourcePath).isFile())
        return QStringLiteral("הקובץ %1 לא נמצא").arg(sourcePath);
    if (sameFile(sourcePath, targetPath))
        return sameFileText(targetPath);
    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("התיקייה %1 לא נמצאה").arg(folder);
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("לא ניתן לקרוא את הקובץ %1").arg(sourcePath);

    QString tempPath;
    const int fd = os::createTemporary(targetPath, &tempPath);
    if (fd < 0)
        return QStringLiteral("לא ניתן לכתוב בתיקייה %1").arg(folder);
    auto fail = [&](const QString& error) {
        ::close(fd);
        QFile::remove(tempPath);
        return error;
    };
    const QString writeFailed = QStringLiteral("כתיבת הקובץ %1 נכשלה").arg(targetPath);
    char buffer[64 * 1024];
    int count = 0;
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return fail(QStringLiteral("לא ניתן לקרוא את הקובץ %1").arg(sourcePath));
        if (n == 0)
            break;
        if (!allowed(CopyStep::Write, ++count) || !os::writeAll(fd, buffer, size_t(n)))
            return fail(writeFailed);
    }
    // A temporary file is made private; the copy gets the ordinary mode of a data file.
    ::fchmod(fd, 0644);
    if (!allowed(CopyStep::Sync, 1) || ::fsync(fd) != 0)
        return fail(QStringLiteral("שמירת הקובץ %1 בדיסק נכשלה").arg(targetPath));
    if (!allowed(CopyStep::Rename, 1)
        || std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(targetPath).constData()) != 0)
        return fail(QStringLiteral("לא ניתן להחליף את %1").arg(targetPath));
    ::close(fd);
    if (!syncPath(folder, true))
        return QStringLiteral("שמירת התיקייה %1 בדיסק נכשלה").arg(folder);
    return {};
}

namespace {

// Opens a database read-write when it can, so that a crash's journal is rolled back first.
int openSource(const QString& path, sqlite3** db)
{
    int rc = sqlite3_open_v2(path.toUtf8().constData(), db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(*db);
        *db = nullptr;
        rc = sqlite3_open_v2(path.toUtf8().constData(), db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (*db)
        sqlite3_busy_timeout(*db, busyTimeout());
    return rc;
}

} // namespace

QString copyOut(const QString& livePath, const QString& targetPath)
{
    if (!QFileInfo(livePath).isFile())
        return QStringLiteral("הקובץ %1 לא נמצא").arg(livePath);
    // Two connections to one file would wait on each other for ever.
    if (sameFile(livePath, targetPath))
        return sameFileText(targetPath);
    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("לא ניתן ליצור את התיקייה %1").arg(folder);

    sqlite3* from = nullptr;
    if (openSource(livePath, &from) != SQLITE_OK) {
        const QString e = sqliteMessage(from, QStringLiteral("לא ניתן לפתוח את %1").arg(livePath));
        sqlite3_close_v2(from);
        return e;
    }
    // A damaged database must not replace the copy that may be the only good one. The
    // check and the copy share one read transaction, so the copy holds what was checked.
    auto endRead = [&] { sqlite3_exec(from, "COMMIT", nullptr, nullptr, nullptr); };
    sqlite3_exec(from, "BEGIN", nullptr, nullptr, nullptr);
    const int read = sqlite3_exec(from, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const QString damaged = QStringLiteral("בסיס הנתונים %1 פגום, ולכן הקובץ %2 לא הוחלף").arg(livePath, targetPath);
    const bool plainFile = journalMode(from) != "wal";
    // A file in write-ahead mode is checked before SQLite copies its pages; a plain file's
    // bytes are checked as they were copied, so they are read once.
    const QString why = read == SQLITE_BUSY || read == SQLITE_LOCKED ? inUseText()
                        : read != SQLITE_OK                         ? damaged
                        : plainFile                                 ? QString()
                                                                    : checkWhole(from, livePath, damaged);
    if (!why.isEmpty()) {
        endRead();
        sqlite3_close_v2(from);
        return why;
    }

    // The temporary copy is locked while it is written, so a copy cut off by a crash is
    // told from one in progress and removed at the next start.
    QString tempPath;
    const int lock = os::createTemporary(targetPath, &tempPath);
    if (lock < 0) {
        sqlite3_close_v2(from);
        return QStringLiteral("לא ניתן לכתוב בתיקייה %1").arg(folder);
    }
    auto cleanup = [&](const QString& error) {
        QFile::remove(tempPath);
        QFile::remove(tempPath + "-journal");
        ::close(lock);
        return error;
    };

    QString error;
    std::optional<FileFingerprint> print;
    if (plainFile) {
        // While the read transaction lasts no program can write the file, and a rollback
        // journal keeps nothing outside it: its bytes are the database. They are read
        // through the connection's own file, whose locks another descriptor's close would end.
        Fingerprinting written;
        int count = 0;
        bool writeFailed = false;
        int writeErrno = 0;
        const bool read = readDatabaseFile(from, [&](const char* data, size_t size) {
            errno = 0;
            if (!allowed(CopyStep::Write, ++count) || !os::writeAll(lock, data, size)) {
                writeFailed = true;
                writeErrno = errno;
                return false;
            }
            written.add(data, size);
            return true;
        });
        // Worded as the engine words the same failures.
        const int code = writeErrno == ENOSPC || writeErrno == EDQUOT ? SQLITE_FULL : SQLITE_IOERR;
        if (!read)
            error = !writeFailed ? QStringLiteral("לא ניתן לקרוא את הקובץ %1").arg(livePath)
                    : writeErrno ? QStringLiteral("כתיבת העותק נכשלה: ") + common::ltrRun(QString::fromUtf8(sqlite3_errstr(code)))
                                 : QStringLiteral("כתיבת העותק נכשלה");
        print = written.print();
        if (error.isEmpty())
            error = checkWhole(from, livePath, damaged, print);
        endRead();
        sqlite3_close_v2(from);
    } else {
        // A write-ahead log holds pages outside the file: SQLite copies the pages.
        sqlite3* to = nullptr;
        if (sqlite3_open_v2(tempPath.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString e = sqliteMessage(to, QStringLiteral("לא ניתן לפתוח את %1").arg(tempPath));
            sqlite3_close_v2(to);
            endRead();
            sqlite3_close_v2(from);
            return cleanup(e);
        }
        // The temporary file is new and thrown away on any failure, and it is synced whole
        // below: a journal and syncs of its own would only cost time.
        sqlite3_exec(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        error = runBackup(to, from);
        sqlite3_close_v2(to);
        endRead();
        sqlite3_close_v2(from);
    }
    if (!error.isEmpty())
        return cleanup(error);
    if (!allowed(CopyStep::Sync, 1) || ::fsync(lock) != 0)
        return cleanup(QStringLiteral("שמירת העותק בדיסק נכשלה"));
    // The copy is page for page what passed the check: a restore of these bytes needs none.
    if (!print)
        print = fingerprintOf(tempPath);
    if (!allowed(CopyStep::Rename, 1) || std::rename(QFile::encodeName(tempPath).constData(),
                                                     QFile::encodeName(targetPath).constData()) != 0)
        return cleanup(QStringLiteral("לא ניתן להחליף את %1").arg(targetPath));
    ::close(lock);
    syncPath(folder, true);
    if (print)
        recordFullCheck(targetPath, *print);
    return {};
}

QString copyIn(const QString& sourcePath, const QString& livePath)
{
    if (sameFile(sourcePath, livePath))
        return sameFileText(livePath);
    const QString why = checkProgramDatabase(sourcePath, true);
    if (!why.isEmpty())
        return why;
    return copyInChecked(sourcePath, livePath);
}

QString copyInChecked(const QString& sourcePath, const QString& livePath)
{
    if (sameFile(sourcePath, livePath))
        return sameFileText(livePath);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    if (openSource(sourcePath, &from) != SQLITE_OK) {
        const QString e = sqliteMessage(from, QStringLiteral("לא ניתן לפתוח את %1").arg(sourcePath));
        sqlite3_close_v2(from);
        return e;
    }
    const int flags = QFileInfo(livePath).isFile() ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // Every page goes through the journal first: joined, its three writes a page are a few
    // dozen for the whole file.
    if (sqlite3_open_v2(livePath.toUtf8().constData(), &to, flags, joinedWritesVfs()) != SQLITE_OK) {
        const QString e = sqliteMessage(to, QStringLiteral("לא ניתן לפתוח את %1").arg(livePath));
        sqlite3_close_v2(to);
        sqlite3_close_v2(from);
        return e;
    }
    sqlite3_busy_timeout(from, busyTimeout());
    sqlite3_busy_timeout(to, busyTimeout());
    // Room for the pages of an ordinary database until the commit: a page spilled earlier
    // would go to the file between two journal writes and end their joining.
    sqlite3_exec(to, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    const QString error = runBackup(to, from);
    sqlite3_close_v2(to);
    sqlite3_close_v2(from);
    return error;
}

} // namespace db
