#pragma once
// The process's resident memory, for the benchmarks that report a peak.
#include <QFile>

#include <cstring>

namespace bench {

// A field of /proc/self/status in kB (VmRSS, VmHWM), -1 when it cannot be read.
inline long statusKb(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts the process's high-water mark again from what it holds now.
inline void resetPeak()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace bench
