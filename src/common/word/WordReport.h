#pragma once
#include "common/word/Word.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace word {

class ReportTable;

// The most rows one table of the word processor holds.
constexpr long long kTableRowLimit = 32767;
// What a report says when its table would need more rows than one table holds.
QString tooManyRowsText(const QString& report, long long rows);

// The style every report shares: a new visible document; a centred, outlined title and
// two CRs; per block a heading (CR, text, CR, CR) in blue, outlined and right-aligned,
// then a bordered table with centred, not outlined text, its header row red, its body
// black, an optional summary row whose first cell reads "סיכום" (its colour not set) and
// its last column fitted to its contents; an optional closing text in dark red.
//
// Each new range is taken "one character before the end of the last range", so it lands
// after everything written before; Place::AtEnd takes the end itself instead (the guest
// list print and the expenses summary put their table there, right after the title).
//
// A report runs inside one try block: build, then show(); when a step throws, the
// destructor still shows what was written, and the caller reports the error.
class WordReport {
public:
    enum class Place { BeforeEnd, AtEnd };

    // Steps 1 and 2: start the word processor, make it visible, add and activate a
    // document (turned to landscape first when asked), write the title.
    explicit WordReport(const QString& title, bool landscape = false);
    ~WordReport();
    WordReport(const WordReport&) = delete;
    WordReport& operator=(const WordReport&) = delete;

    // A block's heading: CR, text, CR, CR, blue, outlined, right-aligned.
    void heading(const QString& text);
    // A table at the next range: borders on, its range centred (unless `centred` is false)
    // and not outlined; nothing written in it yet. Past the row limit: Error(tooManyRowsText).
    ReportTable table(int rows, int columns, Place place = Place::BeforeEnd, bool centred = true);
    // The closing text, inserted at the next range and coloured dark red.
    void closing(const QString& text);

    // The range last written, and the next one taken by the style's rule (which then
    // becomes the range last written): for the few reports that write more than the style.
    Range& range() { return m_range; }
    Range next(Place place = Place::BeforeEnd);

    const QString& title() const { return m_title; }
    Application& application() { return m_app; }
    Document& document() { return m_doc; }

    // Writes the document into its file and opens it (Application::show).
    void show() { m_app.show(); }

private:
    QString m_title;
    Application m_app;
    Document m_doc;
    Range m_range;
};

// A table of the report style, filled row by row.
class ReportTable {
public:
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    word::Table& table() { return m_table; }

    // Row 1: the column titles, each cell red.
    void header(const QStringList& titles);
    // A body row: cell (row, c) gets cell(c) for c = 1..columns, each cell black; the
    // supplier is called once per cell, in column order, like a screen's DataReturned.
    void body(int row, const std::function<QString(int col)>& cell, bool bold = false);
    // The summary row: "סיכום" in column 1 and summary(c) for c = 2..columns; no colour set.
    void summary(int row, const std::function<QString(int col)>& summary);
    // A cell written without a colour (the guest list's separator and totals rows).
    void set(int row, int column, const QString& text);
    void set(int row, int column, double number);
    void setColor(int row, int column, long wordColour);
    void setBold(int row, int column);
    // Fits one column, or the last one, to its contents.
    void fit(int column);
    void fitLast() { fit(m_columns); }

private:
    friend class WordReport;
    ReportTable(word::Table t, int rows, int columns) : m_table(std::move(t)), m_rows(rows), m_columns(columns) {}
    word::Table m_table;
    int m_rows, m_columns;
};

// One block of the style in one call, its cells from callbacks.
struct ReportBlock {
    QString heading;                                   // empty: the block has no heading
    QStringList columns;                               // the titles of row 1
    int rows = 0;                                      // body rows
    // Body cell of body row `row` (1..rows) and column `col` (1..n), called row by row and
    // within a row in column order, so a screen moves its cursor when `row` changes.
    std::function<QString(int row, int col)> cell;
    std::function<bool(int row, int col)> bold;        // unset: no bold cell
    std::function<QString(int col)> summary;           // unset: no summary row
    bool centred = true;
    WordReport::Place place = WordReport::Place::BeforeEnd;
};

// Heading (when it has one), then the table: header, body, summary, last column fitted. A
// table past the row limit throws Error(tooManyRowsText) before anything is written.
void addBlock(WordReport& report, const ReportBlock& block);

} // namespace word
