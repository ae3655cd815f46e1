#pragma once
#include "common/access/AccessReader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// What passes between the program and its Access reading child. The request goes over the
// child's stdin (no name or path is ever on a command line); the answer comes back over its
// stdout as frames: a tag byte, a 4-byte little-endian length, the payload.
namespace msaccess::protocol {

inline constexpr char kMagic[4] = {'V', 'Z', 'M', '1'};
inline constexpr quint32 kMaxRequestText = 64 * 1024;
inline constexpr quint32 kMaxFrame = 1024 * 1024;

enum Tag : char {
    Name = 'A',   // the table's name as the file spells it, UTF-8
    Column = 'C', // a column name, UTF-8
    Row = 'R',    // a row begins; one cell frame per column follows
    Text = 'T',   // a cell's text form, UTF-8
    Null = 'N',
    NoText = 'X', // a value with no text form
    Done = 'D',   // payload: the row count, 4 bytes
    Failure = 'E' // payload: one FailureCode byte
};

enum FailureCode : char { Damaged = 'D', NoTable = 'T', BadRequest = 'R' };

struct Request {
    QString path;
    QString table;
    quint64 memoryBytes = 0;
    quint32 cpuSeconds = 0;
};

QByteArray encodeRequest(const Request& request);
// Reads a request from a file descriptor; false on anything malformed or oversized.
bool readRequest(int fd, Request& request);

// The child's limits: address space and CPU time, no core file. Never raises them.
void applyLimits(quint64 memoryBytes, quint32 cpuSeconds);

// AddressSanitizer reserves terabytes of shadow memory before main: its builds go without
// the address-space limit.
constexpr bool addressSpaceLimited()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

QByteArray frame(Tag tag, const QByteArray& payload = {});

// The child's answer as a table; throws msaccess::Error (Damaged, NoTable) for a failure
// frame or anything out of form.
Table decodeAnswer(const QByteArray& answer);

} // namespace msaccess::protocol
