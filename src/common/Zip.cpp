/*
 * Builds zip archives in memory by writing their records byte by byte, and reads single entries
 * back through libzip. Deflater compresses text with igzip while keeping the CRC and length of the
 * plain bytes, which the headers need. packEntries takes a finished Deflater or raw bytes for an
 * entry, writes header, name and content one after another, and gathers the directory on the side
 * to append at the end. Packing reports failure by throwing Error, while the readers report it in
 * what they return.
 */
#include "common/Zip.h"

#include "common/Error.h"

#include <QDateTime>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace common::zip {

namespace {

const char* const kCannotPack = "לא ניתן ליצור את קובץ המסמך";

// Zip fields are little-endian, so the low byte goes out first on any machine: 0x0800 becomes 00
// 08. Higher bits are dropped, so callers check ranges first.
void put16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void put32(std::string& out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The time of day and the date as a zip entry holds them.
std::pair<unsigned, unsigned> dosTime()
{
    // The clock is read once, so the date and the time cannot fall on two sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Five bits are left for the seconds, so they are halved: 13:45:31 gives 26624 + 1440 + 15 =
    // 28079.
    const unsigned time = unsigned(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    // Years count from 1980, and an earlier clock is held at 0: 5 March 2024 gives 44 << 9, 3 << 5
    // and 5, together 22629.
    const unsigned date = unsigned(std::max(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());
    return {time, date};
}

} // namespace

// igzip: deflate as zlib reads it, several times faster than zlib's own at its fastest
// level and no larger on the documents' text.
struct Deflater::State {
    isal_zstream z{};
    // The stream keeps a bare pointer into this buffer, so both live and die together.
    std::unique_ptr<uint8_t[]> levelBuffer;
    bool finished = false;
    std::string out;
    quint32 crc = 0;
    quint64 size = 0;

    // Runs the deflater until it has taken all its input (or, finishing, written its end).
    void run()
    {
        uint8_t chunk[1 << 16];
        for (;;) {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            if (isal_deflate(&z) != COMP_OK)
                throw Error(kCannotPack);
            out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - z.avail_out);
            // When finishing, only the end state counts, since output may still be pending after
            // the input is gone. Otherwise the input must be used up and the chunk not full: a
            // full chunk may mean that more output waits.
            if (z.end_of_stream ? z.internal_state.state == ZSTATE_END : z.avail_in == 0 && z.avail_out > 0)
                return;
        }
    }
};

Deflater::Deflater(int level, size_t knownSize) : m(std::make_unique<State>())
{
    // Init resets the stream's fields, so the settings below have to come after it.
    isal_deflate_init(&m->z);
    // Raw deflate without a gzip wrapper, as a zip entry holds it; the CRC is therefore kept
    // separately in write().
    m->z.gzip_flag = IGZIP_DEFLATE;
    // Only two levels are used: an Entry's default of 6 ends up as 2.
    m->z.level = level <= 1 ? 1 : 2;
    // The room the deflater works in, first touched page by page: a small part needs little.
    const bool small = knownSize <= 64 * 1024;
    const uint32_t bufferSize = m->z.level == 1 ? (small ? ISAL_DEF_LVL1_SMALL : ISAL_DEF_LVL1_DEFAULT)
                                                : (small ? ISAL_DEF_LVL2_SMALL : ISAL_DEF_LVL2_DEFAULT);
    // Plain new leaves the bytes unset; make_unique would zero them and so touch every page.
    m->levelBuffer.reset(new uint8_t[bufferSize]);
    m->z.level_buf = m->levelBuffer.get();
    m->z.level_buf_size = bufferSize;
}

// Defined here because the unique_ptr can delete State only where it is a complete type.
Deflater::~Deflater() = default;

void Deflater::write(const char* data, size_t size)
{
    if (m->finished)
        throw Error(kCannotPack);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    // Taken over the plain bytes and carried on from the last call, so text written in pieces
    // gives the same CRC as text written whole.
    m->crc = crc32_gzip_refl(m->crc, bytes, size);
    m->size += size;
    while (size > 0) {
        // avail_in has 32 bits, so long input goes in steps of at most 1 GiB: 2.5 GiB takes three.
        // Each run() uses up its step before the pointer moves on.
        const size_t step = std::min<size_t>(size, 1u << 30);
        m->z.next_in = const_cast<uint8_t*>(bytes);
        m->z.avail_in = uint32_t(step);
        m->run();
        bytes += step;
        size -= step;
    }
}

void Deflater::finish()
{
    if (m->finished)
        return;
    // No new input; the end flag makes run() go on until the deflater has written its closing
    // block. A second call returns above, so the stream is ended once.
    m->z.next_in = nullptr;
    m->z.avail_in = 0;
    m->z.end_of_stream = 1;
    m->run();
    m->finished = true;
}

bool Deflater::finished() const { return m->finished; }
const std::string& Deflater::bytes() const { return m->out; }
quint32 Deflater::crc() const { return quint32(m->crc); }
quint64 Deflater::size() const { return m->size; }

QByteArray packEntries(const std::vector<Entry>& entries)
{
    // No zip64: a document's parts are far below its limits, which are checked all the same.
    if (entries.size() >= 0xFFFF)
        throw Error(kCannotPack);
    // One time for the whole archive, so all its entries carry the same stamp.
    const auto [time, date] = dosTime();
    std::string out, directory;
    for (const auto& e : entries) {
        const QByteArray name = e.name.toUtf8();
        std::unique_ptr<Deflater> own;
        // Borrowed from the caller, who keeps it alive until this returns; own holds the one made
        // here.
        const Deflater* packed = e.deflated;
        if (packed && !packed->finished())
            throw Error(kCannotPack);
        // Level 0 and empty data are stored as they are, with method 0 in the header.
        if (!packed && e.level != 0 && !e.data.isEmpty()) {
            own = std::make_unique<Deflater>(e.level, size_t(e.data.size()));
            own->write(e.data.constData(), size_t(e.data.size()));
            own->finish();
            packed = own.get();
        }
        // size is the plain length and stored the length inside the archive; they are equal when
        // nothing was deflated.
        const quint64 size = packed ? packed->size() : quint64(e.data.size());
        const quint64 stored = packed ? packed->bytes().size() : size;
        // The name's length has a 16-bit field, sizes and offsets 32-bit ones. 0xFFFFFFFF itself
        // is refused too, because zip64 uses it as a marker.
        if (name.isEmpty() || name.size() > 0xFFFF || size >= 0xFFFFFFFFu || stored >= 0xFFFFFFFFu
            || out.size() >= 0xFFFFFFFFu)
            throw Error(kCannotPack);
        const quint32 crc =
            packed ? packed->crc()
                   : crc32_gzip_refl(0, reinterpret_cast<const uint8_t*>(e.data.constData()), quint64(e.data.size()));
        // Taken before the local header is appended, since the directory must point at that
        // header's first byte.
        const quint32 offset = quint32(out.size());
        // The local header and the directory's entry share their middle.
        std::string common;
        put16(common, 20);     // version needed: deflate
        put16(common, 0x0800); // the name is UTF-8
        put16(common, packed ? 8 : 0);
        put16(common, time);
        put16(common, date);
        // CRC and sizes are known before the content is written, so no data descriptor has to
        // follow it.
        put32(common, crc);
        put32(common, quint32(stored));
        put32(common, quint32(size));
        put16(common, unsigned(name.size()));
        put16(common, 0); // no extra field
        // Low byte first this reads "PK", 3, 4, the start that looksLikeZip tests for.
        put32(out, 0x04034b50);
        out += common;
        out.append(name.constData(), size_t(name.size()));
        if (packed)
            out += packed->bytes();
        else
            out.append(e.data.constData(), size_t(e.data.size()));
        put32(directory, 0x02014b50);
        put16(directory, 0x0314); // made by: Unix, 2.0
        directory += common;
        put16(directory, 0);        // no comment
        put16(directory, 0);        // disk 0
        put16(directory, 0);        // internal attributes
        // The upper 16 bits of the external attributes hold the Unix mode.
        put32(directory, 0644u << 16); // a plain file, rw-r--r--
        put32(directory, offset);
        directory.append(name.constData(), size_t(name.size()));
    }
    if (out.size() + directory.size() >= 0xFFFFFFFFu)
        throw Error(kCannotPack);
    // Noted before the directory is appended, as the end record needs its start.
    const quint32 directoryAt = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0); // this disk
    put16(out, 0); // the directory's disk
    // The count stands twice: entries on this disk and entries in all, the same for a single-disk
    // archive.
    put16(out, unsigned(entries.size()));
    put16(out, unsigned(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryAt);
    put16(out, 0); // no comment
    return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray zipEntries(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    std::vector<Entry> all;
    all.reserve(entries.size());
    for (const auto& [name, data] : entries)
        all.push_back({name, data});
    return packEntries(all);
}

std::optional<QByteArray> unzipEntry(const QByteArray& bytes, const QString& name, qint64 maxSize, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    zip_error_t err;
    zip_error_init(&err);
    // The 0 means libzip borrows the bytes without freeing them, so they must outlive the archive.
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src)
        return std::nullopt;
    zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!archive) {
        // The archive takes over the source only when opening succeeds; after a failure it is
        // still ours to free.
        zip_source_free(src);
        return std::nullopt;
    }
    std::optional<QByteArray> result;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, name.toUtf8().constData(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(archive, name.toUtf8().constData(), 0)) {
            QByteArray data;
            char chunk[65536];
            zip_int64_t n;
            bool ok = true;
            while ((n = zip_fread(f, chunk, sizeof chunk)) > 0) {
                // Tested before appending, so data never passes maxSize: with a limit of 100000, a
                // second full chunk would make 131072 and is refused.
                if (data.size() + n > maxSize) {
                    ok = false;
                    if (tooLarge)
                        *tooLarge = true;
                    break;
                }
                data.append(chunk, qsizetype(n));
            }
            // A negative count is a read error, such as a CRC that does not match; after the break
            // above n is positive.
            if (n < 0)
                ok = false;
            zip_fclose(f);
            if (ok)
                result = data;
        }
    }
    zip_discard(archive); // also frees the source
    return result;
}

