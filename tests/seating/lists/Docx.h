#pragma once
#include <QString>
#include <QStringList>

#include <vector>

// A written .docx read back: its top-level paragraphs and tables in document order, with
// the formatting the reports set (colour as a Word colour number, -1 when none is set).
struct DocxRun {
    QString text;
    long color = -1;
    bool outline = false;
    bool bold = false;
};

struct DocxParagraph {
    QString text;
    QString align; // w:jc value, "" when none
    std::vector<DocxRun> runs;
    // The colour of every run with text, or -2 when they differ, -1 when none set.
    long color() const;
    bool outlined() const;
};

struct DocxCell {
    QString text;   // paragraphs joined by CR
    long color = -1; // of the first run with text
    bool outline = false;
    QString align;
    int paragraphCount = 0;
};

struct DocxTable {
    std::vector<std::vector<DocxCell>> rows;
    bool borders = false;
    QStringList rowTexts(size_t row) const;
};

struct DocxDocument {
    std::vector<DocxParagraph> paragraphs;
    std::vector<DocxTable> tables;
    // "p" or "t" per top-level element, in order.
    QString order;
    bool landscape = false;
    QString error; // why the file could not be read

    static DocxDocument read(const QString& path);
    // The texts of the paragraphs that are not empty, in order.
    QStringList texts() const;
};
