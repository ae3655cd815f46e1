#include "common/db/CheckedFiles.h"
#include "common/db/DatabaseCopy.h"
#include "common/db/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sqlite3.h>
#include <isa-l/crc.h>

#include <algorithm>
#include <map>
#include <vector>

namespace db {
namespace {

// The last few files checked; more would only be files no longer used.
constexpr size_t kKept = 16;

QString recordPath() { return QFileInfo(RegistryStore::filePath()).absolutePath() + "/checked-databases.txt"; }

QString keyOf(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

struct Records {
    QMutex mutex;
    QString loadedFrom;
    std::pair<qint64, qint64> loadedStamp{-1, -1};
    std::map<QString, std::pair<FileFingerprint, qint64>> byPath; // and the order recorded
    qint64 serial = 0;

    // Read again when another program (or a test) changed the record; an entry kept from
    // before is still true of the bytes it names.
    void load()
    {
        const QString from = recordPath();
        const QFileInfo info(from);
        const auto stamp = std::make_pair(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1, info.size());
        if (loadedFrom == from && loadedStamp == stamp)
            return;
        loadedFrom = from;
        loadedStamp = stamp;
        byPath.clear();
        QFile f(from);
        if (!f.open(QIODevice::ReadOnly))
            return;
        // Each line: size and crc in hex, then the path. A line that does not read
        // is dropped; it only costs its file a full check.
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QStringList parts = line.split(' ');
            if (parts.size() < 3)
                continue;
            bool a = false, b = false;
            FileFingerprint p{parts[0].toLongLong(&a, 16), parts[1].toUInt(&b, 16)};
            if (!a || !b)
                continue;
            byPath[line.section(' ', 2)] = {p, ++serial};
        }
    }

    void save()
    {
        QByteArray out;
        for (const auto& [path, entry] : byPath)
            out += QByteArray::number(entry.first.size, 16) + ' ' + QByteArray::number(entry.first.crc, 16) + ' '
                   + path.toUtf8() + '\n';
        // Not synced: a record lost in a crash only costs a full check.
        const QString to = recordPath();
        QDir().mkpath(QFileInfo(to).absolutePath());
        const QString temp = to + ".new";
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size()) {
            f.close();
            QFile::remove(temp);
            return;
        }
        f.close();
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) != 0) {
            QFile::remove(temp);
            return;
        }
        const QFileInfo info(to);
        loadedStamp = {info.lastModified().toMSecsSinceEpoch(), info.size()};
    }
};

Records& records()
{
    static Records r;
    return r;
}

} // namespace

std::optional<FileFingerprint> fingerprintOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Fingerprinting print;
    // Mapped, the file's pages are read where the system keeps them, without a copy.
    if (const qint64 size = f.size(); size > 0) {
        const uchar* bytes = f.map(0, size);
        if (!bytes)
            return std::nullopt;
        print.add(reinterpret_cast<const char*>(bytes), size_t(size));
        f.unmap(const_cast<uchar*>(bytes));
    }
    return print.print();
}

void Fingerprinting::add(const char* data, size_t size)
{
    m_print.crc = crc32_gzip_refl(m_print.crc, reinterpret_cast<const uint8_t*>(data), size);
    m_print.size += qint64(size);
}

bool readDatabaseFile(sqlite3* handle, const std::function<bool(const char* data, size_t size)>& sink)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return false;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    // The size of a step of SQLite's own page copy: large enough that calls cost nothing.
    std::vector<char> chunk(128 * 1024);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = int(std::min<sqlite3_int64>(sqlite3_int64(chunk.size()), size - at));
        if (file->pMethods->xRead(file, chunk.data(), n, at) != SQLITE_OK || !sink(chunk.data(), size_t(n)))
            return false;
        at += n;
    }
    return true;
}

std::optional<FileFingerprint> fingerprintOf(sqlite3* handle)
{
    Fingerprinting f;
    if (!readDatabaseFile(handle, [&](const char* data, size_t size) {
            f.add(data, size);
            return true;
        }))
        return std::nullopt;
    return f.print();
}

bool passedFullCheck(const QString& path, const FileFingerprint& print)
{
    Records& r = records();
    QMutexLocker lock(&r.mutex);
    r.load();
    const auto it = r.byPath.find(keyOf(path));
    return it != r.byPath.end() && it->second.first == print;
}

void recordFullCheck(const QString& path, const FileFingerprint& print)
{
    Records& r = records();
    QMutexLocker lock(&r.mutex);
    r.load();
    r.byPath[keyOf(path)] = {print, ++r.serial};
    while (r.byPath.size() > kKept) {
        auto oldest = r.byPath.begin();
        for (auto it = r.byPath.begin(); it != r.byPath.end(); ++it)
            if (it->second.second < oldest->second.second)
                oldest = it;
        r.byPath.erase(oldest);
    }
    r.save();
}

QString checkWhole(sqlite3* handle, const QString& path, const QString& damaged)
{
    return checkWhole(handle, path, damaged, fingerprintOf(handle));
}

QString checkWhole(sqlite3* handle, const QString& path, const QString& damaged,
                   const std::optional<FileFingerprint>& print)
{
    if (print && passedFullCheck(path, *print))
        return {};
    sqlite3_stmt* st = nullptr;
    // The full check: the quick one misses an index that points at the wrong rows, and such
    // a database must not replace what may be the only good copy.
    int rc = sqlite3_prepare_v2(handle, "PRAGMA integrity_check(1)", -1, &st, nullptr);
    QString why;
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        why = inUseText();
    else if (rc != SQLITE_ROW || QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != "ok")
        why = damaged;
    sqlite3_finalize(st);
    if (why.isEmpty() && print)
        recordFullCheck(path, *print);
    return why;
}

} // namespace db
