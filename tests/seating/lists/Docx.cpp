/*
 * Turns the main XML of a .docx into plain structures that tests can compare. DocxDocument::read
 * unpacks the entry with libzip and hands it to Parser, whose methods share one stream reader:
 * body() finds the outer elements and passes each to paragraph() or table(), which read on to the
 * matching end tag. Each method therefore has to be entered on its own start element and leaves
 * the reader on its end element. Failures end up as text in the document's error field.
 */
#include "Docx.h"

#include <QXmlStreamReader>

#include <zip.h>

namespace {

// Returns the unpacked bytes of one entry. A failure is told through *error, which stays untouched
// on success, so the caller tests that and not the data.
QByteArray readEntry(const QString& path, const char* entry, QString* error)
{
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z) {
        *error = "cannot open " + path;
        return {};
    }
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(z, entry, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, entry, 0)) {
            // st.size is the unpacked size, so a single read into a buffer of that size takes the
            // whole entry, and fewer bytes count as an error.
            data.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(f, data.data(), st.size);
            if (n != zip_int64_t(st.size))
                *error = "short read";
            zip_fclose(f);
        }
    } else {
        *error = QString("no %1 in %2").arg(entry, path);
    }
    zip_close(z);
    return data;
}

// Converts RRGGBB text to a number with red in the lowest byte: "FF0000" gives 255 and "0000FF"
// gives 16711680. Empty, "auto" and unreadable values give -1, which no real colour can equal.
long wordColour(const QString& hex)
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

// An on/off property is on by its mere presence: <w:b/> without a value means bold, and only "0",
// "false" and "off" switch it off.
bool onOff(const QXmlStreamAttributes& a)
{
    const QString v = a.value("w:val").toString();
    return v.isEmpty() || (v != "0" && v != "false" && v != "off");
}

struct Parser {
    QXmlStreamReader x;
    DocxDocument doc;

    // Reads a w:p; the reader stands on its start element.
    DocxParagraph paragraph()
    {
        DocxParagraph p;
        DocxRun run;
        // w:rPr also occurs in the paragraph's own properties, for the paragraph mark. Requiring
        // inRun before inRunProps is set keeps that formatting out of the runs.
        bool inRun = false, inRunProps = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.qualifiedName();
                if (n == u"w:jc" && !inRun)
                    p.align = x.attributes().value("w:val").toString();
                else if (n == u"w:r") {
                    inRun = true;
                    run = DocxRun();
                } else if (n == u"w:rPr" && inRun)
                    inRunProps = true;
                else if (inRunProps && n == u"w:color")
                    run.color = wordColour(x.attributes().value("w:val").toString());
                else if (inRunProps && n == u"w:outline")
                    run.outline = onOff(x.attributes());
                else if (inRunProps && n == u"w:b")
                    run.bold = onOff(x.attributes());
                else if (inRun && n == u"w:t")
                    run.text += x.readElementText();
                else if (inRun && n == u"w:tab")
                    run.text += '\t';
            } else if (x.isEndElement()) {
                const auto n = x.qualifiedName();
                if (n == u"w:rPr")
                    inRunProps = false;
                else if (n == u"w:r") {
                    inRun = false;
                    p.text += run.text;
                    p.runs.push_back(run);
                } else if (n == u"w:p")
                    break;
            }
        }
        return p;
    }

    // Reads a w:tbl; the reader stands on its start element. Rows and cells are created at depth 0
    // only, so the paragraphs of a nested table join the outer cell's text, and a nested end tag
    // lowers depth instead of ending the loop.
    DocxTable table()
    {
        DocxTable t;
        int depth = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.qualifiedName();
                if (n == u"w:tbl")
                    ++depth; // a nested table: read its text into the cell
                else if (n == u"w:tblBorders" || n == u"w:tcBorders")
                    t.borders = t.borders || hasBorder();
                else if (n == u"w:tr" && depth == 0)
                    t.rows.emplace_back();
                else if (n == u"w:tc" && depth == 0)
                    t.rows.back().emplace_back();
                else if (n == u"w:p" && !t.rows.empty() && !t.rows.back().empty()) {
                    DocxCell& c = t.rows.back().back();
                    const DocxParagraph p = paragraph();
                    // The first paragraph alone decides the cell's alignment, and its first run
                    // with text the colour and outline. Later paragraphs only add text after a
                    // '\r', so "a" and "b" read "a\rb".
                    const bool first = c.paragraphCount++ == 0;
                    if (!first)
                        c.text += '\r';
                    c.text += p.text;
                    if (first) {
                        c.align = p.align;
                        for (const auto& r : p.runs) {
                            if (!r.text.isEmpty()) {
                                c.color = r.color;
                                c.outline = r.outline;
                                break;
                            }
                        }
                    }
                }
            } else if (x.isEndElement() && x.qualifiedName() == u"w:tbl") {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        return t;
    }

    // Reads a borders element: true when any of its sides draws a line.
    bool hasBorder()
    {
        bool any = false;
        // Copied into a QString because the view returned by qualifiedName() does not survive the
        // next readNext().
        const QString name = x.qualifiedName().toString();
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const QString v = x.attributes().value("w:val").toString();
                if (!v.isEmpty() && v != "none" && v != "nil")
                    any = true;
            } else if (x.isEndElement() && x.qualifiedName() == name)
                break;
        }
        return any;
    }

    // paragraph() and table() consume their whole elements, so a w:p met here lies outside the
    // tables. The two kinds are stored in separate lists; order keeps how they alternate, as in
    // "ptp" for a table between two paragraphs.
    void body()
    {
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto n = x.qualifiedName();
            if (n == u"w:p") {
                doc.paragraphs.push_back(paragraph());
                doc.order += 'p';
            } else if (n == u"w:tbl") {
                doc.tables.push_back(table());
                doc.order += 't';
            } else if (n == u"w:pgSz") {
                doc.landscape = x.attributes().value("w:orient") == u"landscape";
            }
        }
    }
};

} // namespace

// The colour shared by all runs that have text, -1 if there are none, or -2 if they differ. Runs
// of 255, an empty one of 0 and 255 give 255, since the empty run shows nothing.
long DocxParagraph::color() const
{
    long c = -1;
    bool seen = false;
    for (const auto& r : runs) {
        if (r.text.isEmpty())
            continue;
        if (seen && r.color != c)
            return -2;
        c = r.color;
        seen = true;
    }
    return c;
}

// True when every run with text is outlined; a paragraph without text is not outlined.
bool DocxParagraph::outlined() const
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

// A row past the end gives an empty list, so a comparison fails instead of the test crashing.
QStringList DocxTable::rowTexts(size_t row) const
{
    QStringList t;
    if (row < rows.size())
        for (const auto& c : rows[row])
            t << c.text;
    return t;
}

DocxDocument DocxDocument::read(const QString& path)
{
    QString error;
    const QByteArray xml = readEntry(path, "word/document.xml", &error);
    Parser p;
    p.doc.error = error;
    if (!error.isEmpty())
        return p.doc;
    p.x.addData(xml);
    p.body();
    // A parse error ends the loops early; what was read up to there stays in the document beside
    // the error text.
    if (p.x.hasError())
        p.doc.error = p.x.errorString();
    return p.doc;
}

// Covers body paragraphs only; table text is reached through rowTexts().
QStringList DocxDocument::texts() const
{
    QStringList t;
    for (const auto& p : paragraphs)
        if (!p.text.isEmpty())
            t << p.text;
    return t;
}
