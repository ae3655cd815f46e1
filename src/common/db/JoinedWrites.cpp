#include "common/db/JoinedWrites.h"
#include "common/Seams.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace db {
namespace {

// SQLite's own layer takes at most 128 KiB less one byte in a single write.
constexpr size_t kJoinedLimit = 64 * 1024;

std::function<bool(int)>& writeHook()
{
    static std::function<bool(int)> hook;
    [[maybe_unused]] static const bool seam = common::Seams::add([] { hook = nullptr; });
    return hook;
}

struct JoinedFile {
    sqlite3_file base; // first: SQLite sees this struct as its sqlite3_file
    sqlite3_file* real;
};

// One write held back at a time, for whichever file: handing it on before anything else
// reaches the system keeps the system's order of writes SQLite's own.
struct Pending {
    std::recursive_mutex mutex;
    sqlite3_file* file = nullptr;
    sqlite3_int64 offset = 0;
    std::vector<char> bytes;
    int handedOn = 0;
    Pending() { bytes.reserve(kJoinedLimit); }
};

Pending& pending()
{
    static Pending p;
    return p;
}

sqlite3_vfs* systemVfs()
{
    static sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

int handOn(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset)
{
    Pending& p = pending();
    ++p.handedOn;
    if (writeHook() && !writeHook()(p.handedOn))
        return SQLITE_FULL;
    return file->pMethods->xWrite(file, data, size, offset);
}

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<JoinedFile*>(f)->real; }

// Hands the held write on; its failure is the failure of the call that needed it.
int flush()
{
    Pending& p = pending();
    if (!p.file)
        return SQLITE_OK;
    sqlite3_file* file = std::exchange(p.file, nullptr);
    const int rc = handOn(file, p.bytes.data(), int(p.bytes.size()), p.offset);
    p.bytes.clear();
    return rc;
}

// Every call that changes a file or a lock, but a write joined to the one held, hands
// that one on first.
template <typename Call>
int afterFlush(Call call)
{
    std::lock_guard lock(pending().mutex);
    const int rc = flush();
    return rc != SQLITE_OK ? rc : call();
}

// A read needs only the held write of its own file: the journal's writes stay joined while
// SQLite reads each page it journals from the database.
template <typename Call>
int afterOwnFlush(sqlite3_file* f, Call call)
{
    std::lock_guard lock(pending().mutex);
    const int rc = pending().file == realOf(f) ? flush() : SQLITE_OK;
    return rc != SQLITE_OK ? rc : call();
}

int xClose(sqlite3_file* f)
{
    JoinedFile* j = reinterpret_cast<JoinedFile*>(f);
    std::lock_guard lock(pending().mutex);
    const int flushed = flush();
    const int closed = j->real->pMethods ? j->real->pMethods->xClose(j->real) : SQLITE_OK;
    sqlite3_free(j->real);
    j->real = nullptr;
    return flushed != SQLITE_OK ? flushed : closed;
}

int xRead(sqlite3_file* f, void* data, int size, sqlite3_int64 offset)
{
    return afterOwnFlush(f, [&] { return realOf(f)->pMethods->xRead(realOf(f), data, size, offset); });
}

int xWrite(sqlite3_file* f, const void* data, int size, sqlite3_int64 offset)
{
    Pending& p = pending();
    std::lock_guard lock(p.mutex);
    sqlite3_file* real = realOf(f);
    const char* bytes = static_cast<const char*>(data);
    if (p.file == real && p.offset + sqlite3_int64(p.bytes.size()) == offset
        && p.bytes.size() + size_t(size) <= kJoinedLimit) {
        p.bytes.insert(p.bytes.end(), bytes, bytes + size);
        return SQLITE_OK;
    }
    if (const int rc = flush(); rc != SQLITE_OK)
        return rc;
    if (size_t(size) > kJoinedLimit)
        return handOn(real, data, size, offset);
    p.file = real;
    p.offset = offset;
    p.bytes.assign(bytes, bytes + size);
    return SQLITE_OK;
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return afterFlush([&] { return realOf(f)->pMethods->xTruncate(realOf(f), size); });
}
int xSync(sqlite3_file* f, int flags)
{
    return afterFlush([&] { return realOf(f)->pMethods->xSync(realOf(f), flags); });
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return afterOwnFlush(f, [&] { return realOf(f)->pMethods->xFileSize(realOf(f), size); });
}
int xLock(sqlite3_file* f, int level)
{
    return afterFlush([&] { return realOf(f)->pMethods->xLock(realOf(f), level); });
}
int xUnlock(sqlite3_file* f, int level)
{
    return afterFlush([&] { return realOf(f)->pMethods->xUnlock(realOf(f), level); });
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return afterOwnFlush(f, [&] { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); });
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return afterFlush([&] { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); });
}
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
// The shared memory of a write-ahead log: a step there may publish frames just written.
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return afterFlush([&] { return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out); });
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return afterFlush([&] { return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags); });
}
void xShmBarrier(sqlite3_file* f)
{
    std::lock_guard lock(pending().mutex);
    flush(); // a failure shows at the next call, which hands nothing on without it
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return afterFlush([&] { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); });
}

// Without the memory-mapped calls SQLite reads through xRead, which sees every write.
const sqlite3_io_methods kMethods = {
    2,       xClose,       xRead,       xWrite,      xTruncate,  xSync,   xFileSize, xLock, xUnlock,
    xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap,
    nullptr, nullptr,
};
const sqlite3_io_methods kMethodsWithoutShm = {
    1,       xClose,       xRead,       xWrite,      xTruncate,  xSync,   xFileSize, xLock, xUnlock,
    xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr,
};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    JoinedFile* j = reinterpret_cast<JoinedFile*>(f);
    j->base.pMethods = nullptr;
    sqlite3_vfs* system = systemVfs();
    j->real = static_cast<sqlite3_file*>(sqlite3_malloc(system->szOsFile));
    if (!j->real)
        return SQLITE_NOMEM;
    std::memset(j->real, 0, size_t(system->szOsFile));
    const int rc = afterFlush([&] { return system->xOpen(system, name, j->real, flags, outFlags); });
    if (rc != SQLITE_OK) {
        // SQLite calls no close for a file whose open failed: the system's part is ended here.
        if (j->real->pMethods)
            j->real->pMethods->xClose(j->real);
        sqlite3_free(j->real);
        j->real = nullptr;
        return rc;
    }
    j->base.pMethods = j->real->pMethods->iVersion >= 2 && j->real->pMethods->xShmMap ? &kMethods : &kMethodsWithoutShm;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return afterFlush([&] { return systemVfs()->xDelete(systemVfs(), name, syncDir); });
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return afterFlush([&] { return systemVfs()->xAccess(systemVfs(), name, flags, out); });
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return systemVfs()->xFullPathname(systemVfs(), name, n, out);
}

} // namespace

const char* joinedWritesVfs()
{
    static constexpr const char* kName = "vazaroz-joined-writes";
    static const bool registered = [] {
        static sqlite3_vfs vfs = *systemVfs();
        vfs.szOsFile = int(sizeof(JoinedFile));
        vfs.zName = kName;
        vfs.pNext = nullptr;
        vfs.xOpen = xOpen;
        vfs.xDelete = xDelete;
        vfs.xAccess = xAccess;
        vfs.xFullPathname = xFullPathname;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered ? kName : nullptr;
}

void setJoinedWriteHook(std::function<bool(int count)> hook)
{
    std::lock_guard lock(pending().mutex);
    pending().handedOn = 0;
    writeHook() = std::move(hook);
}

} // namespace db
