#include "common/db/ChangeStamp.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

namespace db {

// The counter is read through the connection's own file handle while it holds a read lock:
// opening the file a second time could drop that process's locks.
QByteArray changeStamp(Connection& cn)
{
    cn.Scalar("SELECT count(*) FROM sqlite_master"); // takes the read lock
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(cn.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return {};
    char counter[4] = {};
    if (file->pMethods->xRead(file, counter, 4, 24) != SQLITE_OK)
        return {};
    struct stat st = {};
    if (::stat(QFile::encodeName(cn.path()).constData(), &st) != 0)
        return {};
    QByteArray stamp(counter, 4);
    for (long long part : {(long long)st.st_dev, (long long)st.st_ino, (long long)st.st_size,
                           (long long)st.st_mtim.tv_sec, (long long)st.st_mtim.tv_nsec})
        stamp += QByteArray::number(part) + '/';
    return stamp;
}

} // namespace db
