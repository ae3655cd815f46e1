#pragma once
// Excel workbooks (.xls, BIFF8 in a compound file; .xlsx, a zip of XML parts) read once into
// memory: the sheet that was active when the workbook was saved, as cells in the one text
// form of common/ValueText.h. The kind is told by the file's content, not by its name.
#include "common/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace excel {

// A workbook that cannot be read. The description is ours, in Hebrew, shown as it is.
class Error : public common::Error {
public:
    enum class Kind { Missing, Unreadable, Empty, WrongKind, OldVersion, Protected, Damaged, TooLarge };
    Error(Kind kind, const QString& description) : common::Error(description), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

enum class Format { Xls, Xlsx };

namespace detail {
struct SheetData;
}

class Sheet {
public:
    // Why a cell gave no text.
    enum class Miss {
        NoColumn,   // the letters name no column of this format
        NoRow,      // the row is below 1 or past the format's last row
        NoTextForm, // an error value (#DIV/0! ...), or a number that is not finite
    };

    Format format() const;
    QString name() const;
    // The used range's last row number (1 for an empty sheet), not its row count: data
    // under empty top rows ends at this row too.
    int lastRow() const;
    // 256 columns (IV) for .xls, 16384 (XFD) for .xlsx; 65,536 and 1,048,576 rows.
    int columnCount() const;
    int rowCount() const;

    // The cell's text: the empty text for an empty cell; none, with the reason in *why, for
    // a cell that has no text form or that is not there.
    std::optional<QString> text(int row, const QString& columnLetters, Miss* why = nullptr) const;

    // The 1-based column that `letters` name: A to Z in either case, at most `columnCount`;
    // 0 for anything else (blanks, digits, an empty text, past the last column).
    static int columnNumber(QStringView letters, int columnCount);

    explicit Sheet(std::shared_ptr<const detail::SheetData> data);

private:
    std::shared_ptr<const detail::SheetData> m_data;
};

// Reads the workbook at `path`; throws excel::Error.
Sheet openWorkbook(const QString& path);
// The same from the file's bytes (the fuzz target and the tests use it).
Sheet readWorkbook(const QByteArray& bytes);

// The largest file and the largest part of an .xlsx (uncompressed) that are read.
constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
constexpr qint64 kMaxPartBytes = 192LL * 1024 * 1024;

} // namespace excel
