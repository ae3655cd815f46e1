// A stand-in for the Access reading child that misbehaves on request: the table name of the
// request says how. It sets its limits as the real one does.
#include "common/access/Protocol.h"

#include <QByteArray>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace msaccess::protocol;

static void put(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size_t(left));
        if (n <= 0)
            std::_Exit(3);
        p += n;
        left -= n;
    }
}

static QByteArray u32(quint32 v)
{
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
    return out;
}

int main()
{
    Request request;
    if (!readRequest(STDIN_FILENO, request))
        return 2;
    applyLimits(request.memoryBytes, request.cpuSeconds);
    const QByteArray mode = request.table.toUtf8();
    if (mode == "hog") {
        std::vector<char*> kept;
        while (true) { // until the address space runs out
            char* p = static_cast<char*>(std::malloc(1 << 20));
            if (!p)
                std::abort(); // as glib does when an allocation fails
            std::memset(p, 1, 1 << 20);
            kept.push_back(p);
        }
    }
    if (mode == "spin") {
        volatile unsigned long n = 0;
        while (true)
            n = n + 1;
    }
    if (mode == "sleep") {
        while (true)
            pause();
    }
    if (mode == "crash")
        std::raise(SIGSEGV);
    if (mode == "flood") {
        const QByteArray row = frame(Row) + frame(Text, QByteArray(1000, 'x'));
        put(frame(Column, "A"));
        while (true)
            put(row);
    }
    if (mode == "garbage") {
        put("this is not a frame at all");
        return 0;
    }
    if (mode == "exit1") { // a whole answer, then a failing exit
        put(frame(Column, "A") + frame(Row) + frame(Text, "a") + frame(Done, u32(1)));
        return 1;
    }
    if (mode == "good") {
        put(frame(Name, "T") + frame(Column, "A") + frame(Row) + frame(Text, "a") + frame(Done, u32(1)));
        return 0;
    }
    return 4;
}
