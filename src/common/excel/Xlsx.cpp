// .xlsx: the workbook part, its relationships, the shared strings, the styles and the one
// active sheet, each read with a ceiling on its uncompressed size and parsed as a stream.
#include "common/excel/SheetData.h"

#include "common/Zip.h"
#include "common/excel/SheetXml.h"

#include <QDateTime>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <charconv>
#include <string>

#include "common/Text.h"
#include "common/ValueText.h"

namespace excel::detail {

namespace {

[[noreturn]] void damaged() { fail(Error::Kind::Damaged); }

// Reads the archive's parts by name. A missing part is the only failure handed back, because some
// parts are optional and the callers decide; the others are thrown. The archive is held by
// reference and must outlive this.
struct Part {
    const QByteArray& archive;
    // The part's bytes; empty and false when the archive lacks it.
    bool read(const QString& name, QByteArray* out) const
    {
        switch (common::zip::unzipEntryCapped(archive, name, kMaxPartBytes, out)) {
        case common::zip::EntryRead::Ok: return true;
        case common::zip::EntryRead::Missing: return false;
        case common::zip::EntryRead::TooLarge: fail(Error::Kind::TooLarge);
        case common::zip::EntryRead::NotAnArchive:
        case common::zip::EntryRead::Damaged: break;
        }
        damaged();
    }
};

// QXmlStreamReader ends the loop on malformed XML, as atEnd() is then true. Without this call
// after the loop, a part broken halfway would pass as a short but whole one.
void check(const QXmlStreamReader& x)
{
    if (x.hasError())
        damaged();
}

// Text in OOXML escapes characters XML cannot carry as "_xHHHH_".
QString unescape(QString s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    // "_x0041_" is 7 characters: its four digits give 0x41 and i moves on by 6, the loop's own
    // step taking the seventh, so "a_x0041_b" becomes "aAb". Text that does not fit the pattern is
    // copied as it is.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            bool ok = false;
            const uint code = QStringView(s).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(s[i]);
    }
    return out;
}

// Part names are relative to the folder of the part that names them, or absolute.
QString resolve(const QString& base, const QString& target)
{
    // From "xl/workbook.xml", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // "../docs/a.xml" gives "docs/a.xml", and "/xl/styles.xml" only loses its slash. A ".." above
    // the archive's root is ignored.
    QString path = target.startsWith('/') ? target.mid(1) : base.left(base.lastIndexOf('/') + 1) + target;
    QStringList out;
    for (const QString& seg : path.split('/')) {
        if (seg == "..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (!seg.isEmpty() && seg != ".") {
            out << seg;
        }
    }
    return out.join('/');
}

struct Relationship {
    QString type, target;
};

// Maps relationship ids to archive paths. The list for "xl/workbook.xml" is kept in
// "xl/_rels/workbook.xml.rels"; without it the map is empty. External targets are left out, as
// they name nothing in the archive.
QHash<QString, Relationship> relationships(const Part& part, const QString& of)
{
    const QString relsName = of.left(of.lastIndexOf('/') + 1) + "_rels/" + of.mid(of.lastIndexOf('/') + 1) + ".rels";
    QByteArray bytes;
    QHash<QString, Relationship> out;
    if (!part.read(relsName, &bytes))
        return out;
    QXmlStreamReader x(bytes);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
            const auto a = x.attributes();
            if (a.value("TargetMode") != u"External")
                out.insert(a.value("Id").toString(), {a.value("Type").toString(), resolve(of, a.value("Target").toString())});
        }
    }
    check(x);
    return out;
}

// Only the end of the type is compared, so the namespace in front of it may vary. An empty result
// means the workbook names no such part.
QString relationshipTarget(const QHash<QString, Relationship>& rels, QStringView typeEnd)
{
    for (const Relationship& r : rels)
        if (r.type.endsWith(typeEnd))
            return r.target;
    return {};
}

