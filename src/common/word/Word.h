#pragma once
#include "common/Error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The word processor the program drives: an object model with the members that the
// envelope, the reports and the Word import call, in Word's own names. "Showing" a
// document writes it as a .docx into a new file of the documents folder and opens it with
// the desktop's default application; nothing is ever saved over an earlier file.
//
// Position rules (every range is a pair of character positions in one story):
// - The document's story is a sequence of characters that always ends in a paragraph
//   mark. A new document holds that mark alone (length 1). Each CR (character 13) that is
//   inserted is one paragraph mark, one character.
// - A table takes positions too: each cell is its text followed by one end-of-cell mark,
//   and each row ends in one end-of-row mark; an empty r x c table is r * (c + 1) long.
//   Every table is followed by a paragraph.
// - Document Range(start, end) is clamped into the story; Range(start) runs to the end.
// - Range::End() is the position just after the range's last character.
// - InsertBefore puts the text at the range's start and grows the range over it. Ranges
//   are live: text inserted or replaced anywhere moves every range that lies after it
//   and grows every range that encloses it, as in Word.
// - Inserted text and new paragraphs take the formatting that the document has at the
//   place: the characters take the character formatting (outline, colour, bold) of the
//   character at the insertion position, the one the text ends up in front of (the story
//   always has one, its last paragraph mark); paragraphs split by a CR keep the
//   alignment of the paragraph they were split from. A new table's cells take the
//   character and paragraph formatting of that same place, and so does a cell's new text
//   take the formatting of the cell's first character. So an unformatted summary row
//   shows what the paragraph had where its table went in.
// - Tables::Add(range, rows, columns) puts the table at the range's start (a paragraph
//   that the start falls inside is split there first); the range's own text is kept and
//   follows the table. The range then covers the table and the first character after it,
//   so Range(range.End() - 1) is the place right after the table.
// - A cell's Range().Text() is its text (inner paragraphs joined by CR) followed by CR and
//   character 7, Word's end-of-cell mark. setText() replaces the cell's text: a CR in it
//   ends a paragraph inside the cell, character 7 is dropped, so a text read back and
//   written again with more after it (the calendar's day cells) keeps its earlier lines
//   as paragraphs of their own. A number is written as its plain decimal text.
// - Formatting a range sets the characters it covers, end marks included; the alignment
//   of a range applies to every paragraph it touches (a collapsed range: its paragraph).
// - The envelope is a section of its own, of envelope size, at the start of the document;
//   its text takes no positions of the story. A second Insert replaces the first.
// - Rows and columns count from 1; a row or a column that the table does not have, like
//   a paragraph or a table the document does not have, is an Error.
// - Tables are laid out with column 1 at the left, as the month calendar expects; their
//   paragraphs, like all others, run right to left.

