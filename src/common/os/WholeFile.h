#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

namespace os {

// A file replaced whole: the bytes go to a temporary file beside the target, which is
// flushed to the disk before it is renamed over the target, and the folder is synced.
// Every step is checked, so a full disk or a read-only folder leaves the old file as it
// was and is reported, never a short or empty file. The temporary file carries our own
// prefix and a lock while it is in use, so a copy cut off by a crash is recognised and
// removed at the next start (removeStaleTemporaries).
class WholeFile {
public:
    explicit WholeFile(const QString& target);
    ~WholeFile(); // an uncommitted file is dropped
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool open();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs and renames; false when any step failed (the target is then untouched).
    bool commit();
    void cancel();
    // What failed, in the warning style, naming the file.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& step, int error);

    QString m_target;
    QString m_temp;
    int m_fd = -1;
    QString m_error;
};

// Writes all of `data` to the descriptor, again after an interruption; false (errno set)
// when a write fails.
bool writeAll(int fd, const char* data, size_t size);

// Writes a whole file; on failure returns false and says why (the old file is kept).
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The prefix of our temporary files: ".vaztmp.<target name>.XXXXXX".
QString temporaryPrefix();
// Makes a temporary file beside target, locked for as long as the returned descriptor is
// open. Returns -1 on failure (errno set).
int createTemporary(const QString& target, QString* path);
// Removes our temporary files in a folder that no running program holds (and their
// journals), as a crash leaves them.
int removeStaleTemporaries(const QString& folder);

// A seam for tests: asked before each step; returning false makes that step fail as a
// full disk does.
enum class WriteStep { Create, Write, Sync, Rename };
using WriteFaultHook = std::function<bool(WriteStep step)>;
void setWriteFaultHook(WriteFaultHook hook);

} // namespace os