// The text of an <si> or <is>: its <t>, or the <t> of each rich-text run; the phonetic
// guide (<rPh>) is not part of the text.
QString stringItem(QXmlStreamReader& x)
{
    QString text;
    // The reader stands on the item's start tag when this is called and, in well-formed XML, on
    // the matching end tag when it returns. A broken item ends the loop early and is left to the
    // caller's check().
    const QString outerName = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"t")
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (x.name() == u"rPh")
                x.skipCurrentElement();
        } else if (x.isEndElement() && x.name() == outerName) {
            break;
        }
    }
    return unescape(text);
}

// The whole string must be digits: "12" passes, while "12x", " 12", an empty string and a number
// too large for 32 bits do not.
bool parseNumber(const std::string& s, std::uint32_t* n)
{
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *n);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Letters are base-26 digits worth 1 to 26: in "AB12" the column is 1 * 26 + 2 = 28 and the row
// 12. The limits are tested after each character, so a long run cannot overflow. Forms such as
// "$A$1", "A" or "12" are refused, and row and col are then left as they were.
bool parseRef(const std::string& ref, std::uint32_t* row, std::uint32_t* col)
{
    std::uint32_t c = 0, r = 0;
    std::size_t i = 0;
    for (; i < ref.size(); ++i) {
        const char ch = ref[i];
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A' + 1;
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 1;
        else
            break;
        c = c * 26 + std::uint32_t(v);
        if (c > 16384)
            return false;
    }
    const std::size_t letters = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i) {
        r = r * 10 + std::uint32_t(ref[i] - '0');
        if (r > 1048576)
            return false;
    }
    if (c == 0 || letters == 0 || i == letters || i != ref.size() || r == 0)
        return false;
    *row = r;
    *col = c;
    return true;
}

// The text of the element just started (<v>, <t>), without any child element's.
std::string elementText(SheetXml& x)
{
    std::string out;
    // A self-closing element is taken to bring no End token of its own; waiting for one would
    // swallow the parent's.
    if (x.selfClosing())
        return out;
    for (;;) {
        switch (x.next()) {
        case SheetXml::Token::Text: out += x.text(); break;
        case SheetXml::Token::Start: x.skipElement(); break;
        case SheetXml::Token::End: return out;
        case SheetXml::Token::Done: damaged();
        }
    }
}

// An inline string (<is>): its <t>, or the <t> of each run, without the phonetic guide.
std::string inlineText(SheetXml& x)
{
    std::string out;
    if (x.selfClosing())
        return out;
    // Counts the open wrappers, such as rich-text runs, so that only the End of the string element
    // itself finishes. Two runs take the depth through 0, 1, 0, 1, 0, and their texts are joined.
    int depth = 0;
    for (;;) {
        switch (x.next()) {
        case SheetXml::Token::Text: break;
        case SheetXml::Token::Start:
            if (x.name() == "t")
                out += elementText(x);
            else if (x.name() == "rPh")
                x.skipElement();
            else if (!x.selfClosing())
                ++depth;
            break;
        case SheetXml::Token::End:
            if (depth == 0)
                return out;
            --depth;
            break;
        case SheetXml::Token::Done: damaged();
        }
    }
}