namespace word {

// Every failure of the layer, with a description the screens show as it is.
class Error : public common::Error {
public:
    using common::Error::Error;
};

// Word's colour numbers: blue, green, red from the high byte down (not RGB).
constexpr long wdColorBlack = 0;
constexpr long wdColorDarkRed = 128;
constexpr long wdColorRed = 255;
constexpr long wdColorBlue = 16711680;
constexpr long wdColorAutomatic = -16777216;

constexpr int wdAlignParagraphLeft = 0;
constexpr int wdAlignParagraphCenter = 1;
constexpr int wdAlignParagraphRight = 2;

constexpr int wdOrientPortrait = 0;
constexpr int wdOrientLandscape = 1;

namespace detail {
struct DocumentData;
struct RangeData;
struct ApplicationData;
} // namespace detail

class Document;
class Range;
class Table;

// A range's font: outline, colour and bold of every character it covers.
class Font {
public:
    void setOutline(bool on);
    void setColor(long wordColour);
    void setBold(bool on);

private:
    friend class Range;
    explicit Font(std::shared_ptr<detail::RangeData> r) : m_range(std::move(r)) {}
    std::shared_ptr<detail::RangeData> m_range;
};

class ParagraphFormat {
public:
    void setAlignment(int wdAlign);

private:
    friend class Range;
    explicit ParagraphFormat(std::shared_ptr<detail::RangeData> r) : m_range(std::move(r)) {}
    std::shared_ptr<detail::RangeData> m_range;
};

// A live pair of positions in a document's story (see the position rules above).
class Range {
public:
    Range() = default;
    long Start() const;
    long End() const;
    // The characters covered: paragraph marks as CR, end-of-cell and end-of-row marks as
    // CR and character 7.
    QString Text() const;
    // Only on a cell's range: replaces the cell's text.
    void setText(const QString& text);
    void setText(double number);
    void InsertBefore(const QString& text);
    word::Font Font() const;
    word::ParagraphFormat ParagraphFormat() const;
    bool isNull() const { return !m_data; }

private:
    friend class Document;
    friend class Table;
    friend class Tables;
    friend class Font;
    friend class ParagraphFormat;
    friend class Cell;
    friend struct detail::DocumentData;
    explicit Range(std::shared_ptr<detail::RangeData> d) : m_data(std::move(d)) {}
    std::shared_ptr<detail::RangeData> m_data;
};

class Cell {
public:
    word::Range Range() const;
    // What Range().setText, Font().setColor and (when bold) Font().setBold do in turn,
    // without making a live range: a report fills thousands of cells.
    void fill(const QString& text, long wordColour, bool bold = false) const;

private:
    friend class Table;
    friend class Row;
    Cell(std::shared_ptr<detail::DocumentData> d, int table, int row, int column)
        : m_doc(std::move(d)), m_table(table), m_row(row), m_column(column) {}
    std::shared_ptr<detail::DocumentData> m_doc;
    int m_table, m_row, m_column;
};

class Borders {
public:
    void setEnable(bool on);

private:
    friend class Table;
    Borders(std::shared_ptr<detail::DocumentData> d, int table) : m_doc(std::move(d)), m_table(table) {}
    std::shared_ptr<detail::DocumentData> m_doc;
    int m_table;
};

class Column {
public:
    // Makes the column as wide as its contents.
    void AutoFit();

private:
    friend class Table;
    Column(std::shared_ptr<detail::DocumentData> d, int table, int column)
        : m_doc(std::move(d)), m_table(table), m_column(column) {}
    std::shared_ptr<detail::DocumentData> m_doc;
    int m_table, m_column;
};

class Row {
public:
    // The row's nth cell in document order (a cell merged across columns counts once).
    word::Cell Cells(int n) const;
    int CellsCount() const;
    // A heading row is printed again at the top of every page the table runs on to.
    void setHeadingFormat(bool on);
    // The row stays on the page of the row after it, and is never split itself.
    void setKeepWithNext(bool on);

private:
    friend class Table;
    Row(std::shared_ptr<detail::DocumentData> d, int table, int row) : m_doc(std::move(d)), m_table(table), m_row(row) {}
    std::shared_ptr<detail::DocumentData> m_doc;
    int m_table, m_row;
};

class Rows {
public:
    int Count() const;

private:
    friend class Table;
    Rows(std::shared_ptr<detail::DocumentData> d, int table) : m_doc(std::move(d)), m_table(table) {}
    std::shared_ptr<detail::DocumentData> m_doc;
    int m_table;
};

class Table {
public:
    Table() = default;
    word::Cell Cell(int row, int column) const;
    // The row's cells filled with these texts in one colour, as each Cell's fill would.
    void fillRow(int row, const std::vector<QString>& texts, long colour, bool bold = false) const;
    word::Borders Borders() const;
    word::Column Columns(int n) const;
    word::Rows Rows() const;
    word::Row Rows(int r) const;
    int ColumnsCount() const;
    word::Range Range() const;

private:
    friend class Tables;
    friend struct detail::DocumentData;
    Table(std::shared_ptr<detail::DocumentData> d, int index) : m_doc(std::move(d)), m_index(index) {}
    std::shared_ptr<detail::DocumentData> m_doc;
    int m_index = -1;
};

class Tables {
public:
    // A new table at the range; the range then covers it (see the position rules).
    word::Table Add(word::Range& range, int rows, int columns);
    // The document's nth top-level table, from 1.
    word::Table Item(int n) const;
    word::Table operator()(int n) const { return Item(n); }
    int Count() const;

private:
    friend class Document;
    explicit Tables(std::shared_ptr<detail::DocumentData> d) : m_doc(std::move(d)) {}
    std::shared_ptr<detail::DocumentData> m_doc;
};

class Paragraph {
public:
    void setAlignment(int wdAlign);

private:
    friend class Document;
    Paragraph(std::shared_ptr<detail::DocumentData> d, int index) : m_doc(std::move(d)), m_index(index) {}
    std::shared_ptr<detail::DocumentData> m_doc;
    int m_index;
};

class PageSetup {
public:
    void setOrientation(int wdOrient);
    int Orientation() const;

private:
    friend class Document;
    explicit PageSetup(std::shared_ptr<detail::DocumentData> d) : m_doc(std::move(d)) {}
    std::shared_ptr<detail::DocumentData> m_doc;
};

class Envelope {
public:
    // Puts an envelope with the two addresses into the document; a CR or character 11 in
    // them is a line end.
    void Insert(const QString& address, const QString& returnAddress);

private:
    friend class Document;
    explicit Envelope(std::shared_ptr<detail::DocumentData> d) : m_doc(std::move(d)) {}
    std::shared_ptr<detail::DocumentData> m_doc;
};

class Document {
public:
    Document() = default;
    void Activate();
    word::Range Range(long start, long end) const;
    word::Range Range(long start) const;
    // The whole story.
    word::Range Content() const;
    word::Paragraph Paragraphs(int n) const;
    int ParagraphsCount() const;
    word::PageSetup PageSetup() const;
    word::Tables Tables() const;
    word::Table Tables(int n) const { return Tables().Item(n); }
    word::Envelope Envelope() const;
    // The path it was opened from, or the file it was shown in; empty before it is shown.
    QString FullName() const;
    bool isNull() const { return !m_data; }

