/*
 * Carries both directions of the exchange with the reading child, so each writer here has a reader
 * that must change with it. encodeRequest lays out magic, memory limit, CPU seconds, path and
 * table, and readRequest takes them back in that order from a descriptor. The answer is built one
 * frame at a time and decoded only from a complete buffer, where decodeAnswer checks frame order
 * as well as frame lengths. All numbers go through putU32 and getU32, so the byte order is fixed
 * whatever the machine.
 */
#include "common/access/Protocol.h"
#include "common/Text.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace msaccess::protocol {

namespace {

void putU32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

quint32 getU32(const char* p)
{
    quint32 v = 0;
    // The cast to unsigned char matters where char is signed: a byte 0xff would otherwise widen to
    // 0xffffffff and set all the higher bits.
    for (int i = 0; i < 4; ++i)
        v |= quint32(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

// A pipe may hand over fewer bytes than asked, so the read repeats until size is used up. End of
// input before that counts as failure, and the bytes already taken are gone.
bool readExactly(int fd, char* into, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, into, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into += n;
        size -= size_t(n);
    }
    return true;
}

bool readU32(int fd, quint32& v)
{
    char b[4];
    if (!readExactly(fd, b, 4))
        return false;
    v = getU32(b);
    return true;
}

bool readText(int fd, QString& text)
{
    quint32 size = 0;
    // The size is checked before the buffer is allocated, so a bad length cannot ask for a huge
    // block.
    if (!readU32(fd, size) || size > kMaxRequestText)
        return false;
    QByteArray bytes(int(size), Qt::Uninitialized);
    if (!readExactly(fd, bytes.data(), size))
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

Error damaged()
{
    return Error(Error::Kind::Damaged, QStringLiteral("קובץ ה-Access פגום ואין אפשרות לקרוא ממנו"));
}

} // namespace

QByteArray encodeRequest(const Request& request)
{
    QByteArray out(kMagic, 4);
    putU32(out, quint32(request.memoryBytes & 0xffffffffu));
    putU32(out, quint32(request.memoryBytes >> 32));
    putU32(out, request.cpuSeconds);
    for (const QString* text : {&request.path, &request.table}) {
        const QByteArray bytes = text->toUtf8();
        putU32(out, quint32(bytes.size()));
        out.append(bytes);
    }
    return out;
}

// Fields are filled as they arrive, so after false the request may be partly overwritten.
bool readRequest(int fd, Request& request)
{
    char magic[4];
    quint32 low = 0, high = 0;
    if (!readExactly(fd, magic, 4) || QByteArray(magic, 4) != QByteArray(kMagic, 4))
        return false;
    if (!readU32(fd, low) || !readU32(fd, high) || !readU32(fd, request.cpuSeconds))
        return false;
    request.memoryBytes = (quint64(high) << 32) | low;
    return readText(fd, request.path) && readText(fd, request.table);
}

void applyLimits(quint64 memoryBytes, quint32 cpuSeconds)
{
    rlimit now{};
    if (addressSpaceLimited() && getrlimit(RLIMIT_AS, &now) == 0) {
        // Soft and hard limits are both set to the smaller value, so a later call can only lower
        // them.
        const rlim_t v = (now.rlim_max == RLIM_INFINITY || memoryBytes < now.rlim_max) ? memoryBytes : now.rlim_max;
        const rlimit as{v, v};
        setrlimit(RLIMIT_AS, &as);
    }
    if (getrlimit(RLIMIT_CPU, &now) == 0) {
        // The soft limit stays one second under the hard one. With no earlier limit, 30 gives soft
        // 30 and hard 31; a later call with 60 leaves both as they are.
        const rlim_t hard = (now.rlim_max == RLIM_INFINITY || cpuSeconds + 1 < now.rlim_max) ? cpuSeconds + 1 : now.rlim_max;
        const rlimit cpu{hard > 1 ? hard - 1 : hard, hard};
        setrlimit(RLIMIT_CPU, &cpu);
    }
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
}

QByteArray frame(Tag tag, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(5 + payload.size());
    out.append(char(tag));
    putU32(out, quint32(payload.size()));
    out.append(payload);
    return out;
}

Table decodeAnswer(const QByteArray& answer)
{
    Table table;
    qsizetype pos = 0;
    const qsizetype size = answer.size();
    qsizetype cellsLeft = 0; // of the row being read
    bool rowsBegun = false;
    while (pos < size) {
        if (size - pos < 5)
            throw damaged();
        const char tag = answer[pos];
        const quint32 length = getU32(answer.constData() + pos + 1);
        pos += 5;
        // Checked before mid(), which would quietly return a shorter payload.
        if (length > kMaxFrame || length > quint64(size - pos))
            throw damaged();
        const QByteArray payload = answer.mid(pos, length);
        pos += length;
        switch (tag) {
        case Failure:
            if (payload == QByteArray(1, NoTable))
                throw Error(Error::Kind::NoTable, QStringLiteral("שם הטבלה שנרשם לא מתאים לשם הטבלה בקובץ"));
            throw damaged();
        case Name:
            table.name = QString::fromUtf8(payload);
            break;
        case Column:
            // Each row's cell count comes from the columns known when it starts, so none may
            // follow.
            if (rowsBegun)
                throw damaged();
            table.columns.append(QString::fromUtf8(payload));
            break;
        case Row:
            if (cellsLeft != 0 || !payload.isEmpty())
                throw damaged();
            rowsBegun = true;
            table.rows.emplace_back();
            table.rows.back().reserve(table.columns.size());
            cellsLeft = table.columns.size();
            break;
        case Text:
        case Null:
        case NoText:
            // Also refuses a cell before the first row, which keeps rows.back() valid below.
            if (cellsLeft == 0)
                throw damaged();
            --cellsLeft;
            if (tag == Text)
                table.rows.back().emplace_back(common::fromUtf8Text(payload));
            else if (tag == Null)
                table.rows.back().emplace_back(QString());
            else
                table.rows.back().emplace_back(std::nullopt);
            break;
        case Done:
            // The last frame, with the row count as a check that nothing was lost.
            if (cellsLeft != 0 || payload.size() != 4 || pos != size
                || getU32(payload.constData()) != table.rows.size())
                throw damaged();
            return table;
        default:
            throw damaged();
        }
    }
    throw damaged(); // ended without its last frame
}

} // namespace msaccess::protocol