void readCells(const QByteArray& data, const std::vector<QString>& shared, const std::vector<DateClass>& xfDate,
               SheetData* sheet)
{
    SheetXml x(data);
    std::string attr, type, value;
    std::uint32_t row = 0, col = 0;
    for (;;) {
        const SheetXml::Token t = x.next();
        if (t == SheetXml::Token::Done)
            break;
        if (t != SheetXml::Token::Start)
            continue;
        if (x.name() == "row") {
            std::uint32_t n = 0;
            if (x.attribute("r", &attr) && parseNumber(attr, &n))
                row = n;
            else
                ++row;
            col = 0;
            continue;
        }
        if (x.name() != "c")
            continue;
        std::uint32_t cr = row, cc = col + 1;
        if (x.attribute("r", &attr) && !attr.empty() && !parseRef(attr, &cr, &cc))
            damaged();
        row = cr;
        col = cc;
        if (!x.attribute("t", &type))
            type.clear();
        std::uint32_t style = 0;
        if (x.attribute("s", &attr))
            parseNumber(attr, &style);
        bool hasValue = false, isInline = false;
        value.clear();
        if (!x.selfClosing()) {
            for (bool open = true; open;) {
                switch (x.next()) {
                case SheetXml::Token::Text: break;
                case SheetXml::Token::End: open = false; break;
                case SheetXml::Token::Done: damaged();
                case SheetXml::Token::Start:
                    if (x.name() == "v") {
                        value = elementText(x);
                        hasValue = true;
                    } else if (x.name() == "is") {
                        value = inlineText(x);
                        hasValue = isInline = true;
                    } else {
                        x.skipElement();
                    }
                    break;
                }
            }
        }
        if (cr < 1 || cr > 1048576 || cc < 1 || cc > 16384)
            continue;
        const std::uint32_t r = cr;
        const auto c = std::uint16_t(cc);
        if (!hasValue) {
            sheet->addEmpty(r, c);
        } else if (isInline || type == "inlineStr" || type == "str") {
            sheet->addText(r, c, unescape(common::fromUtf8Text(QByteArrayView(value.data(), qsizetype(value.size())))));
        } else if (type == "s") {
            std::uint32_t i = 0;
            if (parseNumber(value, &i) && i < shared.size()) {
                Cell cell{r, c, Kind::Text, DateClass::None, {}};
                cell.index = std::uint32_t(sheet->strings.size());
                sheet->strings.push_back(shared[i]);
                sheet->cells.push_back(cell);
            } else {
                sheet->addError(r, c);
            }
        } else if (type == "b") {
            const QByteArray v = QByteArray::fromStdString(value).trimmed();
            sheet->addBoolean(r, c, v == "1" || v == "true");
        } else if (type == "e") {
            sheet->addError(r, c);
        } else if (type == "d") {
            const QDateTime when = QDateTime::fromString(QString::fromUtf8(value.data(), qsizetype(value.size())).trimmed(),
                                                         Qt::ISODate);
            if (when.isValid())
                sheet->addText(r, c, common::dateTimeText(when));
            else
                sheet->addError(r, c);
        } else {
            double v = 0;
            const char* b = value.data();
            const char* e = b + value.size();
            while (b < e && (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r'))
                ++b;
            while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r'))
                --e;
            const auto [end, ec] = std::from_chars(b, e, v);
            if (b == e || ec != std::errc() || end != e)
                sheet->addError(r, c);
            else
                sheet->addNumber(r, c, v, style < xfDate.size() ? xfDate[style] : DateClass::None);
        }
    }
}

} // namespace

// Follows the archive's links from the root: the root relationships name the workbook part, the
// workbook gives the sheets and the active tab, and its relationships lead to the other parts. The
// cells come last because they need the strings and the styles. data is refilled for each part, so
// nothing may keep a pointer into it.
std::shared_ptr<SheetData> readXlsx(const QByteArray& bytes)
{
    const Part part{bytes};
    QByteArray data;
    QString workbookName = "xl/workbook.xml";
    if (part.read("_rels/.rels", &data)) {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship"
                && x.attributes().value("Type").endsWith(u"/officeDocument")) {
                workbookName = resolve(QString(), x.attributes().value("Target").toString());
                break;
            }
        }
    }
    // A zip that is not a workbook (a .docx, say), or a binary workbook (.xlsb), is the wrong
    // kind of file.
    if (workbookName.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        fail(Error::Kind::WrongKind);
    if (!part.read(workbookName, &data))
        fail(Error::Kind::WrongKind);

    auto sheet = std::make_shared<SheetData>();
    sheet->format = Format::Xlsx;

    struct SheetRef {
        QString name, rid;
    };
    std::vector<SheetRef> sheets;
    int activeTab = -1;
    {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            if (x.name() == u"workbookPr") {
                const auto v = a.value("date1904");
                sheet->date1904 = v == u"1" || v == u"true";
            } else if (x.name() == u"workbookView" && activeTab < 0) {
                // The first view decides; without the attribute the tab is 0, the first sheet.
                activeTab = a.hasAttribute("activeTab") ? a.value("activeTab").toInt() : 0;
            } else if (x.name() == u"sheet") {
                SheetRef s{a.value("name").toString(), {}};
                // A sheet has both a plain sheetId and an id in the relationships namespace.
                // Testing for a namespace, not for a prefix, works whatever prefix the file
                // declares.
                for (const auto& attr : a)
                    if (attr.name() == u"id" && !attr.namespaceUri().isEmpty())
                        s.rid = attr.value().toString();
                sheets.push_back(s);
            }
        }
        check(x);
    }
    if (sheets.empty())
        damaged();
    if (activeTab < 0 || activeTab >= int(sheets.size()))
        activeTab = 0;
    const SheetRef& active = sheets[std::size_t(activeTab)];
    sheet->name = active.name;

    const auto rels = relationships(part, workbookName);
    const QString sheetName = rels.value(active.rid).target;
    // Reached also when the workbook has no relationships part or the id has an external target,
    // since both leave the map without an entry.
    if (sheetName.isEmpty())
        damaged();

    std::vector<QString> shared;
    const QString sharedName = relationshipTarget(rels, u"/sharedStrings");
    if (!sharedName.isEmpty() && part.read(sharedName, &data)) {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            if (x.readNext() == QXmlStreamReader::StartElement) {
                if (x.name() == u"sst") {
                    const qsizetype n = x.attributes().value("uniqueCount").toLongLong();
                    // uniqueCount is only the file's claim. It is held between 0 and about one
                    // entry per 8 bytes of the part, so an 800-byte part reserves at most 101; the
                    // vector still grows if there are more.
                    shared.reserve(std::size_t(std::clamp<qsizetype>(n, 0, data.size() / 8 + 1)));
                } else if (x.name() == u"si") {
                    shared.push_back(stringItem(x));
                }
            }
        }
        check(x);
    }

    // Styles: the number format of each cell format, and which of them show dates.
    std::vector<DateClass> xfDate;
    const QString stylesName = relationshipTarget(rels, u"/styles");
    if (!stylesName.isEmpty() && part.read(stylesName, &data)) {
        QHash<int, QString> codes;
        std::vector<int> xfFormat;
        QXmlStreamReader x(data);
        // cellStyleXfs holds xf elements as well, but a cell's style number counts only those in
        // cellXfs; taking both would shift the indexes.
        bool inCellXfs = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"numFmt")
                    codes.insert(x.attributes().value("numFmtId").toInt(), x.attributes().value("formatCode").toString());
                else if (x.name() == u"cellXfs")
                    inCellXfs = true;
                else if (inCellXfs && x.name() == u"xf")
                    xfFormat.push_back(x.attributes().value("numFmtId").toInt());
            } else if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        check(x);
        QHash<int, DateClass> byFormat;
        xfDate.reserve(xfFormat.size());
        // Done after the whole part is read, so that the codes are all known. An id with no numFmt
        // of its own, such as a built-in one, is classified with an empty code.
        for (const int id : xfFormat) {
            auto it = byFormat.find(id);
            if (it == byFormat.end())
                it = byFormat.insert(id, classifyFormat(id, codes.value(id)));
            xfDate.push_back(*it);
        }
    }

    if (!part.read(sheetName, &data))
        damaged();
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        // UTF-16, which Excel does not write: made UTF-8 for the reader.
        QStringDecoder decoder(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        // The first two bytes are the byte-order mark, dropped so that it does not turn up as a
        // character before the XML.
        const QString text = decoder(QByteArrayView(data).sliced(2));
        data = text.toUtf8();
    }
    readCells(data, shared, xfDate, sheet.get());
    sheet->finish();
    return sheet;
}

} // namespace excel::detail
