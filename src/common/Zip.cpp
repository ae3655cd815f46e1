#include "common/Zip.h"

#include "common/Error.h"

#include <QDateTime>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace common::zip {

namespace {

const char* const kCannotPack = "לא ניתן ליצור את קובץ המסמך";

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

// A piece of an entry, deflated on its own: every piece but the last ends on a byte with a
// sync flush, so the pieces laid end to end are one deflate stream.
struct Piece {
    const char* data = nullptr;
    size_t size = 0;
    const char* dictionary = nullptr; // the input just before the piece, back-references may reach it
    size_t dictionarySize = 0;
    bool last = false;
    std::string out;
    uLong crc = 0;
    bool ok = false;
};

void deflatePiece(Piece& p, int level)
{
    p.crc = crc32_z(0, reinterpret_cast<const Bytef*>(p.data), p.size);
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    if (p.dictionarySize
        && deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(p.dictionary), uInt(p.dictionarySize)) != Z_OK) {
        deflateEnd(&z);
        return;
    }
    p.out.resize(deflateBound(&z, uLong(p.size)) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.data));
    z.avail_in = uInt(p.size);
    size_t written = 0;
    const int flush = p.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        if (written == p.out.size())
            p.out.resize(p.out.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(p.out.data() + written);
        z.avail_out = uInt(p.out.size() - written);
        const int rc = deflate(&z, flush);
        written = p.out.size() - z.avail_out;
        if (rc == Z_STREAM_END || (rc == Z_OK && flush == Z_SYNC_FLUSH && z.avail_in == 0 && z.avail_out > 0))
            break;
        // Room left and not done: nothing more will come of calling again.
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out > 0) {
            deflateEnd(&z);
            return;
        }
    }
    deflateEnd(&z);
    p.out.resize(written);
    p.ok = true;
}

constexpr size_t kPieceSize = 256 * 1024;
constexpr size_t kWindow = 32 * 1024;

struct Packed {
    std::string bytes;
    quint32 crc = 0;
};

// The parts are laid end to end: a piece at the start of a part takes the end of the part
// before as its dictionary.
Packed deflateEntry(const std::vector<QByteArray>& parts, int level)
{
    std::vector<Piece> pieces;
    const QByteArray* before = nullptr;
    for (const auto& part : parts) {
        const size_t size = size_t(part.size());
        for (size_t at = 0; at < size; at += kPieceSize) {
            Piece& p = pieces.emplace_back();
            p.data = part.constData() + at;
            p.size = std::min(kPieceSize, size - at);
            if (at > 0) {
                p.dictionarySize = kWindow;
                p.dictionary = p.data - kWindow;
            } else if (before) {
                p.dictionarySize = std::min(kWindow, size_t(before->size()));
                p.dictionary = before->constData() + before->size() - p.dictionarySize;
            }
        }
        if (size > 0)
            before = &part;
    }
    if (!pieces.empty())
        pieces.back().last = true;
    // One thread: deflating the pieces side by side showed no steady gain on the reports.
    for (Piece& p : pieces)
        deflatePiece(p, level);
    Packed packed;
    size_t total = 0;
    for (const auto& p : pieces)
        total += p.out.size();
    packed.bytes.reserve(total);
    uLong crc = 0;
    for (const auto& p : pieces) {
        if (!p.ok)
            throw Error(kCannotPack);
        packed.bytes += p.out;
        crc = crc32_combine(crc, p.crc, z_off_t(p.size));
    }
    packed.crc = quint32(crc);
    return packed;
}

// The time of day and the date as a zip entry holds them.
std::pair<unsigned, unsigned> dosTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const unsigned time = unsigned(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    const unsigned date = unsigned(std::max(0, d.year() - 1980) << 9 | d.month() << 5 | d.day());
    return {time, date};
}

} // namespace

QByteArray packEntries(const std::vector<Entry>& entries)
{
    // No zip64: a document's parts are far below its limits, which are checked all the same.
    if (entries.size() >= 0xFFFF)
        throw Error(kCannotPack);
    const auto [time, date] = dosTime();
    std::string out, directory;
    for (const auto& e : entries) {
        const QByteArray name = e.name.toUtf8();
        const std::vector<QByteArray> parts = e.parts.empty() ? std::vector<QByteArray>{e.data} : e.parts;
        size_t size = 0;
        for (const auto& part : parts)
            size += size_t(part.size());
        if (name.isEmpty() || name.size() > 0xFFFF || size >= 0xFFFFFFFFu || out.size() >= 0xFFFFFFFFu)
            throw Error(kCannotPack);
        Packed packed;
        const bool deflated = e.level != 0 && size > 0;
        if (deflated) {
            packed = deflateEntry(parts, std::clamp(e.level, 1, 9));
        } else {
            uLong crc = 0;
            for (const auto& part : parts)
                crc = crc32_z(crc, reinterpret_cast<const Bytef*>(part.constData()), size_t(part.size()));
            packed.crc = quint32(crc);
        }
        const size_t stored = deflated ? packed.bytes.size() : size;
        if (stored >= 0xFFFFFFFFu)
            throw Error(kCannotPack);
        const quint32 offset = quint32(out.size());
        // The local header and the directory's entry share their middle.
        std::string common;
        put16(common, 20);     // version needed: deflate
        put16(common, 0x0800); // the name is UTF-8
        put16(common, deflated ? 8 : 0);
        put16(common, time);
        put16(common, date);
        put32(common, packed.crc);
        put32(common, quint32(stored));
        put32(common, quint32(size));
        put16(common, unsigned(name.size()));
        put16(common, 0); // no extra field
        put32(out, 0x04034b50);
        out += common;
        out.append(name.constData(), size_t(name.size()));
        if (deflated)
            out += packed.bytes;
        else
            for (const auto& part : parts)
                out.append(part.constData(), size_t(part.size()));
        put32(directory, 0x02014b50);
        put16(directory, 0x0314); // made by: Unix, 2.0
        directory += common;
        put16(directory, 0);        // no comment
        put16(directory, 0);        // disk 0
        put16(directory, 0);        // internal attributes
        put32(directory, 0644u << 16); // a plain file, rw-r--r--
        put32(directory, offset);
        directory.append(name.constData(), size_t(name.size()));
    }
    if (out.size() + directory.size() >= 0xFFFFFFFFu)
        throw Error(kCannotPack);
    const quint32 directoryAt = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0); // this disk
    put16(out, 0); // the directory's disk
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
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    if (!src)
        return std::nullopt;
    zip_t* archive = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!archive) {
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
                if (data.size() + n > maxSize) {
                    ok = false;
                    if (tooLarge)
                        *tooLarge = true;
                    break;
                }
                data.append(chunk, qsizetype(n));
            }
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

bool looksLikeZip(const QByteArray& bytes) { return bytes.startsWith("PK\x03\x04"); }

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
            result = EntryRead::Damaged;
        }
    }
    zip_discard(archive); // also frees the source
    if (result != EntryRead::Ok)
        out->clear();
    return result;
}

} // namespace common::zip
