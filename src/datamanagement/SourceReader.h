#pragma once
#include "common/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The sources of the guest import: a table of an Access file, the first table of a Word
// document, the active sheet of an Excel workbook. Each open reads the file once, whole,
// and writes nothing to it; the screen's record steps (first, next, skip, copy-all) are
// written once against this interface. Values come in the one text form of
// common/ValueText.h.
namespace copysource {

enum class Kind { Access, Excel, Word };

// A source that cannot be opened or read, with the text the screen shows.
class Error : public common::Error {
public:
    using common::Error::Error;
};

// The description of a record step taken while no source of the kind is open.
QString noSourceText();

class Reader {
public:
    virtual ~Reader() = default;
    virtual Kind kind() const = 0;

    // What differs per kind:
    // - the message for an empty name mapping (the open's reminder; the refusal of first,
    //   next and skip);
    virtual QString mappingMessage() const = 0;
    // - the message of a row load that cannot read a mapped value;
    virtual QString columnMessage() const = 0;
    // - whether the open needs a table name (Access: "הכנס את שם הטבלה" without one);
    virtual bool needsTable() const = 0;
    // - what the end does: Access ends the source (it is closed) and next at the end also
    //   disables the record buttons; Word and Excel close nothing, and their next at the
    //   end only says "סוף הקובץ", leaving the row number past the end;
    virtual bool closesAtEnd() const = 0;
    // - whether first tests for an empty source first ("הקובץ ריק": Access only);
    virtual bool firstTestsEmpty() const = 0;
    // - whether a failed open leaves the source opened before in use (Word and Excel: the
    //   earlier document or workbook stays open; Access: the screen has no source then);
    virtual bool failedOpenKeepsSource() const = 0;
    // - whether each record that a skip passes is loaded once more before its name is
    //   tested (Word and Excel start the skip again for it; Access tests the record loaded);
    virtual bool skipReloadsEachRecord() const = 0;
    // - where count() comes from (see there), and the open-failure text (see open()).

    // Reads the source whole. Throws Error with the text to show: for Access a table the
    // file lacks gives "שם הטבלה שנרשם לא מתאים לשם הטבלה בקובץ"; a missing, empty,
    // damaged or wrong-kind file gets our own description. A failed open leaves the reader
    // closed, whatever it held before.
    virtual void open(const QString& path, const QString& table) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // The number of records: Access the table's rows, Word the first table's rows, Excel
    // the used range's last row number (so rows under empty top rows are all read).
    // Throws Error (noSourceText) when no source is open.
    virtual int count() const = 0;
    // The value of record `row` (from 1) under a mapping box's text: none when it cannot
    // be read (no such column, cell or row, no open source, a value without a text form).
    virtual std::optional<QString> value(int row, const QString& mapping) const = 0;
};

std::unique_ptr<Reader> makeAccessReader();
std::unique_ptr<Reader> makeExcelReader();
std::unique_ptr<Reader> makeWordReader();

using ReaderFactory = std::function<std::unique_ptr<Reader>(Kind)>;
// The readers of the kinds; tests put their own in place (an empty factory restores these).
std::unique_ptr<Reader> makeReader(Kind kind);
void setReaderFactory(ReaderFactory factory);

// The Word cell's number from a mapping text: its leading numeric value, checked against
// the row's cells as a double and then rounded (a half to even); none when it names no
// cell (0, negative, past the cells, not a number).
std::optional<int> wordCellNumber(const QString& mapping, int cellsInRow);
// The cell's text from Word's value of it (its text and the two-character end-of-cell
// mark): the first p - 2 characters, p the first position of the value's last character.
QString wordCellText(const QString& value);

} // namespace copysource
