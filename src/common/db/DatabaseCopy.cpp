#include "common/db/DatabaseCopy.h"
#include "common/db/Connection.h"
#include "common/os/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace db {
namespace {

CopyFaultHook& faultHook()
{
    static CopyFaultHook hook;
    return hook;
}

bool allowed(CopyStep step, int count) { return !faultHook() || faultHook()(step, count); }

constexpr int kPagesPerStep = 32;

QString sqliteMessage(sqlite3* db, const QString& what)
{
    return what + ": " + QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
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
    do {
        ++step;
        if (!allowed(CopyStep::Write, step)) {
            error = QStringLiteral("כתיבת העותק נכשלה");
            break;
        }
        rc = sqlite3_backup_step(b, kPagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // The step's own code says what went wrong; the connection's message would not.
    if (error.isEmpty() && rc != SQLITE_DONE)
        error = QStringLiteral("כתיבת העותק נכשלה: ") + QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_backup_finish(b);
    return error;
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
        sqlite3_busy_timeout(*db, 10000);
    return rc;
}

bool sourceIsWhole(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &st, nullptr) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_step(st) == SQLITE_ROW
                    && QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    return ok;
}

} // namespace

QString copyOut(const QString& livePath, const QString& targetPath)
{
    if (!QFileInfo(livePath).isFile())
        return QStringLiteral("הקובץ %1 לא נמצא").arg(livePath);
    const QString folder = QFileInfo(targetPath).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("לא ניתן ליצור את התיקייה %1").arg(folder);

    sqlite3* from = nullptr;
    if (openSource(livePath, &from) != SQLITE_OK) {
        const QString e = sqliteMessage(from, QStringLiteral("לא ניתן לפתוח את %1").arg(livePath));
        sqlite3_close_v2(from);
        return e;
    }
    // A damaged database must not replace the copy that may be the only good one.
    if (!sourceIsWhole(from)) {
        sqlite3_close_v2(from);
        return QStringLiteral("בסיס הנתונים %1 פגום, ולכן הקובץ %2 לא הוחלף").arg(livePath, targetPath);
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

    sqlite3* to = nullptr;
    if (sqlite3_open_v2(tempPath.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString e = sqliteMessage(to, QStringLiteral("לא ניתן לפתוח את %1").arg(tempPath));
        sqlite3_close_v2(to);
        sqlite3_close_v2(from);
        return cleanup(e);
    }
    QString error = runBackup(to, from);
    sqlite3_close_v2(to);
    sqlite3_close_v2(from);
    if (!error.isEmpty())
        return cleanup(error);
    if (!allowed(CopyStep::Sync, 1) || !syncPath(tempPath, false))
        return cleanup(QStringLiteral("שמירת העותק בדיסק נכשלה"));
    if (!allowed(CopyStep::Rename, 1) || std::rename(QFile::encodeName(tempPath).constData(),
                                                     QFile::encodeName(targetPath).constData()) != 0)
        return cleanup(QStringLiteral("לא ניתן להחליף את %1").arg(targetPath));
    ::close(lock);
    syncPath(folder, true);
    return {};
}

QString copyIn(const QString& sourcePath, const QString& livePath)
{
    const QString why = checkProgramDatabase(sourcePath, true);
    if (!why.isEmpty())
        return why;
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    if (openSource(sourcePath, &from) != SQLITE_OK) {
        const QString e = sqliteMessage(from, QStringLiteral("לא ניתן לפתוח את %1").arg(sourcePath));
        sqlite3_close_v2(from);
        return e;
    }
    const int flags = QFileInfo(livePath).isFile() ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(livePath.toUtf8().constData(), &to, flags, nullptr) != SQLITE_OK) {
        const QString e = sqliteMessage(to, QStringLiteral("לא ניתן לפתוח את %1").arg(livePath));
        sqlite3_close_v2(to);
        sqlite3_close_v2(from);
        return e;
    }
    sqlite3_busy_timeout(from, 10000);
    sqlite3_busy_timeout(to, 10000);
    const QString error = runBackup(to, from);
    sqlite3_close_v2(to);
    sqlite3_close_v2(from);
    return error;
}

} // namespace db
