// .xls: a compound file (OLE2) holding a BIFF8 "Workbook" stream. Every offset, length,
// count and sector chain read from the file is checked against what is there, and every
// chain walk is bounded by the number of sectors, so a loop or a wild index ends as
// "damaged" and never as a hang or a read outside the file.
#include "common/excel/SheetData.h"

#include "common/Text.h"

#include <QHash>

#include <cstring>

namespace excel::detail {

namespace {

// The value that ends a sector list. chain() stops on it, while miniStream(), which stops once it
// has enough bytes, takes it as damage if it comes sooner.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

// Little-endian reads put together byte by byte, so the result does not depend on the host's byte
// order. Going through uint8_t keeps a byte such as 0xFF from being sign-extended. No length is
// known here: the caller must have checked that the 2, 4 or 8 bytes are there.
std::uint16_t u16(const char* p) { return std::uint16_t(std::uint8_t(p[0]) | (std::uint8_t(p[1]) << 8)); }
std::uint32_t u32(const char* p) { return std::uint32_t(u16(p)) | (std::uint32_t(u16(p + 2)) << 16); }
double f64(const char* p)
{
    std::uint64_t bits = std::uint64_t(u32(p)) | (std::uint64_t(u32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

[[noreturn]] void damaged() { fail(Error::Kind::Damaged); }

// The constructor checks the header, gathers the FAT and reads the directory, in that order, since
// each step reads through the one before it. After that stream() copies out a named stream, from
// full sectors or from the mini stream, by its size. The file's bytes are held by reference and
// must outlive this object; what stream() returns is its own copy.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& file) : m_file(file)
    {
        if (file.size() < 512)
            damaged();
        const char* h = file.constData();
        const std::uint16_t shift = u16(h + 0x1E);
        if ((shift != 9 && shift != 12) || u16(h + 0x20) != 6)
            damaged();
        m_sectorSize = 1 << shift;
        m_miniCutoff = u32(h + 0x38);
        if (m_miniCutoff != 4096)
            damaged();
        // The last sector may be short; it reads as if padded with zeros.
        m_sectorCount = std::uint32_t((file.size() + m_sectorSize - 1) / m_sectorSize - 1);
        // The header takes the first sector's place and is not counted: 1300 bytes in 512-byte
        // sectors give (1300 + 511) / 512 - 1 = 2, the second one short. Zero means there is
        // nothing behind the header.
        if (m_sectorCount == 0)
            damaged();

        // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
        const std::uint32_t fatSectors = u32(h + 0x2C);
        // Each FAT sector is itself a sector of the file, so a larger count cannot be true. The
        // check also bounds the two reserve() calls below by the file's size.
        if (fatSectors == 0 || fatSectors > m_sectorCount)
            damaged();
        std::vector<std::uint32_t> fatIds;
        fatIds.reserve(fatSectors);
        for (int i = 0; i < 109 && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(u32(h + 0x4C + 4 * i));
        std::uint32_t difat = u32(h + 0x44);
        std::uint32_t steps = 0;
        // The last four bytes of a DIFAT sector are the number of the next one: 512 / 4 - 1 leaves
        // 127 FAT sector numbers, or 1023 in a 4096-byte sector.
        const int perDifat = m_sectorSize / 4 - 1;
        while (fatIds.size() < fatSectors) {
            if (difat >= m_sectorCount || ++steps > m_sectorCount)
                damaged();
            const QByteArray s = sector(difat);
            for (int i = 0; i < perDifat && fatIds.size() < fatSectors; ++i)
                fatIds.push_back(u32(s.constData() + 4 * i));
            difat = u32(s.constData() + 4 * perDifat);
        }
        m_fat.reserve(std::size_t(fatSectors) * (m_sectorSize / 4));
        // The FAT sectors are joined in list order, because m_fat[n] must hold the successor of
        // sector n. With 512-byte sectors each adds 128 entries, so entry 130 is the third of the
        // second FAT sector.
        for (const std::uint32_t id : fatIds) {
            if (id >= m_sectorCount)
                damaged();
            const char* s = sectorData(id);
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(s + 4 * i));
        }

        const QByteArray dir = chain(u32(h + 0x30), -1);
        for (qsizetype off = 0; off + 128 <= dir.size(); off += 128) {
            const char* e = dir.constData() + off;
            Entry entry;
            const int nameBytes = u16(e + 0x40);
            // The length counts bytes with the closing zero: "Workbook" is stored as 18, and 18 /
            // 2 - 1 gives its 8 characters. The name field is 64 bytes, so a larger length would
            // read into the fields after it.
            if (nameBytes >= 2 && nameBytes <= 64)
                entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), nameBytes / 2 - 1);
            entry.type = std::uint8_t(e[0x42]);
            entry.start = u32(e + 0x74);
            entry.size = u32(e + 0x78); // version 3 files leave the high half undefined
            if (shift == 12)
                entry.size |= std::uint64_t(u32(e + 0x7C)) << 32;
            m_entries.push_back(entry);
        }
        // The first entry has to be the root storage (type 5): miniStream() takes the place and
        // size of the mini stream from it.
        if (m_entries.empty() || m_entries[0].type != 5)
            damaged();
        m_miniFatStart = u32(h + 0x3C);
    }

    bool has(const QString& name) const { return find(name) != nullptr; }

    // Streams below the 4096-byte cutoff live in the mini stream, the others in full sectors, so
    // the entry's start number belongs to a different table in each case. The size is tested
    // against the file before either path reserves memory for it.
    QByteArray stream(const QString& name)
    {
        const Entry* e = find(name);
        if (!e)
            damaged();
        if (e->size > std::uint64_t(m_file.size()))
            damaged();
        if (e->size < m_miniCutoff)
            return miniStream(e->start, qsizetype(e->size));
        return chain(e->start, qsizetype(e->size));
    }

private:
    struct Entry {
        QString name;
        std::uint8_t type = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    // Only stream entries (type 2) are matched, and the first match wins. The directory's tree is
    // not followed, so a stream inside a nested storage can be found as well.
    const Entry* find(const QString& name) const
    {
        for (const Entry& e : m_entries)
            if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }

    // A sector's bytes; the short last sector of the file is padded.
    const char* sectorData(std::uint32_t id)
    {
        const qsizetype off = qsizetype(id + 1) * m_sectorSize;
        if (off + m_sectorSize <= m_file.size())
            return m_file.constData() + off;
        // The pointer returned for a short sector points into m_pad and lasts only until the next
        // such call, so callers copy or decode the bytes at once. They must also have checked the
        // id against m_sectorCount.
        m_pad = m_file.mid(off);
        m_pad.resize(m_sectorSize, '\0');
        return m_pad.constData();
    }
    QByteArray sector(std::uint32_t id) { return QByteArray(sectorData(id), m_sectorSize); }

    // The bytes of a chain of sectors; `size` < 0 reads the whole chain.
    QByteArray chain(std::uint32_t start, qsizetype size)
    {
        QByteArray out;
        if (size >= 0)
            out.reserve(size);
        std::uint32_t id = start;
        std::vector<bool> seen(m_sectorCount);
        while (id != kEndOfChain && (size < 0 || out.size() < size)) {
            if (id >= m_sectorCount || id >= m_fat.size() || seen[id])
                damaged(); // outside the file, or a loop
            seen[id] = true;
            out.append(sectorData(id), m_sectorSize);
            id = m_fat[id];
        }
        if (size >= 0) {
            // The chain ended before the stream's stated size was reached. A longer result is cut,
            // since the last sector may be filled only in part: a 5000-byte stream comes from ten
            // 512-byte sectors, 5120 bytes.
            if (out.size() < size)
                damaged();
            out.truncate(size);
        }
        return out;
    }

    QByteArray miniStream(std::uint32_t start, qsizetype size)
    {
        // Loaded at the first small stream and kept for the next ones. The mini stream is an
        // ordinary chain described by the root entry, and the mini FAT, another ordinary chain,
        // links its 64-byte pieces as the FAT links sectors. If either is absent, a read of one or
        // more bytes ends as damaged in the walk below.
        if (!m_miniLoaded) {
            m_miniLoaded = true;
            const Entry& root = m_entries[0];
            if (root.size > std::uint64_t(m_file.size()))
                damaged();
            if (root.size > 0)
                m_mini = chain(root.start, qsizetype(root.size));
            if (m_miniFatStart != kEndOfChain && root.size > 0) {
                const QByteArray mf = chain(m_miniFatStart, -1);
                m_miniFat.reserve(std::size_t(mf.size() / 4));
                for (qsizetype i = 0; i + 4 <= mf.size(); i += 4)
                    m_miniFat.push_back(u32(mf.constData() + i));
            }
        }
        QByteArray out;
        out.reserve(size);
        std::uint32_t id = start;
        std::vector<bool> seen(m_miniFat.size());
        while (out.size() < size) {
            // Mini sector 3 covers bytes 192 to 255, so it needs (3 + 1) * 64 = 256 bytes in the
            // mini stream; the last test keeps the append below inside it.
            if (id == kEndOfChain || id >= m_miniFat.size() || seen[id] || qsizetype(id + 1) * 64 > m_mini.size())
                damaged();
            seen[id] = true;
            out.append(m_mini.constData() + qsizetype(id) * 64, 64);
            id = m_miniFat[id];
        }
        out.truncate(size);
        return out;
    }

    const QByteArray& m_file;
    int m_sectorSize = 512;
    std::uint32_t m_miniCutoff = 4096;
    std::uint32_t m_sectorCount = 0;
    std::uint32_t m_miniFatStart = kEndOfChain;
    std::vector<std::uint32_t> m_fat;
    std::vector<Entry> m_entries;
    bool m_miniLoaded = false;
    QByteArray m_mini;
    std::vector<std::uint32_t> m_miniFat;
    QByteArray m_pad;
};

// BIFF8 records: a type, a length and that many bytes, all inside the stream.
struct Record {
    std::uint16_t type = 0;
    const char* data = nullptr;
    int size = 0;
};

// Steps through a stream's records from a given offset. The records point into the stream, which
// is held by reference, so it must outlive both. Fewer than four bytes left is a normal end; a
// record whose length runs past the stream is damage.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at) : m_s(stream), m_pos(at) {}
    bool next(Record* r)
    {
        if (m_pos + 4 > m_s.size())
            return false;
        const char* p = m_s.constData() + m_pos;
        r->type = u16(p);
        r->size = u16(p + 2);
        if (m_pos + 4 + r->size > m_s.size())
            damaged();
        r->data = p + 4;
        m_pos += 4 + r->size;
        return true;
    }
    // The CONTINUE records that follow, as more pieces of the record just read.
    void continues(std::vector<QByteArrayView>* pieces)
    {
        Record r;
        while (m_pos + 4 <= m_s.size() && u16(m_s.constData() + m_pos) == 0x003C) {
            next(&r);
            pieces->emplace_back(r.data, r.size);
        }
    }

private:
    const QByteArray& m_s;
    qsizetype m_pos;
};

// Reads across a record and its CONTINUE pieces. A character array that goes on in the
// next piece starts that piece with a new flags byte (one- or two-byte characters).
class Pieces {
public:
    // The pieces are views, so the stream they came from must stay alive. m_i and m_off are the
    // one reading position that the methods share; a false return means the data ran out, and the
    // position is then not put back.
    explicit Pieces(std::vector<QByteArrayView> pieces, bool windows1255 = false)
        : m_p(std::move(pieces)), m_windows1255(windows1255) {}

