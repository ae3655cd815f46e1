/*
 * Turns calls on small handle objects into reads and changes of one shared DocumentData. A handle
 * holds a shared pointer to the document or to a range, plus at most a few indexes, so copies of
 * it act on the same document and keep it alive. Calls first reject a missing document, then check
 * their arguments and, where they write fields directly, that the document is writable. Positions,
 * lengths and the moving of live ranges are left to the model. Callers count from 1, while table,
 * row and cell indexes are kept from 0.
 */
#include "common/word/Word.h"

#include "common/Numbers.h"
#include "common/word/Model.h"

namespace word {

using detail::CharFormat;
using detail::DocumentData;
using detail::RangeData;

namespace {
// The reference stays good only while the range data, which owns a share of the document, is
// alive.
DocumentData& docOf(const std::shared_ptr<RangeData>& r)
{
    if (!r || !r->doc)
        throw Error("הטווח אינו שייך למסמך");
    return *r->doc;
}
// A default-constructed Document or Table holds no document, so this is where using one becomes an
// Error.
DocumentData& need(const std::shared_ptr<DocumentData>& d)
{
    if (!d)
        throw Error("אין מסמך פתוח");
    return *d;
}
} // namespace

// Font / ParagraphFormat

// Sets a character format over a range: every run and mark of a cell, or the characters
// of a story range.
template <typename F>
static void applyCharFormat(detail::DocumentData& d, detail::RangeData& range, F f)
{
    // A cell is reached by its indexes, not by start and end, so all its runs and marks are
    // changed. Formatting alters no text length, so the cached row and table lengths need no
    // recount.
    if (range.isCell()) {
        d.checkWritable();
        for (auto& p : d.cell(range.cellTable, range.cellRow, range.cellColumn).paragraphs) {
            for (auto& r : p.runs)
                f(r.format);
            f(p.mark);
        }
        return;
    }
    d.formatRange(range.start, range.end, f);
}

void Font::setOutline(bool on)
{
    auto& d = docOf(m_range);
    auto f = [on](CharFormat& c) { c.outline = on; };
    applyCharFormat(d, *m_range, f);
}

void Font::setColor(long colour)
{
    auto& d = docOf(m_range);
    // The automatic colour is negative (-16777216), so it has to be let through before the range
    // test. wdColorBlue, 16711680, is below the limit of 16777215 and passes; 16777216 is refused.
    if (colour != wdColorAutomatic && (colour < 0 || colour > 0xFFFFFF))
        throw Error("ערך הצבע אינו חוקי");
    auto f = [colour](CharFormat& c) { c.color = colour; };
    applyCharFormat(d, *m_range, f);
}

void Font::setBold(bool on)
{
    auto& d = docOf(m_range);
    auto f = [on](CharFormat& c) { c.bold = on; };
    applyCharFormat(d, *m_range, f);
}

void ParagraphFormat::setAlignment(int align)
{
    auto& d = docOf(m_range);
    // The model's -1, which leaves alignment to the style, can't be set from here: once aligned, a
    // paragraph keeps an explicit value.
    if (align < 0 || align > 3)
        throw Error("ערך היישור אינו חוקי");
    if (m_range->isCell()) {
        d.checkWritable();
        for (auto& p : d.cell(m_range->cellTable, m_range->cellRow, m_range->cellColumn).paragraphs)
            p.alignment = align;
        return;
    }
    d.alignRange(m_range->start, m_range->end, align);
}

// Range

long Range::Start() const { return m_data ? m_data->start : 0; }
// A null range reads as 0 to 0 instead of throwing as Text() does.
long Range::End() const { return m_data ? m_data->end : 0; }

QString Range::Text() const
{
    auto& d = docOf(m_data);
    // The model's cell text leaves out the end mark, so it is added here as two characters for one
    // position: a cell holding "ab" covers 3 positions but returns 4 characters. Don't use the
    // text's length to work out positions.
    if (m_data->isCell())
        return d.cell(m_data->cellTable, m_data->cellRow, m_data->cellColumn).text() + QStringLiteral("\r\a");
    return d.textOf(m_data->start, m_data->end);
}

void Range::setText(const QString& text)
{
    auto& d = docOf(m_data);
    if (!m_data->isCell())
        throw Error("ניתן לכתוב טקסט רק בתא של טבלה");
    d.setCellText(m_data->cellTable, m_data->cellRow, m_data->cellColumn, text);
}

void Range::setText(double number) { setText(common::plainNumber(number)); }

void Range::InsertBefore(const QString& text)
{
    auto& d = docOf(m_data);
    // The range passes itself along with its start so that it can be told from the other live
    // ranges and grow over the new text.
    d.insertText(m_data->start, text, m_data.get());
}

Font Range::Font() const
{
    // Called only for its check, so a detached range fails here and not later in a setter.
    docOf(m_data);
    return word::Font(m_data);
}

ParagraphFormat Range::ParagraphFormat() const
{
    docOf(m_data);
    return word::ParagraphFormat(m_data);
}

// Cell, Borders, Column, Row, Rows, Table, Tables

Range Cell::Range() const
{
    auto& d = need(m_doc);
    auto& c = d.cell(m_table, m_row, m_column);
    const long start = d.cellStart(m_table, m_row, m_column);
    // makeRange knows only positions. The three indexes set below make isCell() true, which is
    // what lets setText accept the range and Text() add the end mark. With "ab" in a cell that
    // starts at 10, the range is 10 to 13, end mark included.
    auto r = d.makeRange(start, start + c.length());
    r->cellTable = m_table;
    r->cellRow = m_row;
    r->cellColumn = m_column;
    return word::Range(r);
}

namespace {
void checkColour(long colour)
{
    if (colour != wdColorAutomatic && (colour < 0 || colour > 0xFFFFFF))
        throw Error("ערך הצבע אינו חוקי");
}
} // namespace

void Cell::fill(const QString& text, long colour, bool bold) const
{
    auto& d = need(m_doc);
    // The text stays even when the colour is refused.
    try {
        // Checked ahead of the write so that the usual case needs one fillCell call; the handler
        // then keeps the result that setText followed by a failing setColor would give.
        checkColour(colour);
    } catch (const Error&) {
        d.setCellText(m_table, m_row, m_column, text);
        throw;
    }
    d.fillCell(m_table, m_row, m_column, text, colour, bold);
}

void Table::fillRow(int row, const std::vector<QString>& texts, long colour, bool bold) const
{
    auto& d = need(m_doc);
    auto& t = d.table(m_index);
    // The row number is tested first because the last test indexes with it. Fewer texts than cells
    // are accepted: for a row of 3 cells, 2 texts pass and 4 throw.
    if (row < 1 || row > int(t.rows.size()) || texts.size() > t.rows[size_t(row - 1)].cells.size())
        throw Error("התא המבוקש אינו קיים בטבלה");
    // A refused colour throws before any cell of the row is written.
    checkColour(colour);
    d.fillRow(m_index, row - 1, texts, colour, bold);
}

void Borders::setEnable(bool on)
{
    auto& d = need(m_doc);
    d.checkWritable();
    d.table(m_table).borders = on;
}

void Column::AutoFit()
{
    auto& d = need(m_doc);
    d.checkWritable();
    auto& t = d.table(m_table);
    if (m_column < 1 || m_column > t.columns)
        throw Error("העמודה המבוקשת אינה קיימת בטבלה");
    // Kept from 1, as the set expects; fitting the same column twice changes nothing.
    t.autofit.insert(m_column);
}

Cell Row::Cells(int n) const
{
    auto& d = need(m_doc);
    auto& t = d.table(m_table);
    // Counts this row's own cells, not the table's columns, since a row with merged cells can have
    // fewer. m_row was checked when Table::Rows(int) made the handle.
    if (n < 1 || n > int(t.rows[m_row].cells.size()))
        throw Error("התא המבוקש אינו קיים בטבלה");
    return word::Cell(m_doc, m_table, m_row, n - 1);
}

void Row::setHeadingFormat(bool on)
{
    auto& d = need(m_doc);
    d.checkWritable();
    d.table(m_table).rows[size_t(m_row)].heading = on;
}

void Row::setKeepWithNext(bool on)
{
    auto& d = need(m_doc);
    d.checkWritable();
    d.table(m_table).rows[size_t(m_row)].keepWithNext = on;
}

int Row::CellsCount() const { return int(need(m_doc).table(m_table).rows[m_row].cells.size()); }

int Rows::Count() const { return int(need(m_doc).table(m_table).rows.size()); }

Cell Table::Cell(int row, int column) const
{
    auto& d = need(m_doc);
    auto& t = d.table(m_index);
    if (row < 1 || row > int(t.rows.size()) || column < 1 || column > int(t.rows[row - 1].cells.size()))
        throw Error("התא המבוקש אינו קיים בטבלה");
    return word::Cell(m_doc, m_index, row - 1, column - 1);
}

Borders Table::Borders() const
{
    // Looks the table up only to fail early on a bad index; the result isn't used.
    need(m_doc).table(m_index);
    return word::Borders(m_doc, m_index);
}

Column Table::Columns(int n) const
{
    auto& t = need(m_doc).table(m_index);
    if (n < 1 || n > t.columns)
        throw Error("העמודה המבוקשת אינה קיימת בטבלה");
    // Unlike rows and cells, the column number is passed on still counted from 1.
    return word::Column(m_doc, m_index, n);
}

Rows Table::Rows() const
{
    need(m_doc).table(m_index);
    return word::Rows(m_doc, m_index);
}

Row Table::Rows(int r) const
{
    auto& t = need(m_doc).table(m_index);
    if (r < 1 || r > int(t.rows.size()))
        throw Error("השורה המבוקשת אינה קיימת בטבלה");
    return word::Row(m_doc, m_index, r - 1);
}

int Table::ColumnsCount() const { return need(m_doc).table(m_index).columns; }

Range Table::Range() const
{
    auto& d = need(m_doc);
    const long start = d.tableStart(m_index);
    // An empty table of 2 rows and 3 columns is 2 * (3 + 1) = 8 long, so from 5 it covers 5 to 13.
    // This is not a cell's range, so setText refuses it.
    return word::Range(d.makeRange(start, start + d.table(m_index).length));
}

Table Tables::Add(word::Range& range, int rows, int columns)
{
    auto& d = need(m_doc);
    // Compares the document pointers themselves, as positions from another document would mean
    // nothing here.
    if (!range.m_data || range.m_data->doc != m_doc)
        throw Error("הטווח אינו שייך למסמך");
    if (range.m_data->isCell())
        throw Error("לא ניתן להוסיף טבלה בתוך טבלה");
    return d.addTable(*range.m_data, rows, columns);
}

Table Tables::Item(int n) const
{
    auto& d = need(m_doc);
    const auto top = d.topTables();
    if (n < 1 || n > int(top.size()))
        throw Error("הטבלה המבוקשת אינה קיימת במסמך");
    // The nth table in story order need not be at index n - 1 of the document's tables: if top is
    // {1, 0}, Item(1) gives index 1.
    return word::Table(m_doc, top[n - 1]);
}

int Tables::Count() const { return int(need(m_doc).topTables().size()); }

// Paragraph, PageSetup, Envelope, Document

void Paragraph::setAlignment(int align)
{
    auto& d = need(m_doc);
    d.checkWritable();
    if (align < 0 || align > 3)
        throw Error("ערך היישור אינו חוקי");
    // The handle keeps a paragraph number, not a live position, so it is looked up again at each
    // use. After a paragraph is inserted earlier in the story, the same handle means a different
    // paragraph.
    auto all = d.allParagraphs();
    if (m_index < 1 || m_index > int(all.size()))
        throw Error("הפסקה המבוקשת אינה קיימת במסמך");
    all[m_index - 1]->alignment = align;
}

void PageSetup::setOrientation(int o)
{
    auto& d = need(m_doc);
    d.checkWritable();
    if (o != wdOrientPortrait && o != wdOrientLandscape)
        throw Error("ערך כיוון הדף אינו חוקי");
    d.orientation = o;
}

int PageSetup::Orientation() const { return need(m_doc).orientation; }

void Envelope::Insert(const QString& address, const QString& returnAddress)
{
    auto& d = need(m_doc);
    d.checkWritable();
    d.envelope = std::make_unique<detail::Envelope>(detail::Envelope{address, returnAddress});
}

void Document::Activate() { need(m_data); }

Range Document::Range(long start, long end) const { return word::Range(need(m_data).makeRange(start, end)); }

Range Document::Range(long start) const
{
    auto& d = need(m_data);
    return word::Range(d.makeRange(start, d.length()));
}

// For a new document this is 0 to 1, its single paragraph mark.
Range Document::Content() const { return Range(0); }

Paragraph Document::Paragraphs(int n) const
{
    auto& d = need(m_data);
    if (n < 1 || n > int(d.allParagraphs().size()))
        throw Error("הפסקה המבוקשת אינה קיימת במסמך");
    return word::Paragraph(m_data, n);
}

int Document::ParagraphsCount() const { return int(need(m_data).allParagraphs().size()); }

// No check here: a null document throws only when the orientation is read or set.
PageSetup Document::PageSetup() const { return word::PageSetup(m_data); }

Tables Document::Tables() const
{
    need(m_data);
    return word::Tables(m_data);
}

Envelope Document::Envelope() const
{
    need(m_data);
    return word::Envelope(m_data);
}

QString Document::FullName() const { return need(m_data).fullName; }

QByteArray Document::toDocx() const { return detail::writeDocx(need(m_data)); }

} // namespace word
