#pragma once
// The document model behind the object model of Word.h: a story of paragraph and table
// blocks, with the live ranges that point into it.
#include "common/word/Word.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace word::detail {

struct CharFormat {
    bool outline = false;
    long color = wdColorAutomatic;
    bool bold = false;
    bool operator==(const CharFormat&) const = default;
};

struct Run {
    QString text; // never holds a paragraph mark
    CharFormat format;
};

struct Paragraph {
    std::vector<Run> runs;
    CharFormat mark;     // the paragraph mark's own formatting
    int alignment = -1;  // -1: the style's (the start of a right-to-left paragraph)
    long textLength() const;
    long length() const { return textLength() + 1; }
    QString text() const;
    CharFormat formatAt(long offset) const; // offset == textLength(): the mark's
};

struct CellData {
    std::vector<Paragraph> paragraphs; // at least one; the last one's mark is the cell mark
    bool continued = false;            // a vertically merged cell's continuation (read only)
    long length() const;
    QString text() const; // paragraphs joined by CR, without the end mark
};

struct RowData {
    std::vector<CellData> cells;
    bool heading = false;      // repeated at the top of each page
    bool keepWithNext = false; // on the page of the next row, never split
    long length = 0; // cached: the cells and the end-of-row mark
    void recount();
};

struct TableData {
    std::vector<RowData> rows;
    int columns = 0;
    bool borders = false;
    std::set<int> autofit; // 1-based columns fitted to their contents
    long length = 0;       // cached: all rows
    void recount();
    // After a change inside row `row`: its length and the table's, without a full count.
    void rowChanged(int row);
    // Where row `row` starts, from the table's start.
    long rowOffset(int row) const;

private:
    // prefix[i]: the length of rows 0..i-1, right for i <= valid (rows are mostly written
    // in order, so this stays cheap for long tables).
    mutable std::vector<long> prefix{0};
    mutable int valid = 0;
};

struct Block {
    bool isTable = false;
    Paragraph paragraph; // when !isTable
    int table = -1;      // index into DocumentData::tables when isTable
};

struct Envelope {
    QString address;
    QString returnAddress;
};

struct RangeData {
    std::shared_ptr<DocumentData> doc;
    long start = 0;
    long end = 0;
    // A cell's range: which cell (table index, 0-based row and column).
    int cellTable = -1, cellRow = -1, cellColumn = -1;
    bool isCell() const { return cellTable >= 0; }
};

struct DocumentData : std::enable_shared_from_this<DocumentData> {
    std::vector<Block> blocks; // always ends in a paragraph
    std::vector<std::unique_ptr<TableData>> tables;
    std::vector<std::weak_ptr<RangeData>> ranges;
    int orientation = wdOrientPortrait;
    std::unique_ptr<Envelope> envelope;
    bool readOnly = false; // opened for reading
    QString fullName;
    bool shown = false;

    DocumentData();
    long length() const;
    std::shared_ptr<RangeData> makeRange(long start, long end);

    // Where a position lies. For a paragraph: its block (or table cell) and the offset.
    struct Place {
        int block = -1;
        Paragraph* paragraph = nullptr;
        long offset = 0;         // within the paragraph
        long paragraphStart = 0; // absolute
        int table = -1, row = -1, cell = -1, cellParagraph = -1;
        bool rowMark = false;
    };
    Place locate(long position);

    void insertText(long position, const QString& text, RangeData* self);
    Table addTable(RangeData& range, int rows, int columns);
    void setCellText(int table, int row, int column, const QString& text);
    // A cell's text in one colour (and bold when asked), as a report fills its cells.
    void fillCell(int table, int row, int column, const QString& text, long colour, bool bold);
    // The same for a whole row's cells in order, its lengths counted once.
    void fillRow(int table, int row, const std::vector<QString>& texts, long colour, bool bold = false);
    long cellStart(int table, int row, int column) const;
    long tableStart(int table) const;
    CellData& cell(int table, int row, int column);
    TableData& table(int index);

    void formatRange(long start, long end, const std::function<void(CharFormat&)>& apply);
    void alignRange(long start, long end, int alignment);
    QString textOf(long start, long end) const;
    // Every paragraph in story order, cells included.
    std::vector<Paragraph*> allParagraphs();
    // Top-level tables in story order (indexes into tables).
    std::vector<int> topTables() const;

    void moveRangesForInsert(long at, long count, RangeData* self);
    void moveRangesForReplace(long from, long to, long count);
    void checkWritable() const;
    // After the length of block `block` changed, or blocks were put in or taken out there.
    void lengthChanged(int block) const;

    // The block that holds `position` (the last one for a position past the end).
    int blockAt(long position) const;
    long blockStart(int block) const;

private:
    // Where each block starts (and, last, the story's length), right for the first
    // startsValid entries: a report fills its last table cell by cell, and every cell asks
    // where its table starts.
    int blockOf(int table) const;
    mutable std::vector<long> starts;
    mutable int startsValid = 0;
    mutable int lastBlockOf = 0; // where blockOf found a table the last time
};

// Texts as the model keeps them: CR (and LF, and CR LF) split paragraphs, character 7 is
// dropped.
std::vector<QString> splitParagraphs(const QString& text);

QByteArray writeDocx(const DocumentData& doc);
// The main part alone, written whole.
QByteArray documentXml(const DocumentData& doc);
std::shared_ptr<DocumentData> readDocx(const QByteArray& bytes);
// A document's main part: read by the quick reader, and again by QXmlStreamReader where the
// quick one is unsure (which then also words any error). The other two ways are for tests:
// QuickOnly gives null where the quick reader is unsure.
enum class XmlReading { Both, Qt, QuickOnly };
std::shared_ptr<DocumentData> readDocumentXml(const QByteArray& xml, XmlReading reading = XmlReading::Both);
std::shared_ptr<DocumentData> openDocument(const QString& path);
// The time an old .doc's conversion may take (3 minutes); returns the limit it replaces.
int setDocConversionLimit(int msecs);

} // namespace word::detail
