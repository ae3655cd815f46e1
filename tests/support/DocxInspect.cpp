/*
 * Turns a .docx into plain structs that tests can compare. read() takes word/document.xml out of
 * the zip and parse() walks it with one forward-only XML reader, handing it down from body to
 * paragraph, table, cell and run. Each reading function is entered on its element's start tag and
 * must leave the reader on the matching end tag, or the caller's loop loses its place. Failures
 * end up in Document::error instead of being thrown. The small methods on the structs then
 * summarise text, colour and order.
 */
#include "DocxInspect.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

namespace inspect {

// Swaps the byte order: FF8000 splits into r=255, g=128, b=0 and gives 0 + 128*256 + 255 = 33023.
// Text that is not hex counts as no colour.
long wordColor(const QString& hex)
{
    if (hex.isEmpty() || hex.compare("auto", Qt::CaseInsensitive) == 0)
        return -1;
    bool ok = false;
    const uint rgb = hex.toUInt(&ok, 16);
    if (!ok)
        return -1;
    const uint r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    return long(b << 16 | g << 8 | r);
}

QString Paragraph::text() const
{
    QString s;
    for (const auto& r : runs)
        s += r.text;
    return s;
}

const Run* Paragraph::firstTextRun() const
{
    for (const auto& r : runs)
        if (!r.text.isEmpty())
            return &r;
    return nullptr;
}

// Runs without text are ignored, as their colour cannot be seen. An unset colour counts as a value
// of its own, so a red run beside an uncoloured one compares 255 with -1 and gives -2.
long Paragraph::wordColor() const
{
    long c = -1;
    // Needed because -1 is also a real result: without the flag, the first run could not be told
    // from a second one that differs.
    bool seen = false;
    for (const auto& r : runs) {
        if (r.text.isEmpty())
            continue;
        const long rc = inspect::wordColor(r.color);
        if (seen && rc != c)
            return -2;
        c = rc;
        seen = true;
    }
    return c;
}

// Starts false so that a paragraph without any text does not count as outlined.
bool Paragraph::outlined() const
{
    bool any = false;
    for (const auto& r : runs) {
        if (r.text.isEmpty())
            continue;
        if (!r.outline)
            return false;
        any = true;
    }
    return any;
}

QString Cell::text() const
{
    QStringList parts;
    for (const auto& p : paragraphs)
        parts << p.text();
    return parts.join(QChar(13));
}

// Looks no further than the first paragraph. If that one is empty the result is -1, even when a
// later paragraph has coloured text.
long Cell::wordColor() const
{
    const Run* r = paragraphs.empty() ? nullptr : paragraphs.front().firstTextRun();
    return r ? inspect::wordColor(r->color) : -1;
}

bool Cell::outline() const
{
    const Run* r = paragraphs.empty() ? nullptr : paragraphs.front().firstTextRun();
    return r && r->outline;
}

QString Cell::jc() const
{
    return paragraphs.empty() ? QString() : paragraphs.front().jc;
}

QStringList Table::rowTexts(size_t row) const
{
    QStringList t;
    if (row < rows.size())
        for (const auto& c : rows[row])
            t << c.text();
    return t;
}

// The pointers lead into blocks, so they hold only while the document lives and its blocks are not
// changed.
std::vector<const Paragraph*> Document::paragraphs() const
{
    std::vector<const Paragraph*> out;
    for (const auto& b : blocks)
        if (!b.isTable)
            out.push_back(&b.paragraph);
    return out;
}

std::vector<const Table*> Document::tables() const
{
    std::vector<const Table*> out;
    for (const auto& b : blocks)
        if (b.isTable)
            out.push_back(&b.table);
    return out;
}

// Table text is left out; lines() is the one that shows both.
QStringList Document::texts() const
{
    QStringList t;
    for (const auto* p : paragraphs())
        if (const QString s = p->text(); !s.isEmpty())
            t << s;
    return t;
}

// A paragraph, a table and another paragraph give "ptp". Empty paragraphs count here, unlike in
// texts().
QString Document::order() const
{
    QString o;
    for (const auto& b : blocks)
        o += b.isTable ? 't' : 'p';
    return o;
}

// A red heading followed by a two-cell row gives "P FF0000 Title" and "| a | b |". Later runs of
// another colour do not show in the line.
QStringList Document::lines() const
{
    if (!error.isEmpty())
        return {error};
    QStringList out;
    for (const auto& b : blocks) {
        if (b.isTable) {
            for (const auto& row : b.table.rows) {
                QStringList cells;
                for (const auto& c : row)
                    cells << c.text();
                out << "| " + cells.join(" | ") + " |";
            }
        } else if (const QString text = b.paragraph.text(); !text.isEmpty()) {
            const Run* first = b.paragraph.firstTextRun();
            const QString colour = first && !first->color.isEmpty() ? first->color : QString("-");
            out << "P " + colour + " " + text;
        }
    }
    return out;
}

namespace {

// Returns nothing on failure and puts the reason in error, which must not be null. An entry that
// exists but is empty comes back as empty data, not as a failure.
std::optional<QByteArray> readEntry(const QString& docxPath, const QString& name, QString* error)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(docxPath).constData(), ZIP_RDONLY, &err);
    if (!z) {
        *error = "cannot open " + docxPath;
        return std::nullopt;
    }
    std::optional<QByteArray> out;
    if (zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0)) {
        QByteArray data;
        char buf[8192];
        zip_int64_t n;
        // zip_fread gives 0 at the end and a negative number on failure, so the sign of n after
        // the loop tells a full read from a broken one. Partly read data is dropped.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            data.append(buf, qsizetype(n));
        if (n < 0)
            *error = "cannot read " + name + " in " + docxPath;
        else
            out = data;
        zip_fclose(f);
    } else {
        *error = "no " + name + " in " + docxPath;
    }
    zip_close(z);
    return out;
}

