/*
 * Keeps a document as an ordered list of blocks, where a block is either one paragraph or an index
 * into the tables, and addresses the content by character position. A paragraph takes its text
 * plus one position for its mark, and a table row takes one more after its cells. Lengths are
 * cached: rows and tables hold totals, a table fills its row offsets on demand, and the document
 * does the same for block starts. An edit finds its spot through locate or cellStart, changes the
 * paragraphs, reports the new lengths through rowChanged and lengthChanged, and moves the live
 * ranges to match.
 */
#include "common/word/Model.h"

#include <algorithm>
#include <iterator>

namespace word::detail {

long Paragraph::textLength() const
{
    long n = 0;
    for (const auto& r : runs)
        n += r.text.size();
    return n;
}

QString Paragraph::text() const
{
    QString s;
    for (const auto& r : runs)
        s += r.text;
    return s;
}

// An offset at or past the end of the text yields the format of the paragraph mark, so an empty
// paragraph still has a format to hand to text put into it.
CharFormat Paragraph::formatAt(long offset) const
{
    long at = 0;
    for (const auto& r : runs) {
        if (offset < at + r.text.size())
            return r.format;
        at += r.text.size();
    }
    return mark;
}

// Each paragraph counts its mark, so a cell with one empty paragraph has length 1, not 0.
long CellData::length() const
{
    long n = 0;
    for (const auto& p : paragraphs)
        n += p.length();
    return n;
}

QString CellData::text() const
{
    QStringList parts;
    for (const auto& p : paragraphs)
        parts << p.text();
    return parts.join(QChar(13));
}

void RowData::recount()
{
    // Starts at 1 for the end-of-row mark: a row of two empty cells has length 1 + 1 + 1 = 3.
    length = 1;
    for (const auto& c : cells)
        length += c.length();
}

void TableData::recount()
{
    // Sums the kept row lengths, so the rows must be recounted first. Setting valid to 0 makes
    // rowOffset rebuild all offsets after the first.
    length = 0;
    for (const auto& r : rows)
        length += r.length;
    valid = 0;
}

// Must run after each change to a cell's length. The table total is corrected by the difference,
// which spares a sum over all rows.
void TableData::rowChanged(int row)
{
    const long before = rows[size_t(row)].length;
    rows[size_t(row)].recount();
    length += rows[size_t(row)].length - before;
    // The offset of `row` itself depends on the rows before it and still holds; those after it are
    // stale.
    valid = std::min(valid, row);
}

// prefix[k] is the length of rows 0 to k-1, and entries up to `valid` are right. The loop extends
// them just as far as asked, so filling a table from top to bottom does not sum the rows again for
// each cell. The cache is written from a const method, so even readers change shared state.
long TableData::rowOffset(int row) const
{
    if (prefix.size() < rows.size() + 1)
        prefix.resize(rows.size() + 1);
    while (valid < row) {
        prefix[size_t(valid) + 1] = prefix[size_t(valid)] + rows[size_t(valid)].length;
        ++valid;
    }
    return prefix[size_t(row)];
}

// Splits at CR, LF or CR LF and drops character 7 without starting a paragraph. The result has at
// least one part: empty text gives one empty part, and "a\r" gives "a" and "".
std::vector<QString> splitParagraphs(const QString& text)
{
    std::vector<QString> parts(1);
    // Spans between marks are taken whole: most texts are one paragraph with no mark.
    qsizetype from = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        // The step past the last character acts as a mark, so the final span is flushed by the
        // same code.
        const char16_t c = i < n ? text[i].unicode() : 13;
        if (c != 13 && c != 10 && c != 7)
            continue;
        // After any mark `from` is at least 1, so this holds just when the whole text has no mark,
        // and the string is assigned whole instead of being appended piece by piece.
        if (from == 0 && i == n)
            parts.back() = text;
        else
            parts.back() += QStringView(text).sliced(from, i - from);
        from = i + 1;
        if (i == n || c == 7)
            continue;
        // Skips the LF of a CR LF pair. In "a\r\nb" the CR is at 1, i moves to 2 and `from`
        // becomes 3, which gives "a" and "b" with no empty part between.
        if (c == 13 && i + 1 < n && text[i + 1] == QChar(10))
            from = ++i + 1;
        parts.emplace_back();
    }
    return parts;
}

