// The Access reading child: reads one request from stdin, one table through libmdb, and
// writes the table's rows in their text form to stdout. It runs under memory and CPU limits
// it sets itself, so that a file on which libmdb runs wild ends here and not in the program.
#include "common/access/MdbText.h"
#include "common/access/Protocol.h"
#include "common/ValueText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mdbtools.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <vector>

using namespace msaccess;
using namespace msaccess::protocol;

namespace {

// Before the request is read; the request may only lower these.
constexpr quint64 kMostMemory = 1024ULL * 1024 * 1024;
constexpr quint32 kMostCpuSeconds = 30;

class Out {
public:
    explicit Out(int fd) : m_fd(fd) {}
    void put(Tag tag, const QByteArray& payload = {})
    {
        m_buffer.append(frame(tag, payload.left(kMaxFrame)));
        if (m_buffer.size() >= 64 * 1024)
            flush();
    }
    void flush()
    {
        const char* p = m_buffer.constData();
        qsizetype left = m_buffer.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                std::_Exit(3); // the program stopped listening
            p += n;
            left -= n;
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    QByteArray m_buffer;
};

int fail(Out& out, FailureCode code)
{
    out.put(Failure, QByteArray(1, code));
    out.flush();
    return 0;
}

bool hasText(int type)
{
    return type != MDB_OLE && type != MDB_BINARY && type != MDB_COMPLEX;
}

// A single in the fewest digits that read back as the same single ("1.1", not 1.100000023...).
Value singleText(float value)
{
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value);
    if (end.ec != std::errc())
        return std::nullopt;
    return common::numberText(std::strtod(QByteArray(digits, end.ptr - digits).constData(), nullptr));
}

} // namespace

int main()
{
    applyLimits(kMostMemory, kMostCpuSeconds);
    std::signal(SIGPIPE, SIG_IGN);
    // The answer gets stdout to itself: whatever libmdb prints goes to stderr instead.
    const int answer = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    Out out(answer < 0 ? STDERR_FILENO : answer);
    Request request;
    if (!readRequest(STDIN_FILENO, request))
        return fail(out, BadRequest);
    applyLimits(request.memoryBytes, request.cpuSeconds);

    // Jet3 text comes out byte for byte, and is read as Windows-1255 here, with the converter
    // flushed; libmdb's own conversion would drop a final letter.
    setenv("MDB_JET3_CHARSET", "ISO-8859-1", 1);
    setenv("MDB_ICONV", "UTF-8", 1);
    MdbHandle* mdb = mdb_open(request.path.toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!mdb)
        return fail(out, Damaged);
    mdb_set_date_fmt(mdb, jet::kDateFormat);
    mdb_set_boolean_fmt_numbers(mdb);
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;

    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog)
        return fail(out, Damaged);
    std::vector<MdbCatalogEntry*> entries;
    QStringList names;
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        entries.push_back(entry);
        names.append(jet::fileText(QByteArray(entry->object_name), jet3));
    }
    const int found = findName(names, request.table);
    if (found < 0)
        return fail(out, NoTable);
    MdbTableDef* table = mdb_read_table(entries[size_t(found)]);
    if (!table || !mdb_read_columns(table) || !table->columns)
        return fail(out, Damaged);
    const guint columns = qMin<guint>(table->num_cols, table->columns->len);
    mdb_rewind_table(table);

    out.put(Name, names[found].toUtf8());
    const size_t bindSize = MDB_BIND_SIZE;
    std::vector<QByteArray> bound(columns);
    std::vector<int> lengths(columns, 0);
    for (guint i = 0; i < columns; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        out.put(Column, jet::fileText(QByteArray(col->name), jet3).toUtf8());
        if (hasText(col->col_type)) {
            bound[i] = QByteArray(int(bindSize), '\0');
            mdb_bind_column(table, int(i) + 1, bound[i].data(), &lengths[i]);
        }
    }
    quint32 rows = 0;
    while (mdb_fetch_row(table)) {
        out.put(Row);
        for (guint i = 0; i < columns; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            // A yes/no value lives in the row's null mask and is never null itself.
            if (col->col_type != MDB_BOOL && col->cur_value_len == 0) {
                out.put(Null);
                continue;
            }
            Value value;
            if (col->col_type == MDB_DOUBLE && col->cur_value_len == 8
                && col->cur_value_start >= 0 && col->cur_value_start + 8 <= mdb->fmt->pg_size)
                value = common::numberText(mdb_get_double(mdb->pg_buf, col->cur_value_start));
            else if (col->col_type == MDB_FLOAT && col->cur_value_len == 4
                     && col->cur_value_start >= 0 && col->cur_value_start + 4 <= mdb->fmt->pg_size)
                value = singleText(mdb_get_single(mdb->pg_buf, col->cur_value_start));
            else if (hasText(col->col_type))
                value = jet::cellValue(col->col_type, jet3,
                                       QByteArray(bound[i].constData(), qMax(0, lengths[i])));
            if (value)
                out.put(Text, value->toUtf8());
            else
                out.put(NoText);
        }
        ++rows;
    }
    QByteArray count;
    for (int b = 0; b < 4; ++b)
        count.append(char((rows >> (8 * b)) & 0xff));
    out.put(Done, count);
    out.flush();
    // Leave the rest to the system: freeing a damaged table's structures gains nothing.
    std::_Exit(0);
}
