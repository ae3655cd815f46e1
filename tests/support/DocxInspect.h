#pragma once
// Reads a written .docx back for the tests: paragraphs and tables of the body with the
// formatting the writer puts on runs and paragraphs.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace inspect {

// A hex RRGGBB colour as a Word colour number (BGR); -1 when none or "auto".
long wordColor(const QString& hex);

struct Run {
    QString text;
    bool bold = false, boldCs = false, outline = false;
    QString color; // hex RRGGBB, empty when not set
};

struct Paragraph {
    std::vector<Run> runs;
    QString jc;       // empty when not set
    bool bidi = false;
    bool markOutline = false;
    QString markColor;
    QString frame;    // "return"/"address"-like: the frame's xAlign, empty when none
    QString text() const;
    // The first run with text, or null.
    const Run* firstTextRun() const;
    // The Word colour number of every run with text: -2 when they differ, -1 when none set.
    long wordColor() const;
    // Every run with text is outlined, and there is one.
    bool outlined() const;
};

struct Cell {
    std::vector<Paragraph> paragraphs; // a nested table's paragraphs included, in order
    int width = 0;
    QString text() const; // paragraphs joined by CR
    // Of the first run with text of the first paragraph: -1 / false when there is none.
    long wordColor() const;
    bool outline() const;
    QString jc() const; // of the first paragraph
};

struct Table {
    std::vector<std::vector<Cell>> rows;
    std::vector<int> grid;
    bool borders = false; // a border side that draws a line
    bool bidiVisual = false;
    // The texts of one row's cells; empty when there is no such row.
    QStringList rowTexts(size_t row) const;
};

struct Block {
    bool isTable = false;
    Paragraph paragraph;
    Table table;
};

struct Section {
    int width = 0, height = 0;
    bool landscape = false;
};

struct Document {
    std::vector<Block> blocks;
    std::vector<Section> sections;
    QByteArray xml;
    QString error; // why the file could not be read; empty when it was
    std::vector<const Paragraph*> paragraphs() const; // top-level ones
    std::vector<const Table*> tables() const;
    // The texts of the top-level paragraphs that are not empty, in order.
    QStringList texts() const;
    // "p" or "t" per top-level block, in order.
    QString order() const;
    // One line per top-level paragraph that is not empty ("P <colour> <text>", the hex
    // colour of its first run with text or "-") and one per table row ("| cell | cell |").
    // The error alone when the file could not be read.
    QStringList lines() const;
};

std::optional<QByteArray> entry(const QString& docxPath, const QString& name);
Document read(const QString& docxPath);
Document parse(const QByteArray& documentXml);
// An XML text pretty-printed one element a line, so a difference from a golden file reads
// line by line.
QString pretty(const QByteArray& xml);

} // namespace inspect
