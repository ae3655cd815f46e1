#include "DocxInspect.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

namespace inspect {

QString Paragraph::text() const
{
    QString s;
    for (const auto& r : runs)
        s += r.text;
    return s;
}

QString Cell::text() const
{
    QStringList parts;
    for (const auto& p : paragraphs)
        parts << p.text();
    return parts.join(QChar(13));
}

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

std::optional<QByteArray> entry(const QString& docxPath, const QString& name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(docxPath).constData(), ZIP_RDONLY, &err);
    if (!z)
        return std::nullopt;
    std::optional<QByteArray> out;
    if (zip_file_t* f = zip_fopen(z, name.toUtf8().constData(), 0)) {
        QByteArray data;
        char buf[8192];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            data.append(buf, qsizetype(n));
        zip_fclose(f);
        out = data;
    }
    zip_close(z);
    return out;
}

namespace {

QString attr(QXmlStreamReader& x, const char* name) { return x.attributes().value(QLatin1String(name)).toString(); }

Run readRun(QXmlStreamReader& x)
{
    Run r;
    while (x.readNextStartElement()) {
        const auto n = x.qualifiedName();
        if (n == u"w:rPr") {
            while (x.readNextStartElement()) {
                const auto m = x.qualifiedName();
                if (m == u"w:b")
                    r.bold = true;
                else if (m == u"w:bCs")
                    r.boldCs = true;
                else if (m == u"w:outline")
                    r.outline = true;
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
            r.text += QChar(11);
            x.skipCurrentElement();
        } else {
            x.skipCurrentElement();
        }
    }
    return r;
}

Paragraph readParagraph(QXmlStreamReader& x, std::vector<Section>* sections)
{
    Paragraph p;
    while (x.readNextStartElement()) {
        const auto n = x.qualifiedName();
        if (n == u"w:pPr") {
            while (x.readNextStartElement()) {
                const auto m = x.qualifiedName();
                if (m == u"w:bidi") {
                    p.bidi = true;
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
                    Section s;
                    while (x.readNextStartElement()) {
                        if (x.qualifiedName() == u"w:pgSz") {
                            s.width = attr(x, "w:w").toInt();
                            s.height = attr(x, "w:h").toInt();
                            s.landscape = attr(x, "w:orient") == "landscape";
                        }
                        x.skipCurrentElement();
                    }
                    sections->push_back(s);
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
                if (x.qualifiedName() == u"w:tblBorders")
                    t.borders = true;
                if (x.qualifiedName() == u"w:bidiVisual") {
                    const QString v = attr(x, "w:val");
                    t.bidiVisual = v.isEmpty() || v == "1" || v == "true" || v == "on";
                }
                x.skipCurrentElement();
            }
        } else if (n == u"w:tblGrid") {
            while (x.readNextStartElement()) {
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
                    if (x.qualifiedName() == u"w:p") {
                        c.paragraphs.push_back(readParagraph(x, sections));
                    } else if (x.qualifiedName() == u"w:tcPr") {
                        while (x.readNextStartElement()) {
                            if (x.qualifiedName() == u"w:tcW")
                                c.width = attr(x, "w:w").toInt();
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

Document parse(const QByteArray& xml)
{
    Document d;
    d.xml = xml;
    QXmlStreamReader x(xml);
    if (!x.readNextStartElement())
        return d;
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
                Section s;
                while (x.readNextStartElement()) {
                    if (x.qualifiedName() == u"w:pgSz") {
                        s.width = attr(x, "w:w").toInt();
                        s.height = attr(x, "w:h").toInt();
                        s.landscape = attr(x, "w:orient") == "landscape";
                    }
                    x.skipCurrentElement();
                }
                d.sections.push_back(s);
            } else {
                x.skipCurrentElement();
            }
        }
    }
    return d;
}

Document read(const QString& docxPath)
{
    const auto xml = entry(docxPath, "word/document.xml");
    return xml ? parse(*xml) : Document{};
}

} // namespace inspect