namespace {

// Applies `apply` to the characters [from, to) of a paragraph's text, splitting runs.
void applyToRuns(Paragraph& p, long from, long to, const std::function<void(CharFormat&)>& apply)
{
    if (from >= to)
        return;
    std::vector<Run> out;
    long at = 0;
    for (auto& r : p.runs) {
        const long rs = at, re = at + r.text.size();
        at = re;
        // [a, b) is the part of this run inside the span. For a run over 0 to 10 and a span of 3
        // to 6, the run becomes three: 0 to 3, 3 to 6 with the change applied, and 6 to 10.
        const long a = std::max(rs, from), b = std::min(re, to);
        if (a >= b) {
            out.push_back(r);
            continue;
        }
        if (a > rs)
            out.push_back({r.text.mid(0, a - rs), r.format});
        Run mid{r.text.mid(a - rs, b - a), r.format};
        apply(mid.format);
        out.push_back(mid);
        if (b < re)
            out.push_back({r.text.mid(b - rs), r.format});
    }
    // Merge neighbours of equal formatting.
    std::vector<Run> merged;
    for (auto& r : out) {
        // Empty runs are dropped, so they cannot keep two runs of equal format apart.
        if (r.text.isEmpty())
            continue;
        if (!merged.empty() && merged.back().format == r.format)
            merged.back().text += r.text;
        else
            merged.push_back(std::move(r));
    }
    p.runs = std::move(merged);
}

void insertIntoRuns(Paragraph& p, long offset, const QString& text, const CharFormat& f)
{
    if (text.isEmpty())
        return;
    long at = 0;
    for (size_t i = 0; i < p.runs.size(); ++i) {
        auto& r = p.runs[i];
        // The <= puts text that falls on a boundary between two runs at the end of the earlier
        // one.
        if (offset <= at + r.text.size()) {
            const long k = offset - at;
            if (r.format == f) {
                r.text.insert(k, text);
            } else {
                // Different formats cut the run in two around the new text: "X" at offset 2 of
                // "abcd" gives "ab", "X", "cd".
                Run tail{r.text.mid(k), r.format};
                r.text.truncate(k);
                std::vector<Run> add{Run{text, f}};
                if (!tail.text.isEmpty())
                    add.push_back(tail);
                p.runs.insert(p.runs.begin() + i + 1, add.begin(), add.end());
                // The run is reached by index again because the insert may have moved the vector's
                // storage and left `r` dangling. It is empty when the text went in at the run's
                // very start.
                if (p.runs[i].text.isEmpty())
                    p.runs.erase(p.runs.begin() + i);
            }
            return;
        }
        at += r.text.size();
    }
    // Reached when the paragraph has no runs or the offset lies past its text: the text is
    // appended.
    if (!p.runs.empty() && p.runs.back().format == f)
        p.runs.back().text += text;
    else
        p.runs.push_back({text, f});
}

// Splits paragraph `p` at `offset` and inserts the paragraph texts `parts` there; returns
// the paragraphs that replace `p`.
std::vector<Paragraph> spliceParagraph(const Paragraph& p, long offset, const std::vector<QString>& parts,
                                       const CharFormat& f)
{
    // A single part adds no mark, so the paragraph stays one and keeps its own mark and alignment.
    if (parts.size() == 1) {
        Paragraph q = p;
        insertIntoRuns(q, offset, parts[0], f);
        return {q};
    }
    // Head: the text before the offset, then the first part, ended by a new mark.
    Paragraph head, tail;
    {
        Paragraph h;
        h.alignment = p.alignment;
        h.mark = f;
        Paragraph t;
        t.alignment = p.alignment;
        // The old mark stays with the text that follows the insertion, and the marks that are
        // added take format `f`. Splicing "X" and "Y" into "abcd" at 2 gives "abX" with the new
        // mark and "Ycd" with the old one.
        t.mark = p.mark;
        long at = 0;
        for (const auto& r : p.runs) {
            const long rs = at, re = at + r.text.size();
            at = re;
            // A run that ends exactly at the offset goes whole to the head and one that starts
            // there goes whole to the tail, so the cut below never makes an empty run.
            if (re <= offset)
                h.runs.push_back(r);
            else if (rs >= offset)
                t.runs.push_back(r);
            else {
                h.runs.push_back({r.text.left(offset - rs), r.format});
                t.runs.push_back({r.text.mid(offset - rs), r.format});
            }
        }
        head = h;
        tail = t;
    }
    std::vector<Paragraph> out;
    insertIntoRuns(head, head.textLength(), parts.front(), f);
    out.push_back(head);
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        Paragraph m;
        m.alignment = p.alignment;
        m.mark = f;
        if (!parts[i].isEmpty())
            m.runs.push_back({parts[i], f});
        out.push_back(m);
    }
    insertIntoRuns(tail, 0, parts.back(), f);
    out.push_back(tail);
    return out;
}

