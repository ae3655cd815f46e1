#pragma once
// Reads a written .docx back for the tests: paragraphs and tables of the body with the
// formatting the writer puts on runs and paragraphs.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace inspect {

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
};

struct Cell {
    std::vector<Paragraph> paragraphs;
    int width = 0;
    QString text() const; // paragraphs joined by CR
};

struct Table {
    std::vector<std::vector<Cell>> rows;
    std::vector<int> grid;
    bool borders = false;
    bool bidiVisual = false;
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
    std::vector<const Paragraph*> paragraphs() const; // top-level ones
    std::vector<const Table*> tables() const;
};

std::optional<QByteArray> entry(const QString& docxPath, const QString& name);
Document read(const QString& docxPath);
Document parse(const QByteArray& documentXml);

} // namespace inspect
