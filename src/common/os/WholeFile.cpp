/*
 * Replaces a file as a whole: the bytes go to a locked temporary beside the target, are synced,
 * and only then renamed over it. The calls run open, write as often as needed, then commit. A step
 * that fails goes through fail, which keeps the error text and drops the temporary, so a later
 * write or commit returns false. A separate sweep removes temporaries whose lock nobody holds.
 */
#include "common/os/WholeFile.h"
#include "common/Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

WriteFaultHook& faultHook()
{
    static WriteFaultHook hook;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { hook = nullptr; });
    return hook;
}

bool allowed(WriteStep step) { return !faultHook() || faultHook()(step); }

QString reason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("אין מקום פנוי בדיסק");
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("התיקייה מוגנת מפני כתיבה");
    default:
        // The system's own words, isolated as one left-to-right run inside the Hebrew.
        return QChar(0x2066) + QString::fromLocal8Bit(std::strerror(error)) + QChar(0x2069);
    }
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

} // namespace

void setWriteFaultHook(WriteFaultHook hook) { faultHook() = std::move(hook); }

QString temporaryPrefix() { return QStringLiteral(".vaztmp."); }

// The temporary lies in the target's folder because a rename cannot cross file systems. mkstemp
// replaces the X's inside name, so name holds the real path afterwards. The caller owns the
// descriptor, and the lock lasts until it is closed.
int createTemporary(const QString& target, QString* path)
{
    const QFileInfo info(target);
    QByteArray name = native(info.absolutePath() + '/' + temporaryPrefix() + info.fileName() + ".XXXXXX");
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return -1;
    // Held while the file is in use; a crashed program's lock goes with it.
    ::flock(fd, LOCK_EX);
    if (path)
        *path = QFile::decodeName(name);
    return fd;
}

int removeStaleTemporaries(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    auto stale = [&](const QString& name) {
        if (!name.startsWith(temporaryPrefix()))
            return false;
        const int fd = ::open(native(dir.filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // Getting the lock without waiting means no other descriptor holds it. flock also
        // conflicts between two descriptors of one process, so a temporary locked by this program
        // counts as in use.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    };
    for (const QString& name : names) {
        // createTemporary locks only the main file, so the lock test would call a journal stale
        // while its main file is in use.
        if (name.endsWith("-journal"))
            continue;
        if (stale(name)) {
            removed += QFile::remove(dir.filePath(name)) ? 1 : 0;
            QFile::remove(dir.filePath(name + "-journal"));
        }
    }
    // A journal whose copy is gone.
    for (const QString& name : names) {
        // The list dates from before the first pass: a journal removed there comes up again, but
        // its second removal fails and adds nothing to the count.
        if (name.startsWith(temporaryPrefix()) && name.endsWith("-journal")
            && !QFileInfo::exists(dir.filePath(name.chopped(8))))
            removed += QFile::remove(dir.filePath(name)) ? 1 : 0;
    }
    return removed;
}

WholeFile::WholeFile(const QString& target) : m_target(target) {}

WholeFile::~WholeFile() { cancel(); }

bool WholeFile::fail(const QString& step, int error)
{
    m_error = QStringLiteral("%1 %2: %3").arg(step, m_target, reason(error));
    cancel();
    return false;
}

bool WholeFile::open()
{
    cancel();
    m_error.clear();
    if (!allowed(WriteStep::Create))
        return fail(QStringLiteral("לא ניתן לכתוב את הקובץ"), ENOSPC);
    m_fd = createTemporary(m_target, &m_temp);
    if (m_fd < 0)
        return fail(QStringLiteral("לא ניתן לכתוב את הקובץ"), errno);
    struct stat st;
    // mkstemp gives the file to its owner alone, and the rename would pass that mode on to the
    // target; the old file's bits are carried over instead.
    const mode_t mode = ::stat(native(m_target).constData(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(m_fd, mode);
    return true;
}

bool WholeFile::write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return false;
    if (!allowed(WriteStep::Write))
        return fail(QStringLiteral("לא ניתן לכתוב את הקובץ"), ENOSPC);
    if (!writeAll(m_fd, data, size_t(size)))
        return fail(QStringLiteral("לא ניתן לכתוב את הקובץ"), errno);
    return true;
}

// One write may take only part: if 600 of 1024 bytes go out, the loop continues with the remaining
// 424. A result of 0 sets no errno, so EIO is filled in for callers that report it.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool WholeFile::commit()
{
    if (m_fd < 0)
        return false;
    if (!allowed(WriteStep::Sync))
        return fail(QStringLiteral("לא ניתן לשמור את הקובץ"), ENOSPC);
    // Syncing must come before the rename, or a power loss could leave the target's name on
    // incomplete data.
    if (::fsync(m_fd) != 0)
        return fail(QStringLiteral("לא ניתן לשמור את הקובץ"), errno);
    if (!allowed(WriteStep::Rename))
        return fail(QStringLiteral("לא ניתן להחליף את הקובץ"), EACCES);
    if (std::rename(native(m_temp).constData(), native(m_target).constData()) != 0)
        return fail(QStringLiteral("לא ניתן להחליף את הקובץ"), errno);
    ::close(m_fd);
    // Without a descriptor, the destructor's cancel() has nothing to unlink.
    m_fd = -1;
    m_temp.clear();
    // Syncing the folder makes the rename itself durable; its result is not checked, as the new
    // file is already in place.
    const int dir = ::open(native(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void WholeFile::cancel()
{
    if (m_fd >= 0) {
        ::unlink(native(m_temp).constData());
        ::close(m_fd);
        m_fd = -1;
    }
    m_temp.clear();
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    WholeFile f(path);
    if (f.open() && f.write(bytes) && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

} // namespace os