long partsLength(const std::vector<QString>& parts)
{
    // One mark between each pair of neighbouring parts; the last part is ended by a mark that is
    // already there. "X" and "Y" add 1 + 2 = 3 positions.
    long n = long(parts.size()) - 1;
    for (const auto& s : parts)
        n += s.size();
    return n;
}

} // namespace

// A new document starts with one block, so locate has something to find.
DocumentData::DocumentData() { blocks.push_back(Block{}); }

// Must follow each change to a block's length or to the list of blocks, with the first block
// affected. That block's own start still holds, since it depends on what comes before it: a change
// in block 3 leaves starts 0 to 3 usable and sets startsValid to 4.
void DocumentData::lengthChanged(int block) const { startsValid = std::min(startsValid, std::max(0, block) + 1); }

// `block` may equal the number of blocks, which yields the length of the whole document.
// startsValid is the first index whose start has to be computed again, and the loop goes no
// further than the one asked for.
long DocumentData::blockStart(int block) const
{
    if (starts.size() != blocks.size() + 1) {
        // Blocks come and go only where lengthChanged was told, so the starts before
        // that point still hold.
        starts.resize(blocks.size() + 1);
        starts[0] = 0;
        startsValid = std::clamp(startsValid, 1, int(blocks.size()) + 1);
    }
    for (; startsValid <= block; ++startsValid) {
        const Block& b = blocks[size_t(startsValid - 1)];
        starts[size_t(startsValid)] =
            starts[size_t(startsValid - 1)] + (b.isTable ? tables[b.table]->length : b.paragraph.length());
    }
    return starts[size_t(block)];
}

// lastBlockOf is a hint about where to begin. Each candidate is checked, so a hint made stale by
// inserted blocks costs time but not correctness. A table found in no block gives the number of
// blocks.
int DocumentData::blockOf(int table) const
{
    auto holds = [&](int i) { return blocks[size_t(i)].isTable && blocks[size_t(i)].table == table; };
    // A report asks about the table it just added, which comes after the last one asked.
    const int n = int(blocks.size());
    const int from = std::clamp(lastBlockOf, 0, n);
    for (int i = from; i < n; ++i)
        if (holds(i))
            return lastBlockOf = i;
    for (int i = 0; i < from; ++i)
        if (holds(i))
            return lastBlockOf = i;
    return n;
}

long DocumentData::length() const { return blockStart(int(blocks.size())); }

int DocumentData::blockAt(long position) const
{
    const int n = int(blocks.size());
    // Brings all starts up to date, since the search below reads them directly.
    blockStart(n);
    // Every block is at least one position long, so the starts rise strictly.
    const auto it = std::upper_bound(starts.begin(), starts.begin() + n, position);
    return std::max(0, int(it - starts.begin()) - 1);
}

