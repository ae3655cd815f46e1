/*
 * Unpacks a .docx held in memory with libzip and walks the document's XML once with a stream
 * reader. Start tags reset the collectors and end tags flush them outwards: a paragraph into its
 * cell or the result, a cell into its row, a row into the result. A file that cannot be opened or
 * is no archive yields one message line instead, so a comparison with expected lines shows the
 * cause.
 */
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

// What a written .docx shows, read back from its word/document.xml: one line per body
// paragraph ("P <colour> <text>", the colour of its first run or "-") and one per table
// row ("| cell | cell |"). Empty paragraphs are left out.
inline QStringList docxLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {"cannot open " + path};
    QByteArray bytes = f.readAll();
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves ownership of the buffer with bytes, which therefore has to outlive the archive.
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    if (!archive)
        return {"not a zip"};
    QByteArray xml;
    if (zip_file_t* entry = zip_fopen(archive, "word/document.xml", 0)) {
        char buf[8192];
        zip_int64_t n;
        while ((n = zip_fread(entry, buf, sizeof buf)) > 0)
            xml.append(buf, qsizetype(n));
        zip_fclose(entry);
    }
    zip_close(archive);

    QStringList out;
    // An archive without the entry leaves xml empty: the first readNext() fails, atEnd() turns
    // true and the result is an empty list.
    QXmlStreamReader x(xml);
    int tableDepth = 0;
    QString paragraph, colour, row;
    QStringList cells;
    bool inRun = false, firstRunSeen = false;
    while (!x.atEnd()) {
        x.readNext();
        const auto name = x.name();
        if (x.isStartElement()) {
            if (name == u"tbl")
                ++tableDepth;
            else if (name == u"tr")
                cells.clear();
            else if (name == u"tc")
                row.clear();
            else if (name == u"p") {
                paragraph.clear();
                colour = "-";
                firstRunSeen = false;
            } else if (name == u"r") {
                // The colour of a paragraph mark stands outside a run, so it is not taken for the
                // text's colour.
                inRun = true;
            } else if (name == u"color" && inRun && !firstRunSeen) {
                colour = x.attributes().value("w:val").toString();
            } else if (name == u"t") {
                paragraph += x.readElementText();
                firstRunSeen = true;
            }
        } else if (x.isEndElement()) {
            if (name == u"r") {
                inRun = false;
            } else if (name == u"p") {
                if (tableDepth > 0) {
                    // row holds the text of the current cell: paragraphs "a" and "b" become
                    // "a\rb".
                    row += (row.isEmpty() ? "" : "\r") + paragraph;
                } else if (!paragraph.isEmpty()) {
                    out << "P " + colour + " " + paragraph;
                }
            } else if (name == u"tc") {
                cells << row;
            } else if (name == u"tr") {
                out << "| " + cells.join(" | ") + " |";
            } else if (name == u"tbl") {
                --tableDepth;
            }
        }
    }
    return out;
}