    bool byte(std::uint8_t* b)
    {
        // Moving on here takes no flags byte; only chars() does that. The two bytes of a count may
        // therefore lie in two pieces.
        while (m_i < m_p.size() && m_off >= m_p[m_i].size()) {
            ++m_i;
            m_off = 0;
        }
        if (m_i >= m_p.size())
            return false;
        *b = std::uint8_t(m_p[m_i][m_off++]);
        return true;
    }
    bool word(std::uint16_t* w)
    {
        std::uint8_t a, b;
        if (!byte(&a) || !byte(&b))
            return false;
        *w = std::uint16_t(a | (b << 8));
        return true;
    }
    bool dword(std::uint32_t* d)
    {
        std::uint16_t a, b;
        if (!word(&a) || !word(&b))
            return false;
        *d = std::uint32_t(a) | (std::uint32_t(b) << 16);
        return true;
    }
    bool skip(std::uint64_t n)
    {
        while (n > 0) {
            if (m_i >= m_p.size())
                return false;
            const std::uint64_t here = std::uint64_t(m_p[m_i].size() - m_off);
            const std::uint64_t take = std::min(here, n);
            m_off += qsizetype(take);
            n -= take;
            if (n > 0) {
                ++m_i;
                m_off = 0;
            }
        }
        return true;
    }
    bool chars(std::uint32_t count, bool wide, QString* out)
    {
        out->clear();
        QByteArray narrow;
        while (std::uint32_t(out->size() + narrow.size()) < count) {
            if (m_i >= m_p.size())
                return false;
            if (m_off >= m_p[m_i].size()) {
                // The bytes gathered so far are decoded before the width may change, or wide
                // characters of the next piece would land in front of them. Five characters may
                // come as three single bytes and then, after a flags byte of 1, two UTF-16 units.
                flushNarrow(&narrow, out);
                ++m_i;
                m_off = 0;
                std::uint8_t flags;
                if (!byte(&flags))
                    return false;
                wide = flags & 1;
                continue;
            }
            if (wide) {
                if (m_off + 2 > m_p[m_i].size())
                    return false;
                out->append(QChar(u16(m_p[m_i].data() + m_off)));
                m_off += 2;
            } else {
                narrow.append(m_p[m_i][m_off++]);
            }
        }
        flushNarrow(&narrow, out);
        return true;
    }
    // An XLUnicodeString: a 16-bit (or 8-bit) count, flags, characters, and the rich-text
    // runs and far-east data that may follow them.
    bool string(QString* out, bool shortCount = false)
    {
        std::uint16_t cch = 0;
        std::uint8_t flags = 0, small = 0;
        if (shortCount) {
            if (!byte(&small))
                return false;
            cch = small;
        } else if (!word(&cch)) {
            return false;
        }
        if (!byte(&flags))
            return false;
        // The run count and the extra length stand before the characters, while the data they
        // measure comes after them. Both must be skipped in full, or the next string of the shared
        // table would be read from the middle of this one's tail.
        std::uint16_t runs = 0;
        std::uint32_t ext = 0;
        if ((flags & 0x08) && !word(&runs))
            return false;
        if ((flags & 0x04) && !dword(&ext))
            return false;
        if (!chars(cch, flags & 1, out))
            return false;
        return skip(std::uint64_t(runs) * 4) && skip(ext);
    }

private:
    void flushNarrow(QByteArray* narrow, QString* out)
    {
        if (narrow->isEmpty())
            return;
        // BIFF8 one-byte characters are the low half of UTF-16; a workbook that declares
        // the Hebrew code page gets its bytes read in that code page.
        out->append(m_windows1255 ? common::fromWindows1255(*narrow) : QString::fromLatin1(*narrow));
        narrow->clear();
    }