// Out-of-range bounds are clamped, and a reversed pair collapses to an empty range at `start`. The
// document must already be owned by a shared_ptr, or shared_from_this throws.
std::shared_ptr<RangeData> DocumentData::makeRange(long start, long end)
{
    const long len = length();
    start = std::clamp(start, 0L, len);
    end = std::clamp(end, 0L, len);
    if (end < start)
        end = start;
    auto r = std::make_shared<RangeData>();
    r->doc = shared_from_this();
    r->start = start;
    r->end = end;
    // The document holds its ranges weakly so that it can move them without keeping them alive.
    // Expired entries are swept out here; the loops elsewhere just skip them.
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](const auto& w) { return w.expired(); }),
                 ranges.end());
    ranges.push_back(r);
    return r;
}

void DocumentData::checkWritable() const
{
    if (readOnly)
        throw Error("המסמך נפתח לקריאה בלבד");
}

TableData& DocumentData::table(int index)
{
    if (index < 0 || index >= int(tables.size()))
        throw Error("הטבלה המבוקשת אינה קיימת במסמך");
    // The entries are pointers, so the reference stays good when more tables are added.
    return *tables[index];
}

CellData& DocumentData::cell(int t, int row, int column)
{
    auto& tb = table(t);
    if (row < 0 || row >= int(tb.rows.size()) || column < 0 || column >= int(tb.rows[row].cells.size()))
        throw Error("התא המבוקש אינו קיים בטבלה");
    return tb.rows[row].cells[column];
}

long DocumentData::tableStart(int t) const { return blockStart(blockOf(t)); }

// Adds up the table's start, the row's offset and the earlier cells. For a table at 10 with rows
// of two empty cells, row 1, column 1 is at 10 + 3 + 1 = 14. The indexes are not checked here;
// setCellText checks them through cell() first.
long DocumentData::cellStart(int t, int row, int column) const
{
    const auto& tb = *tables[t];
    long at = tableStart(t) + tb.rowOffset(row);
    for (int c = 0; c < column; ++c)
        at += tb.rows[row].cells[c].length();
    return at;
}

// Finds the paragraph that owns a position. The position is clamped to the last mark, so the end
// of the document lands in the final paragraph. The result points into the block and cell vectors
// and goes stale once paragraphs or blocks are inserted or erased, so it must be fetched again
// after such an edit.
DocumentData::Place DocumentData::locate(long position)
{
    const long len = length();
    position = std::clamp(position, 0L, len - 1);
    Place pl;
    const int first = blockAt(position);
    long at = blockStart(first);
    for (int i = first; i < int(blocks.size()); ++i) {
        auto& b = blocks[i];
        if (!b.isTable) {
            const long l = b.paragraph.length();
            if (position < at + l) {
                pl.block = i;
                pl.paragraph = &b.paragraph;
                pl.offset = position - at;
                pl.paragraphStart = at;
                return pl;
            }
            at += l;
            continue;
        }
        auto& tb = *tables[b.table];
        if (position >= at + tb.length) {
            at += tb.length;
            continue;
        }
        pl.block = i;
        pl.table = b.table;
        for (int r = 0; r < int(tb.rows.size()); ++r) {
            auto& row = tb.rows[r];
            if (position >= at + row.length) {
                at += row.length;
                continue;
            }
            pl.row = r;
            for (int c = 0; c < int(row.cells.size()); ++c) {
                auto& cell = row.cells[c];
                for (int p = 0; p < int(cell.paragraphs.size()); ++p) {
                    const long l = cell.paragraphs[p].length();
                    if (position < at + l) {
                        pl.cell = c;
                        pl.cellParagraph = p;
                        pl.paragraph = &cell.paragraphs[p];
                        pl.offset = position - at;
                        pl.paragraphStart = at;
                        return pl;
                    }
                    at += l;
                }
            }
            // The end-of-row mark: text put there goes at the end of the row's last cell.
            auto& last = row.cells.back();
            pl.rowMark = true;
            pl.cell = int(row.cells.size()) - 1;
            pl.cellParagraph = int(last.paragraphs.size()) - 1;
            pl.paragraph = &last.paragraphs.back();
            pl.offset = pl.paragraph->textLength();
            // Chosen so that paragraphStart + offset is still the position asked for. In a
            // one-cell row holding "ab" at 10, the row mark is at 13: offset is 2 and this becomes
            // 11, although the paragraph itself begins at 10.
            pl.paragraphStart = position - pl.offset;
            return pl;
        }
    }
    return pl; // not reached: the story ends in a paragraph
}