// An archive with no entries begins with its end record instead, so it gives false.
bool looksLikeZip(const QByteArray& bytes) { return bytes.startsWith("PK\x03\x04"); }

// Tells the failures apart where unzipEntry gives just no value. out must not be null, and is left
// empty on every result but Ok.
EntryRead unzipEntryCapped(const QByteArray& bytes, const QString& name, qint64 maxBytes, QByteArray* out)
{
    out->clear();
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src)
        return EntryRead::NotAnArchive;
    zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!archive) {
        zip_source_free(src);
        return EntryRead::NotAnArchive;
    }
    const QByteArray utf8 = name.toUtf8();
    EntryRead result = EntryRead::Missing;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, utf8.constData(), 0, &st) == 0) {
        // A declared size over the limit is refused without inflating; a smaller one is still
        // counted in the loop. It also keeps the reserve below within maxBytes.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
            result = EntryRead::TooLarge;
        } else if (zip_file_t* f = zip_fopen(archive, utf8.constData(), 0)) {
            if ((st.valid & ZIP_STAT_SIZE) && st.size > 0)
                out->reserve(qsizetype(st.size));
            char chunk[65536];
            zip_int64_t n;
            result = EntryRead::Ok;
            while ((n = zip_fread(f, chunk, sizeof chunk)) > 0) {
                if (out->size() + n > maxBytes) {
                    result = EntryRead::TooLarge;
                    break;
                }
                out->append(chunk, qsizetype(n));
            }
            if (n < 0)
                result = EntryRead::Damaged;
            zip_fclose(f);
        } else {
            // The entry is listed but cannot be opened, for instance because of its compression
            // method.
            result = EntryRead::Damaged;
        }
    }
    zip_discard(archive); // also frees the source
    if (result != EntryRead::Ok)
        out->clear();
    return result;
}

} // namespace common::zip