// Matches the name with its prefix as written, so the document must use "w:". A missing attribute
// reads as an empty string.
QString attr(QXmlStreamReader& x, const char* name) { return x.attributes().value(QLatin1String(name)).toString(); }

// A toggle property: on unless its w:val turns it off.
bool onOff(QXmlStreamReader& x)
{
    const QString v = attr(x, "w:val");
    return v.isEmpty() || (v != "0" && v != "false" && v != "off");
}

// Reads a borders element: true when any of its sides draws a line.
bool hasBorder(QXmlStreamReader& x)
{
    // Reads on after the first line is found, because the reader has to reach the element's end in
    // any case.
    bool any = false;
    while (x.readNextStartElement()) {
        const QString v = attr(x, "w:val");
        if (!v.isEmpty() && v != "none" && v != "nil")
            any = true;
        x.skipCurrentElement();
    }
    return any;
}

Section readSection(QXmlStreamReader& x)
{
    Section s;
    while (x.readNextStartElement()) {
        if (x.qualifiedName() == u"w:pgSz") {
            s.width = attr(x, "w:w").toInt();
            s.height = attr(x, "w:h").toInt();
            s.landscape = attr(x, "w:orient") == "landscape";
        }
        x.skipCurrentElement();
    }
    return s;
}

// Text pieces are joined in document order, with tabs and breaks as single characters in their
// places. Other children, such as drawings, add nothing.
Run readRun(QXmlStreamReader& x)
{
    Run r;
    while (x.readNextStartElement()) {
        const auto n = x.qualifiedName();
        if (n == u"w:rPr") {
            // Elements not listed keep the defaults, so a property absent from the run reads as
            // off or unset. Styles are not looked up.
            while (x.readNextStartElement()) {
                const auto m = x.qualifiedName();
                if (m == u"w:b")
                    r.bold = onOff(x);
                else if (m == u"w:bCs")
                    r.boldCs = onOff(x);
                else if (m == u"w:outline")
                    r.outline = onOff(x);
                else if (m == u"w:color")
                    r.color = attr(x, "w:val");
                x.skipCurrentElement();
            }
        } else if (n == u"w:t") {
            r.text += x.readElementText();
        } else if (n == u"w:tab") {
            r.text += QChar(9);
            x.skipCurrentElement();
        } else if (n == u"w:br") {
            // Every kind of break becomes the same character 11; its type is not kept.
            r.text += QChar(11);
            x.skipCurrentElement();
        } else {
            x.skipCurrentElement();
        }
    }
    return r;
}

// Only runs directly under the paragraph are read. Text inside a wrapper element, such as a
// hyperlink, is skipped with the wrapper.
Paragraph readParagraph(QXmlStreamReader& x, std::vector<Section>* sections)
{
    Paragraph p;
    while (x.readNextStartElement()) {
        const auto n = x.qualifiedName();
        if (n == u"w:pPr") {
            while (x.readNextStartElement()) {
                const auto m = x.qualifiedName();
                if (m == u"w:bidi") {
                    p.bidi = onOff(x);
                    x.skipCurrentElement();
                } else if (m == u"w:jc") {
                    p.jc = attr(x, "w:val");
                    x.skipCurrentElement();
                } else if (m == u"w:framePr") {
                    p.frame = attr(x, "w:xAlign");
                    x.skipCurrentElement();
                } else if (m == u"w:rPr") {
                    const Run mark = readRun(x);
                    p.markOutline = mark.outline;
                    p.markColor = mark.color;
                } else if (m == u"w:sectPr") {
                    // A section that ends inside the document is stored in its last paragraph's
                    // properties. Adding it as it is met keeps the list in document order.
                    sections->push_back(readSection(x));
                } else {
                    x.skipCurrentElement();
                }
            }
        } else if (n == u"w:r") {
            p.runs.push_back(readRun(x));
        } else {
            x.skipCurrentElement();
        }
    }
    return p;
}

