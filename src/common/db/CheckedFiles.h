#pragma once
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;

namespace db {

// What a database file held, byte for byte, when it last passed the full integrity check:
// a file that still holds exactly those bytes is whole without checking it again. The
// record is kept beside the settings; losing it only costs a full check.
struct FileFingerprint {
    qint64 size = 0;
    quint32 crc = 0;
    bool operator==(const FileFingerprint&) const = default;
};

// The fingerprint of a file's bytes as they are now; none when it cannot be read. Not for a
// database this process has open: closing the file would end the process's locks on it.
std::optional<FileFingerprint> fingerprintOf(const QString& path);
// The bytes of the main database file open on `handle`, read through the connection's own
// file in order, chunk by chunk, until `sink` says stop (false; then false is returned).
bool readDatabaseFile(sqlite3* handle, const std::function<bool(const char* data, size_t size)>& sink);
// The fingerprint of those bytes, or none when they cannot be read.
std::optional<FileFingerprint> fingerprintOf(sqlite3* handle);
// The fingerprint of bytes read one piece after another.
class Fingerprinting {
public:
    void add(const char* data, size_t size);
    FileFingerprint print() const { return m_print; }

private:
    FileFingerprint m_print;
};
// Whether the file at `path` passed the full check when it held these bytes.
bool passedFullCheck(const QString& path, const FileFingerprint& print);
// Records that the file at `path` passed the full check holding these bytes.
void recordFullCheck(const QString& path, const FileFingerprint& print);

// Empty when the database open on `handle` (the file at `path`) is whole; else why not:
// `damaged`, or the text of a database held by another program. Runs inside the caller's
// read transaction, so the bytes fingerprinted are the bytes checked: the full integrity
// check, unless the file still holds bytes that passed it before.
QString checkWhole(sqlite3* handle, const QString& path, const QString& damaged);
// The same for bytes already fingerprinted in that read transaction.
QString checkWhole(sqlite3* handle, const QString& path, const QString& damaged,
                   const std::optional<FileFingerprint>& print);

} // namespace db
