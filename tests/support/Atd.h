#pragma once
#include "common/scheduler/AtScheduler.h"

#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace support {

// The at daemon for the tests that run real jobs: started here when it is not running and
// the tests run as root (scripts/test starts it too). False when it cannot be had, and the
// caller then fails: a reminder test must never pass without the daemon it tests.
inline bool ensureAtd()
{
    if (!scheduler::AtScheduler::daemonRunning() && ::geteuid() == 0) {
        QProcess::execute("atd", {});
        for (int i = 0; i < 50 && !scheduler::AtScheduler::daemonRunning(); ++i)
            QThread::msleep(100);
    }
    return scheduler::AtScheduler::daemonRunning();
}

inline constexpr const char* kNoAtd = "atd is not running and cannot be started here (scripts/test starts it as root)";

} // namespace support
