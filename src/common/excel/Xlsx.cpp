// .xlsx: the workbook part, its relationships, the shared strings, the styles and the one
// active sheet, each read with a ceiling on its uncompressed size and parsed as a stream.
#include "common/excel/SheetData.h"

#include "common/Zip.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>

#include "common/ValueText.h"

namespace excel::detail {

namespace {

[[noreturn]] void damaged() { fail(Error::Kind::Damaged); }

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

bool parseRef(QStringView ref, std::uint32_t* row, std::uint32_t* col)
{
    std::uint32_t c = 0, r = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + std::uint32_t(ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    const qsizetype digits = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
        r = r * 10 + std::uint32_t(ref[i].unicode() - '0');
        if (r > 1048576)
            return false;
        ++i;
    }
    if (c == 0 || i == digits || i != ref.size() || r == 0)
        return false;
    *row = r;
    *col = c;
    return true;
}

} // namespace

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
    // A zip that is not a workbook (a .docx, say) is the wrong kind of file.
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
                activeTab = a.hasAttribute("activeTab") ? a.value("activeTab").toInt() : 0;
            } else if (x.name() == u"sheet") {
                SheetRef s{a.value("name").toString(), {}};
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
        for (const int id : xfFormat) {
            auto it = byFormat.find(id);
            if (it == byFormat.end())
                it = byFormat.insert(id, classifyFormat(id, codes.value(id)));
            xfDate.push_back(*it);
        }
    }

    if (!part.read(sheetName, &data))
        damaged();
    QXmlStreamReader x(data);
    std::uint32_t row = 0, col = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"row") {
            const auto r = x.attributes().value("r");
            bool ok = false;
            const std::uint32_t n = r.isEmpty() ? row + 1 : r.toUInt(&ok);
            row = (r.isEmpty() || ok) ? n : row + 1;
            col = 0;
            continue;
        }
        if (x.name() != u"c")
            continue;
        const auto a = x.attributes();
        std::uint32_t cr = row, cc = col + 1;
        const auto ref = a.value("r");
        if (!ref.isEmpty() && !parseRef(ref, &cr, &cc))
            damaged();
        row = cr;
        col = cc;
        const QString type = a.value("t").toString();
        const int style = a.value("s").toInt();
        QString value;
        bool hasValue = false, inlineText = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"v") {
                    value = x.readElementText();
                    hasValue = true;
                } else if (x.name() == u"is") {
                    value = stringItem(x);
                    hasValue = inlineText = true;
                } else {
                    x.skipCurrentElement();
                }
            } else if (x.isEndElement()) {
                break; // </c>
            }
        }
        check(x);
        if (cr < 1 || cr > 1048576 || cc < 1 || cc > 16384)
            continue;
        const auto r = cr;
        const auto c = std::uint16_t(cc);
        if (!hasValue) {
            sheet->addEmpty(r, c);
        } else if (inlineText || type == u"inlineStr" || type == u"str") {
            sheet->addText(r, c, inlineText ? value : unescape(value));
        } else if (type == u"s") {
            bool ok = false;
            const uint i = value.toUInt(&ok);
            if (ok && i < shared.size()) {
                Cell cell{r, c, Kind::Text, DateClass::None, {}};
                cell.index = std::uint32_t(sheet->strings.size());
                sheet->strings.push_back(shared[i]);
                sheet->cells.push_back(cell);
            } else {
                sheet->addError(r, c);
            }
        } else if (type == u"b") {
            sheet->addBoolean(r, c, value.trimmed() == u"1" || value.trimmed() == u"true");
        } else if (type == u"e") {
            sheet->addError(r, c);
        } else if (type == u"d") {
            const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (when.isValid())
                sheet->addText(r, c, common::dateTimeText(when));
            else
                sheet->addError(r, c);
        } else {
            bool ok = false;
            const double v = QStringView(value).trimmed().toDouble(&ok);
            if (!ok)
                sheet->addError(r, c);
            else
                sheet->addNumber(r, c, v, style >= 0 && std::size_t(style) < xfDate.size() ? xfDate[std::size_t(style)]
                                                                                           : DateClass::None);
        }
    }
    check(x);
    sheet->finish();
    return sheet;
}

} // namespace excel::detail