// A range that ends at `at` does not grow, and one that starts there is pushed along. Inserting 3
// at 5 leaves [2, 5) alone, turns [5, 8) into [8, 11) and [2, 8) into [2, 11), and moves an empty
// range at 5 to 8. `self` is skipped because the caller sets its bounds itself.
void DocumentData::moveRangesForInsert(long at, long count, RangeData* self)
{
    for (auto& w : ranges) {
        auto r = w.lock();
        if (!r || r.get() == self)
            continue;
        const long s = r->start;
        if (r->end > at || (r->end == at && s == at))
            r->end += count;
        if (s >= at)
            r->start += count;
    }
}

void DocumentData::moveRangesForReplace(long from, long to, long count)
{
    // Bounds at or before `from` stay, and those at or past `to` shift by the difference. Inside
    // the replaced span a start falls back to `from` and an end goes to the end of the new
    // content. Replacing 10 to 14 with 2 characters makes delta -2: a bound at 20 becomes 18, a
    // start at 12 becomes 10 and an end at 12 stays 12.
    const long delta = count - (to - from);
    auto map = [&](long x, bool isEnd) {
        if (x <= from)
            return x;
        if (x >= to)
            return x + delta;
        return isEnd ? from + count : from;
    };
    for (auto& w : ranges) {
        auto r = w.lock();
        if (!r)
            continue;
        r->start = map(r->start, false);
        r->end = std::max(r->start, map(r->end, true));
    }
}

void DocumentData::insertText(long position, const QString& text, RangeData* self)
{
    checkWritable();
    const auto parts = splitParagraphs(text);
    const long count = partsLength(parts);
    // Text made up of nothing but character 7 also ends here, since the split drops it.
    if (count == 0)
        return;
    Place pl = locate(position);
    // Position and format are read before the splice result is stored, because erasing the old
    // paragraph below invalidates pl.paragraph.
    const long at = pl.paragraphStart + pl.offset;
    const CharFormat f = pl.paragraph->formatAt(pl.offset);
    auto replaced = spliceParagraph(*pl.paragraph, pl.offset, parts, f);
    if (pl.table < 0) {
        std::vector<Block> nb;
        for (auto& p : replaced)
            nb.push_back(Block{false, std::move(p), -1});
        blocks.erase(blocks.begin() + pl.block);
        blocks.insert(blocks.begin() + pl.block, std::make_move_iterator(nb.begin()), std::make_move_iterator(nb.end()));
    } else {
        auto& tb = *tables[pl.table];
        auto& cell = tb.rows[pl.row].cells[pl.cell];
        cell.paragraphs.erase(cell.paragraphs.begin() + pl.cellParagraph);
        cell.paragraphs.insert(cell.paragraphs.begin() + pl.cellParagraph, std::make_move_iterator(replaced.begin()),
                               std::make_move_iterator(replaced.end()));
        // The table's total feeds the block starts, so a change inside a cell has to be reported
        // both here and through lengthChanged.
        tb.rowChanged(pl.row);
    }
    lengthChanged(pl.block);
    moveRangesForInsert(at, count, self);
    // The caller's range ends up starting at the insertion and covering at least the new text: [2,
    // 5) with 3 characters put in at 5 becomes [5, 8).
    if (self) {
        self->start = at;
        self->end += count;
        if (self->end < at + count)
            self->end = at + count;
    }
}

