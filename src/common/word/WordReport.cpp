/*
 * Builds a report from top to bottom: the constructor opens a document and writes the title, and
 * headings, tables and a closing text follow. These steps share m_range, which next() moves on
 * before each one writes, so the order of calls is the order in the document. addBlock() works out
 * the size of a whole block first, then drives heading(), table() and the row methods of
 * ReportTable.
 */
#include "common/word/WordReport.h"

namespace word {

namespace {
const QChar CR(13);
}

QString tooManyRowsText(const QString& report, long long rows)
{
    return QStringLiteral("לא ניתן לכתוב את הדוח \"%1\": הטבלה שלו צריכה %2 שורות, וטבלה במסמך מחזיקה עד 32,767 שורות")
        .arg(report)
        .arg(rows);
}

WordReport::WordReport(const QString& title, bool landscape) : m_title(title), m_app(title)
{
    m_app.setVisible(true);
    m_doc = m_app.Documents().Add();
    m_doc.Activate();
    if (landscape)
        m_doc.PageSetup().setOrientation(wdOrientLandscape);
    m_range = m_doc.Range(0, 0);
    m_doc.Paragraphs(1).setAlignment(wdAlignParagraphCenter);
    m_range.InsertBefore(title + CR + CR);
    m_range.Font().setOutline(true);
}

WordReport::~WordReport() = default;

// Replaces m_range as well as returning it, so two calls in a row move the place twice. After a
// range that ends at 10, BeforeEnd starts the new one at 9 and AtEnd at 10.
Range WordReport::next(Place place)
{
    m_range = m_doc.Range(place == Place::AtEnd ? m_range.End() : m_range.End() - 1);
    return m_range;
}

void WordReport::heading(const QString& text)
{
    next();
    m_range.Font().setColor(wdColorBlue);
    m_range.Font().setOutline(true);
    m_range.ParagraphFormat().setAlignment(wdAlignParagraphRight);
    m_range.InsertBefore(CR + text + CR + CR);
}

ReportTable WordReport::table(int rows, int columns, Place place, bool centred)
{
    // Tested before next() moves m_range, so a refused table leaves both the document and the
    // writing place as they were.
    if (rows > kTableRowLimit)
        throw Error(tooManyRowsText(m_title, rows));
    next(place);
    Table t = m_doc.Tables().Add(m_range, rows, columns);
    t.Borders().setEnable(true);
    if (centred)
        m_range.ParagraphFormat().setAlignment(wdAlignParagraphCenter);
    m_range.Font().setOutline(false);
    return ReportTable(t, rows, columns);
}

void WordReport::closing(const QString& text)
{
    next();
    m_range.InsertBefore(text);
    m_range.Font().setColor(wdColorDarkRed);
}

void ReportTable::header(const QStringList& titles)
{
    // A long table shows its titles again on every page.
    m_table.Rows(1).setHeadingFormat(true);
    for (int c = 1; c <= m_columns; ++c) {
        Range r = m_table.Cell(1, c).Range();
        // Missing titles give blank cells and surplus ones are dropped: 3 titles over 4 columns
        // leave cell 4 empty.
        r.setText(c <= titles.size() ? titles[c - 1] : QString());
        r.Font().setColor(wdColorRed);
    }
}

// The row counts from the top of the table, so the first row under the header is 2. All texts are
// collected before fillRow() writes them; a supplier that throws leaves the row unwritten.
void ReportTable::body(int row, const std::function<QString(int col)>& cell, bool bold)
{
    std::vector<QString> texts(static_cast<size_t>(m_columns));
    for (int c = 1; c <= m_columns; ++c)
        texts[size_t(c - 1)] = cell ? cell(c) : QString();
    m_table.fillRow(row, texts, wdColorBlack, bold);
}

// Column 1 is taken by the label, so the callback is first asked for column 2. Without a callback
// the other cells are blanked.
void ReportTable::summary(int row, const std::function<QString(int col)>& summary)
{
    // The totals never stand alone at the top of a page: the row before goes with them.
    if (row > 1)
        m_table.Rows(row - 1).setKeepWithNext(true);
    m_table.Cell(row, 1).Range().setText(QStringLiteral("סיכום"));
    for (int c = 2; c <= m_columns; ++c)
        m_table.Cell(row, c).Range().setText(summary ? summary(c) : QString());
}

void ReportTable::set(int row, int column, const QString& text) { m_table.Cell(row, column).Range().setText(text); }
void ReportTable::set(int row, int column, double number) { m_table.Cell(row, column).Range().setText(number); }
void ReportTable::setColor(int row, int column, long colour) { m_table.Cell(row, column).Range().Font().setColor(colour); }
void ReportTable::setBold(int row, int column) { m_table.Cell(row, column).Range().Font().setBold(true); }
void ReportTable::fit(int column) { m_table.Columns(column).AutoFit(); }

void addBlock(WordReport& report, const ReportBlock& block)
{
    // Header, body rows and the optional summary, added as long long so that a huge row count
    // cannot overflow int. With a summary, 32,765 body rows need 32,767 and fit; 32,766 need
    // 32,768 and are refused. table() has the same limit, but by then the heading would be in the
    // document.
    const long long needed = 1LL + block.rows + (block.summary ? 1 : 0);
    if (needed > kTableRowLimit)
        throw Error(tooManyRowsText(report.title(), needed));
    if (!block.heading.isEmpty())
        report.heading(block.heading);
    const int columns = int(block.columns.size());
    const int rows = int(needed);
    ReportTable t = report.table(rows, columns, block.place, block.centred);
    t.header(block.columns);
    std::vector<QString> texts(static_cast<size_t>(columns));
    for (int r = 1; r <= block.rows; ++r) {
        for (int c = 1; c <= columns; ++c)
            texts[size_t(c - 1)] = block.cell ? block.cell(r, c) : QString();
        // Body row r is table row r + 1, below the header. The buffer is reused, since each pass
        // overwrites all its entries.
        t.table().fillRow(r + 1, texts, wdColorBlack);
        if (block.bold)
            for (int c = 1; c <= columns; ++c)
                if (block.bold(r, c))
                    t.table().Cell(r + 1, c).Range().Font().setBold(true);
    }
    if (block.summary)
        t.summary(rows, block.summary);
    // Fitting goes by contents, so it waits until the body and summary are written.
    t.fitLast();
}

} // namespace word