    // The .docx of the document as it stands (what showing it writes).
    QByteArray toDocx() const;

private:
    friend class Documents;
    friend class Application;
    explicit Document(std::shared_ptr<detail::DocumentData> d) : m_data(std::move(d)) {}
    std::shared_ptr<detail::DocumentData> m_data;
};

class Documents {
public:
    // A new empty document.
    word::Document Add();
    // Reads a .docx (or an old .doc, converted when LibreOffice is installed) for its
    // tables; such a document is never written or shown.
    word::Document Open(const QString& path);
    int Count() const;

private:
    friend class Application;
    explicit Documents(detail::ApplicationData* a) : m_app(a) {}
    detail::ApplicationData* m_app;
};

// One instance of the word processor, started by each envelope, report and import.
// Its added documents are shown by show(), at the end of the caller's operation; when the
// operation stops on an error, the destructor shows what was already written, so the
// user keeps it (a failure to show at that point is only logged: the operation's own
// error is what the caller reports).
class Application {
public:
    // `name` names the files the documents are shown in: the report's title, say.
    explicit Application(const QString& name = QString());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void setVisible(bool visible);
    bool Visible() const;
    word::Documents Documents();

    // Writes each added document not yet shown into a new file in the documents folder
    // and, when the instance is visible, opens it. Throws Error when a file cannot be
    // written (no half-written file is left) or when the desktop cannot open it (the
    // description then says where the file is).
    void show();
    // The files written so far, in order.
    QStringList shownFiles() const;

private:
    std::unique_ptr<detail::ApplicationData> m_data;
};

// The test seam for a failing write: called once the first half of a document's bytes
// has been written to its temporary file; a non-empty description makes the write fail
// with it.
using WriteFault = std::function<QString(const QString& path)>;
void setWriteFault(WriteFault fault);

} // namespace word