Table DocumentData::addTable(RangeData& range, int rows, int columns)
{
    checkWritable();
    if (rows < 1 || columns < 1 || rows > 32767 || columns > 63)
        throw Error("מספר השורות או העמודות של הטבלה אינו חוקי");
    Place pl = locate(range.start);
    if (pl.table >= 0)
        throw Error("לא ניתן להוסיף טבלה בתוך טבלה");
    // A table is a block of its own and cannot sit inside a paragraph, so the paragraph is split
    // at the range's start. The place is looked up again because insertText replaced the block,
    // and + 1 steps over the new mark to the second half.
    if (pl.offset > 0) {
        insertText(pl.paragraphStart + pl.offset, QString(QChar(13)), nullptr);
        pl = locate(pl.paragraphStart + pl.offset + 1);
    }
    const long at = pl.paragraphStart;
    // A reference into the blocks, so it is used up before the insert below may move them.
    const Paragraph& here = *pl.paragraph;
    Paragraph cellParagraph;
    cellParagraph.alignment = here.alignment;
    cellParagraph.mark = here.formatAt(0);

    auto t = std::make_unique<TableData>();
    t->columns = columns;
    t->rows.resize(rows);
    for (auto& r : t->rows) {
        r.cells.resize(columns);
        for (auto& c : r.cells)
            c.paragraphs.push_back(cellParagraph);
        // Rows are counted before the table, which sums their kept lengths. With r rows and c
        // columns of empty cells the total is r * (c + 1), so 2 by 3 gives 8.
        r.recount();
    }
    t->recount();
    const long len = t->length;
    tables.push_back(std::move(t));
    // Tables are numbered in the order they are added, whatever their place in the document.
    const int index = int(tables.size()) - 1;
    Block b;
    b.isTable = true;
    b.table = index;
    blocks.insert(blocks.begin() + pl.block, b);
    lengthChanged(pl.block);
    moveRangesForInsert(at, len, &range);
    range.start = at;
    // The range covers the table and the first position after it: 2 by 3 at 10 gives [10, 19).
    range.end = at + len + 1;
    return Table(shared_from_this(), index);
}

void DocumentData::setCellText(int t, int row, int column, const QString& text)
{
    checkWritable();
    CellData& c = cell(t, row, column);
    // Start, old length and format are all taken before the cell changes. The content leaves out
    // the last mark, which stays in place, so a range that starts in the next cell just shifts.
    const long from = cellStart(t, row, column);
    const long oldContent = c.length() - 1;
    const CharFormat f = c.paragraphs.front().formatAt(0);
    // One paragraph's text into a cell of one paragraph, as reports fill their cells: the
    // paragraph is kept and only its runs change.
    const bool oneParagraph = std::none_of(text.cbegin(), text.cend(), [](QChar ch) {
        const char16_t u = ch.unicode();
        return u == 13 || u == 10 || u == 7;
    });
    if (oneParagraph && c.paragraphs.size() == 1) {
        Paragraph& p = c.paragraphs.front();
        p.runs.clear();
        if (!text.isEmpty())
            p.runs.push_back({text, f});
        tables[t]->rowChanged(row);
        lengthChanged(blockOf(t));
        moveRangesForReplace(from, from + oldContent, c.length() - 1);
        return;
    }
    const auto parts = splitParagraphs(text);
    const int alignment = c.paragraphs.front().alignment;
    const CharFormat cellMark = c.paragraphs.back().mark;
    std::vector<Paragraph> np;
    for (size_t i = 0; i < parts.size(); ++i) {
        Paragraph p;
        p.alignment = alignment;
        // The last paragraph keeps the cell's own final mark, and marks before it take the format
        // of the cell's first character.
        p.mark = i + 1 == parts.size() ? cellMark : f;
        if (!parts[i].isEmpty())
            p.runs.push_back({parts[i], f});
        np.push_back(std::move(p));
    }
    c.paragraphs = std::move(np);
    auto& tb = *tables[t];
    tb.rowChanged(row);
    lengthChanged(blockOf(t));
    moveRangesForReplace(from, from + oldContent, c.length() - 1);
}

