#pragma once
// Times every disk sync of a benchmark process: SQLite and the file writers reach the disk
// through fsync and fdatasync, and the executable's own definitions below come first.
// Include it in exactly one source file of a benchmark executable.
#include <atomic>
#include <chrono>

#include <dlfcn.h>

namespace bench {

inline std::atomic<long long> g_syncNanos{0};
inline std::atomic<long> g_syncCalls{0};

template <typename F>
int timedSync(F real, int fd)
{
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = real(fd);
    g_syncNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    ++g_syncCalls;
    return rc;
}

} // namespace bench

extern "C" int fsync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return bench::timedSync(real, fd);
}

extern "C" int fdatasync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return bench::timedSync(real, fd);
}