    std::vector<QByteArrayView> m_p;
    std::size_t m_i = 0;
    qsizetype m_off = 0;
    bool m_windows1255;
};

struct BoundSheet {
    std::uint32_t offset;
    std::uint8_t type;
    QString name;
};

// An RK packs a number into 32 bits. Bit 1 says the upper 30 bits are a signed integer; otherwise
// they are the top bits of a double whose rest is zero. Bit 0 says to divide by 100. 0xC0E7 has
// both bits set: shifted right by 2 it is 12345, and the result is 123.45. 0x3FF00000 has neither
// and gives 1.0.
double rkValue(std::uint32_t rk)
{
    double v;
    if (rk & 2) {
        v = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    if (rk & 1)
        v /= 100;
    return v;
}

} // namespace

// Goes over the stream twice: first the globals, which give the sheets, shared strings, formats
// and code page, then the records of the active sheet. The first pass has to finish before cells
// are read, since a cell's string and xf numbers are only positions in those lists.
std::shared_ptr<SheetData> readXls(const QByteArray& bytes)
{
    CompoundFile cfb(bytes);
    // The streams present tell the kind: "Book" is the name older workbooks use, and
    // "EncryptedPackage" is what a password-protected .xlsx is wrapped in.
    if (!cfb.has("Workbook")) {
        if (cfb.has("Book"))
            fail(Error::Kind::OldVersion);
        if (cfb.has("EncryptedPackage"))
            fail(Error::Kind::Protected);
        fail(Error::Kind::WrongKind);
    }
    const QByteArray stream = cfb.stream("Workbook");

    auto sheet = std::make_shared<SheetData>();
    sheet->format = Format::Xls;
    sheet->columns = 256;
    sheet->rows = 65536;

    Records globals(stream, 0);
    Record r;
    if (!globals.next(&r) || r.type != 0x0809 || r.size < 4)
        damaged();
    if (u16(r.data) != 0x0600)
        fail(Error::Kind::OldVersion);
    if (u16(r.data + 2) != 0x0005)
        damaged();

    std::vector<BoundSheet> sheets;
    std::vector<QString> sst;
    QHash<int, QString> formats;
    std::vector<std::uint16_t> xfFormat;
    int activeTab = -1;
    bool windows1255 = false;
    while (globals.next(&r) && r.type != 0x000A) {
        switch (r.type) {
        case 0x002F: fail(Error::Kind::Protected); // FILEPASS
        case 0x0042:                               // CODEPAGE
            if (r.size >= 2)
                windows1255 = u16(r.data) == 1255;
            break;
        case 0x0022: // DATEMODE
            if (r.size >= 2)
                sheet->date1904 = u16(r.data) == 1;
            break;
        case 0x003D: // WINDOW1
            if (r.size >= 12 && activeTab < 0)
                activeTab = u16(r.data + 10);
            break;
        case 0x0085: { // BOUNDSHEET
            if (r.size < 8)
                damaged();
            BoundSheet b{u32(r.data), std::uint8_t(r.data[5]), {}};
            Pieces p({QByteArrayView(r.data + 6, r.size - 6)}, windows1255);
            p.string(&b.name, true);
            sheets.push_back(b);
            break;
        }
        case 0x041E: { // FORMAT
            if (r.size < 5)
                break;
            Pieces p({QByteArrayView(r.data + 2, r.size - 2)}, windows1255);
            QString code;
            if (p.string(&code))
                formats.insert(u16(r.data), code);
            break;
        }
        case 0x00E0: // XF
            // Cells name their format by position in this list, so the XF records are kept in file
            // order, repeats included.
            if (r.size >= 4)
                xfFormat.push_back(u16(r.data + 2));
            break;
        case 0x00FC: { // SST, with its CONTINUE records
            if (r.size < 8)
                damaged();
            std::vector<QByteArrayView> pieces{QByteArrayView(r.data + 8, r.size - 8)};
            globals.continues(&pieces);
            const std::uint32_t unique = u32(r.data + 4);
            qsizetype total = 0;
            for (const auto& v : pieces)
                total += v.size();
            // The declared count is only a claim. A string takes at least 3 bytes (count and
            // flags), so 300 bytes hold no more than 100 of them, and the reserve stops at 101.
            sst.reserve(std::min<std::size_t>(unique, std::size_t(total / 3 + 1)));
            Pieces p(std::move(pieces), windows1255);
            QString s;
            // Stops at the first string that is cut short; cells that refer to it or to later ones
            // become error cells below.
            for (std::uint32_t i = 0; i < unique && p.string(&s); ++i)
                sst.push_back(s);
            break;
        }
        default: break;
        }
    }
    if (sheets.empty())
        damaged();
    if (activeTab < 0 || activeTab >= int(sheets.size()))
        activeTab = 0;
    const BoundSheet& active = sheets[std::size_t(activeTab)];
    sheet->name = active.name;

    std::vector<DateClass> xfDate(xfFormat.size());
    QHash<int, DateClass> byFormat;
    // Formats are classified only now, with the globals read to their end, so the order of FORMAT
    // and XF records does not matter. byFormat keeps one classification for each id, as XFs can
    // share it; an id without a FORMAT record is classified with an empty code.
    for (std::size_t i = 0; i < xfFormat.size(); ++i) {
        const int id = xfFormat[i];
        auto it = byFormat.find(id);
        if (it == byFormat.end())
            it = byFormat.insert(id, classifyFormat(id, formats.value(id)));
        xfDate[i] = *it;
    }
    auto dateOf = [&](std::uint16_t xf) { return xf < xfDate.size() ? xfDate[xf] : DateClass::None; };

    if (active.offset >= std::uint32_t(stream.size()))
        damaged();
    Records cells(stream, active.offset);
    if (!cells.next(&r) || r.type != 0x0809 || r.size < 4)
        damaged();
    if (u16(r.data + 2) != 0x0010) // a chart or macro sheet: no cells to read
        return sheet;

    // The sheet's own BOF was read above, so the count starts at 1 and the sheet's EOF brings it
    // to 0.
    int depth = 1;
    std::int64_t pendingString = -1; // the strings index of a FORMULA waiting for its STRING
    while (depth > 0 && cells.next(&r)) {
        const char* d = r.data;
        if (r.type == 0x0809) {
            ++depth; // an embedded chart's records, until its EOF
            continue;
        }
        if (r.type == 0x000A) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        if (r.type == 0x0207) { // STRING, the text result of the FORMULA before it
            std::vector<QByteArrayView> pieces{QByteArrayView(d, r.size)};
            cells.continues(&pieces);
            if (pendingString >= 0) {
                Pieces p(std::move(pieces), windows1255);
                QString s;
                if (p.string(&s))
                    sheet->strings[std::size_t(pendingString)] = s;
            }
            pendingString = -1;
            continue;
        }
        // Row, column and xf take six bytes. A shorter record is damage if it is of a type listed
        // here; otherwise it is passed over.
        if (r.size < 6) {
            if (r.type == 0x0200 || r.type == 0x00FD || r.type == 0x0204 || r.type == 0x0203 || r.type == 0x027E
                || r.type == 0x00BD || r.type == 0x0205 || r.type == 0x0006)
                damaged();
            continue;
        }
        // The file counts rows and columns from 0 and SheetData from 1, so stored row 0, column 2
        // is cell C1. For records that are not cells these three values mean nothing, and the
        // switch does not use them.
        const std::uint32_t row = std::uint32_t(u16(d)) + 1;
        const std::uint16_t col = std::uint16_t(u16(d + 2) + 1);
        const std::uint16_t xf = u16(d + 4);
        switch (r.type) {
        case 0x0200: // DIMENSIONS: the last row + 1, 0-based
            if (r.size >= 14) {
                const std::uint32_t last = u32(d + 4);
                if (last > 0)
                    sheet->touchRow(std::min<std::uint32_t>(last, 65536));
            }
            break;
        case 0x00FD: // LABELSST
            if (r.size < 10)
                damaged();
            if (u32(d + 6) < sst.size()) {
                Cell c{row, col, Kind::Text, DateClass::None, {}};
                // The index is the size before the push, so it names the entry pushed next; the
                // two lines must stay in this order.
                c.index = std::uint32_t(sheet->strings.size());
                sheet->strings.push_back(sst[u32(d + 6)]);
                sheet->cells.push_back(c);
            } else {
                sheet->addError(row, col);
            }
            break;
        case 0x0204: // LABEL
        case 0x00D6: { // RSTRING
            Pieces p({QByteArrayView(d + 6, r.size - 6)}, windows1255);
            std::uint16_t cch;
            std::uint8_t flags;
            QString s;
            if (!p.word(&cch) || !p.byte(&flags) || !p.chars(cch, flags & 1, &s))
                damaged();
            sheet->addText(row, col, s);
            break;
        }
        case 0x0203: // NUMBER
            if (r.size < 14)
                damaged();
            sheet->addNumber(row, col, f64(d + 6), dateOf(xf));
            break;
        case 0x027E: // RK
            if (r.size < 10)
                damaged();
            sheet->addNumber(row, col, rkValue(u32(d + 6)), dateOf(xf));
            break;
        case 0x00BD: { // MULRK: (xf, rk) pairs from the first column on
            // Row, first column and the closing last column make the 6 bytes taken off: a 24-byte
            // record has (24 - 6) / 6 = 3 pairs. The loop stops at column 256 whatever the count
            // says.
            const int n = (r.size - 6) / 6;
            for (int i = 0; i < n && col + i <= 256; ++i)
                sheet->addNumber(row, std::uint16_t(col + i), rkValue(u32(d + 6 + 6 * i)), dateOf(u16(d + 4 + 6 * i)));
            break;
        }
        case 0x0201: // BLANK
            sheet->addEmpty(row, col);
            break;
        case 0x00BE: { // MULBLANK
            const int n = (r.size - 6) / 2;
            for (int i = 0; i < n && col + i <= 256; ++i)
                sheet->addEmpty(row, std::uint16_t(col + i));
            break;
        }
        case 0x0205: // BOOLERR
            if (r.size < 8)
                damaged();
            // Byte 7 tells what byte 6 holds: an error code if it is nonzero, a boolean if it is
            // zero.
            if (d[7])
                sheet->addError(row, col);
            else
                sheet->addBoolean(row, col, d[6] != 0);
            break;
        case 0x0006: { // FORMULA, with its cached result
            if (r.size < 20)
                damaged();
            const char* v = d + 6;
            // Two top bytes of 0xFF would make the double a NaN, so they mark a result that is not
            // a number. The first byte then tells its kind: 0 text, 1 boolean, 3 empty text, the
            // rest an error.
            if (std::uint8_t(v[6]) == 0xFF && std::uint8_t(v[7]) == 0xFF) {
                switch (v[0]) {
                case 0:
                    // The index is taken before addText() puts in the empty text, and the STRING
                    // record that follows writes the real text over that entry. Without a STRING
                    // the cell keeps the empty text.
                    pendingString = qint64(sheet->strings.size());
                    sheet->addText(row, col, QString());
                    break;
                case 1: sheet->addBoolean(row, col, v[2] != 0); break;
                case 3: sheet->addText(row, col, QString()); break;
                default: sheet->addError(row, col); break;
                }
            } else {
                sheet->addNumber(row, col, f64(v), dateOf(xf));
            }
            break;
        }
        default: break;
        }
    }
    sheet->finish();
    return sheet;
}

} // namespace excel::detail