// Recolours the marks as well as the runs, so text later put into an empty cell picks up the
// colour through formatAt. With `bold` false, existing bold is left as it is. Formatting changes
// no lengths, so nothing is recounted after setCellText.
void DocumentData::fillCell(int t, int row, int column, const QString& text, long colour, bool bold)
{
    setCellText(t, row, column, text);
    auto f = [&](CharFormat& c) {
        c.color = colour;
        if (bold)
            c.bold = true;
    };
    for (auto& p : cell(t, row, column).paragraphs) {
        for (auto& r : p.runs)
            f(r.format);
        f(p.mark);
    }
}

// Fills a row in one pass, with one recount and one move of the ranges, when each cell has a
// single paragraph and receives unmarked text. Otherwise it goes through fillCell. `t` and `row`
// index directly and must be valid.
void DocumentData::fillRow(int t, int row, const std::vector<QString>& texts, long colour, bool bold)
{
    checkWritable();
    auto& tb = *tables[t];
    auto& cells = tb.rows[size_t(row)].cells;
    const long from = cellStart(t, row, 0);
    long to = from;
    for (const auto& c : cells)
        to += c.length();
    --to; // the last cell's content ends before its mark
    const auto marked = [](const QString& text) {
        return std::any_of(text.cbegin(), text.cend(), [](QChar ch) {
            const char16_t u = ch.unicode();
            return u == 13 || u == 10 || u == 7;
        });
    };
    // A range ending inside the row moves cell by cell: the cells are filled one by one.
    bool whole = texts.size() == cells.size();
    for (size_t c = 0; whole && c < cells.size(); ++c)
        whole = cells[c].paragraphs.size() == 1 && !marked(texts[c]);
    for (const auto& w : ranges) {
        const auto r = w.lock();
        // Strict comparisons: a range that covers the whole row content or lies outside it can be
        // moved by one total, while a bound between two cells depends on how each cell changed.
        if (whole && r && ((r->start > from && r->start < to) || (r->end > from && r->end < to)))
            whole = false;
    }
    if (!whole) {
        for (size_t c = 0; c < texts.size() && c < cells.size(); ++c)
            fillCell(t, row, int(c), texts[c], colour, bold);
        return;
    }
    long delta = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        Paragraph& p = cells[c].paragraphs.front();
        // Taken before the runs are cleared. Cells "ab" and "" filled with "x" and "yz" give (1 -
        // 2) + (2 - 0) = 1.
        delta += long(texts[c].size()) - p.textLength();
        CharFormat f = p.formatAt(0);
        f.color = colour;
        if (bold)
            f.bold = true;
        p.runs.clear();
        if (!texts[c].isEmpty())
            p.runs.push_back({texts[c], f});
        p.mark.color = colour;
        if (bold)
            p.mark.bold = true;
    }
    tb.rowChanged(row);
    lengthChanged(blockOf(t));
    if (delta == 0)
        return;
    for (auto& w : ranges) {
        const auto r = w.lock();
        if (!r)
            continue;
        // Start and end are tested apart, so a range that begins before the row and ends after it
        // keeps its start and has its end moved.
        if (r->start >= to)
            r->start += delta;
        if (r->end >= to)
            r->end += delta;
    }
}

// Pointers in document order, with table cells row by row. They hold until a block or paragraph is
// inserted or erased.
std::vector<Paragraph*> DocumentData::allParagraphs()
{
    std::vector<Paragraph*> out;
    for (auto& b : blocks) {
        if (!b.isTable) {
            out.push_back(&b.paragraph);
            continue;
        }
        for (auto& r : tables[b.table]->rows)
            for (auto& c : r.cells)
                for (auto& p : c.paragraphs)
                    out.push_back(&p);
    }
    return out;
}

// Indexes into `tables` in the order the tables stand in the document, which may differ from the
// order they were added.
std::vector<int> DocumentData::topTables() const
{
    std::vector<int> out;
    for (const auto& b : blocks)
        if (b.isTable)
            out.push_back(b.table);
    return out;
}