Table readTable(QXmlStreamReader& x, std::vector<Section>* sections)
{
    Table t;
    while (x.readNextStartElement()) {
        const auto n = x.qualifiedName();
        if (n == u"w:tblPr") {
            while (x.readNextStartElement()) {
                const auto m = x.qualifiedName();
                if (m == u"w:tblBorders") {
                    // hasBorder comes first on purpose: with the operands swapped, a table already
                    // known to have borders would not call it, and the element would stay unread.
                    t.borders = hasBorder(x) || t.borders;
                    // hasBorder has already reached the element's end. Skipping once more would
                    // swallow the rest of the table's properties.
                    continue;
                }
                if (m == u"w:bidiVisual") {
                    const QString v = attr(x, "w:val");
                    t.bidiVisual = v.isEmpty() || v == "1" || v == "true" || v == "on";
                }
                x.skipCurrentElement();
            }
        } else if (n == u"w:tblGrid") {
            while (x.readNextStartElement()) {
                // One number per column, in the file's own unit; a column without a width gives 0.
                t.grid.push_back(attr(x, "w:w").toInt());
                x.skipCurrentElement();
            }
        } else if (n == u"w:tr") {
            t.rows.emplace_back();
            while (x.readNextStartElement()) {
                if (x.qualifiedName() != u"w:tc") {
                    x.skipCurrentElement();
                    continue;
                }
                Cell c;
                while (x.readNextStartElement()) {
                    const auto m = x.qualifiedName();
                    if (m == u"w:p") {
                        c.paragraphs.push_back(readParagraph(x, sections));
                    } else if (m == u"w:tbl") {
                        // A nested table: its text goes into the cell.
                        const Table inner = readTable(x, sections);
                        // Flattened row by row, so a 2x2 inner table adds its cells' paragraphs in
                        // the order 1, 2, 3, 4. The inner table's borders, grid and widths are not
                        // kept.
                        for (const auto& row : inner.rows)
                            for (const auto& ic : row)
                                c.paragraphs.insert(c.paragraphs.end(), ic.paragraphs.begin(), ic.paragraphs.end());
                    } else if (m == u"w:tcPr") {
                        while (x.readNextStartElement()) {
                            const auto k = x.qualifiedName();
                            if (k == u"w:tcW")
                                c.width = attr(x, "w:w").toInt();
                            else if (k == u"w:tcBorders") {
                                // A single cell with a drawn side is enough to mark the whole
                                // table as bordered.
                                t.borders = hasBorder(x) || t.borders;
                                continue;
                            }
                            x.skipCurrentElement();
                        }
                    } else {
                        x.skipCurrentElement();
                    }
                }
                t.rows.back().push_back(c);
            }
        } else {
            x.skipCurrentElement();
        }
    }
    return t;
}

} // namespace

// For callers that only need to know whether the entry could be read: the reason is dropped.
std::optional<QByteArray> entry(const QString& docxPath, const QString& name)
{
    QString error;
    return readEntry(docxPath, name, &error);
}

// Keeps the input in xml even when parsing fails. Malformed text part-way gives both an error and
// the blocks read up to there, so check error before relying on the blocks.
Document parse(const QByteArray& xml)
{
    Document d;
    d.xml = xml;
    QXmlStreamReader x(xml);
    if (!x.readNextStartElement()) {
        // No start element can mean broken XML or simply none at all; the reader has its own
        // message only for the first.
        d.error = x.hasError() ? x.errorString() : QString("no document element");
        return d;
    }
    while (x.readNextStartElement()) {
        if (x.qualifiedName() != u"w:body") {
            x.skipCurrentElement();
            continue;
        }
        while (x.readNextStartElement()) {
            const auto n = x.qualifiedName();
            Block b;
            if (n == u"w:p") {
                b.paragraph = readParagraph(x, &d.sections);
                d.blocks.push_back(b);
            } else if (n == u"w:tbl") {
                b.isTable = true;
                b.table = readTable(x, &d.sections);
                d.blocks.push_back(b);
            } else if (n == u"w:sectPr") {
                // The body's own section properties come last in the file, so the final section
                // ends the list.
                d.sections.push_back(readSection(x));
            } else {
                x.skipCurrentElement();
            }
        }
    }
    // The loops above just stop on malformed XML, so this check is what tells an early stop from a
    // normal end.
    if (x.hasError())
        d.error = x.errorString();
    return d;
}

Document read(const QString& docxPath)
{
    QString error;
    const auto xml = readEntry(docxPath, "word/document.xml", &error);
    if (!xml) {
        Document d;
        d.error = error;
        return d;
    }
    return parse(*xml);
}

// Copies token by token and lets the writer set the line breaks. Whitespace-only text is dropped,
// so two files that differ only in their indentation print the same.
QString pretty(const QByteArray& xml)
{
    QString out;
    QXmlStreamReader r(xml);
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartDocument() || r.isWhitespace())
            continue;
        w.writeCurrentToken(r);
    }
    return out;
}

} // namespace inspect