namespace {
// The paragraphs of a span: tables and rows that end before `start` are stepped over by
// their kept lengths, and the walk stops at `end`. f sees every paragraph that may touch
// [start, end), in order.
template <class F>
void forEachParagraphNear(DocumentData& d, long start, long end, F f)
{
    // Blocks wholly before `start` are stepped over by their kept starts.
    const int first = d.blockAt(start);
    long at = d.blockStart(first);
    for (size_t i = size_t(first); i < d.blocks.size(); ++i) {
        auto& b = d.blocks[i];
        if (at >= end)
            return;
        if (!b.isTable) {
            f(b.paragraph, at);
            at += b.paragraph.length();
            continue;
        }
        auto& tb = *d.tables[b.table];
        if (at + tb.length <= start) {
            at += tb.length;
            continue;
        }
        for (auto& r : tb.rows) {
            if (at >= end)
                return;
            if (at + r.length <= start) {
                at += r.length;
                continue;
            }
            // A row that is entered is walked to its end, so f may also get paragraphs outside the
            // span and has to test for itself. f must not change lengths, since `at` is advanced
            // by them.
            for (auto& c : r.cells)
                for (auto& p : c.paragraphs) {
                    f(p, at);
                    at += p.length();
                }
            at += 1; // end-of-row mark
        }
    }
}
} // namespace

void DocumentData::formatRange(long start, long end, const std::function<void(CharFormat&)>& apply)
{
    checkWritable();
    if (start >= end)
        return;
    forEachParagraphNear(*this, start, end, [&](Paragraph& p, long at) {
        const long tl = p.textLength();
        if (at + tl < start || at >= end)
            return;
        // Converts to offsets within the paragraph and leaves out its mark, handled below. For
        // "hello" at 10 and the range [12, 16), characters 2 to 5 change, and the mark at 15
        // changes too.
        applyToRuns(p, std::max(0L, start - at), std::min(tl, end - at), apply);
        const long markAt = at + tl;
        if (markAt >= start && markAt < end)
            apply(p.mark);
    });
}

void DocumentData::alignRange(long start, long end, int alignment)
{
    checkWritable();
    // An empty range is widened by one position for the walk, which would otherwise stop before a
    // paragraph that begins exactly at `start`. The test inside then picks the paragraph holding
    // that position, its mark included.
    forEachParagraphNear(*this, start, start == end ? start + 1 : end, [&](Paragraph& p, long at) {
        const long last = at + p.length() - 1; // its mark
        const bool touched = start == end ? (start >= at && start <= last) : (at < end && last >= start);
        if (touched)
            p.alignment = alignment;
    });
}

// Walks from the start of the document and keeps `at` in step with every paragraph. The result can
// be longer than end - start, because marks in tables read as two characters: a row with cells "a"
// and "b" takes 5 positions and yields 8 characters.
QString DocumentData::textOf(long start, long end) const
{
    QString out;
    long at = 0;
    auto para = [&](const Paragraph& p, const QString& markText) {
        const QString t = p.text() + markText;
        const long l = p.length();
        const long a = std::max(start, at), b = std::min(end, at + l);
        if (a < b) {
            // The mark takes one position but may read as two characters.
            const long textPart = std::min(b, at + l - 1) - a;
            if (textPart > 0)
                out += t.mid(a - at, textPart);
            if (b == at + l)
                out += markText;
        }
        at += l;
    };
    for (const auto& b : blocks) {
        if (!b.isTable) {
            para(b.paragraph, QString(QChar(13)));
            continue;
        }
        for (const auto& r : tables[b.table]->rows) {
            // A cell's last paragraph reads as CR plus character 7, while earlier ones in the same
            // cell read as a plain CR.
            for (const auto& c : r.cells)
                for (size_t i = 0; i < c.paragraphs.size(); ++i)
                    para(c.paragraphs[i], i + 1 == c.paragraphs.size() ? QStringLiteral("\r\a") : QStringLiteral("\r"));
            if (at >= start && at < end)
                out += QStringLiteral("\r\a");
            at += 1;
        }
    }
    return out;
}

} // namespace word::detail
