/*
 * Holds one worksheet's cells and answers lookups by row and column letters. openWorkbook() checks
 * the path and reads the bytes, readWorkbook() picks a reader by the leading bytes, and the
 * resulting SheetData is wrapped in a Sheet. The add calls append cells in any order; finish()
 * must then sort them, because text() finds a cell by binary search. Number cells carry a
 * DateClass, by which text() chooses between serialText() and plain number text.
 */
#include "common/excel/SheetData.h"

#include "common/ValueText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace excel {

using namespace detail;

namespace detail {

void SheetData::addText(std::uint32_t row, std::uint16_t col, const QString& text)
{
    Cell c{row, col, Kind::Text, DateClass::None, {}};
    // The position is taken before the push. Sorting later moves cells but not strings, so it
    // stays right.
    c.index = std::uint32_t(strings.size());
    strings.push_back(text);
    cells.push_back(c);
}

void SheetData::addNumber(std::uint32_t row, std::uint16_t col, double value, DateClass date)
{
    Cell c{row, col, Kind::Number, date, {}};
    c.number = value;
    cells.push_back(c);
}

void SheetData::addBoolean(std::uint32_t row, std::uint16_t col, bool value)
{
    Cell c{row, col, Kind::Boolean, DateClass::None, {}};
    c.flag = value;
    cells.push_back(c);
}

void SheetData::addError(std::uint32_t row, std::uint16_t col)
{
    cells.push_back(Cell{row, col, Kind::Error, DateClass::None, {}});
}

void SheetData::addEmpty(std::uint32_t row, std::uint16_t col)
{
    cells.push_back(Cell{row, col, Kind::Empty, DateClass::None, {}});
}

// Only ever raises lastRow. The limit is applied before the cast to int, so a huge row number ends
// at rows instead of turning negative.
void SheetData::touchRow(std::uint32_t row) { lastRow = std::max(lastRow, int(std::min<std::uint32_t>(row, std::uint32_t(rows)))); }

void SheetData::finish()
{
    // The sort must be stable: cells of one place then stay in the order they were added, and the
    // last of a run is the latest.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.key() < b.key(); });
    // Keep the last of equal keys.
    std::vector<Cell> kept;
    kept.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i + 1 < cells.size() && cells[i + 1].key() == cells[i].key())
            continue;
        kept.push_back(cells[i]);
    }
    cells.swap(kept);
    cells.shrink_to_fit();
    // Blank and error cells count too, so a formatted blank can set lastRow.
    for (const Cell& c : cells)
        touchRow(c.row);
}

DateClass classifyFormat(int id, const QString& code)
{
    // Without a code the id alone decides. With one the id is ignored: id 14 with the code 0.00
    // gives None.
    if (code.isEmpty()) {
        if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
            return DateClass::Date;
        if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
            return DateClass::Time;
        return DateClass::None;
    }
    bool d = false, y = false, m = false, h = false, s = false;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == '"') {
            // Quoted text is skipped, so the d in 0 "days" makes no date. An unclosed quote ends
            // the scan with what was found so far.
            const qsizetype end = code.indexOf('"', i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // the next character is shown as it is
        } else if (c == '[') {
            const qsizetype end = code.indexOf(']', i + 1);
            if (end < 0)
                break;
            // Elapsed time ([h], [mm], [ss]) is time; colours, locales and conditions are not.
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // True when the brackets hold one character repeated: [hh] passes, [red] does not. An
            // elapsed [mm] sets h, so it is not taken for a month.
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size()) {
                if (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's')
                    h = true;
            }
            i = end;
        } else if (c == ';') {
            // Only the first section of the code decides; those after the semicolon are not looked
            // at.
            break;
        } else {
            const QChar l = c.toLower();
            // Tested before the single letters, or the m of AM/PM would count as a month. Four
            // more characters are passed here and the fifth by the loop.
            if (l == 'a' && code.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                h = true;
                i += 4;
            } else if (l == 'a' && code.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                h = true;
                i += 2;
            } else if (l == 'd') {
                d = true;
            } else if (l == 'y') {
                y = true;
            } else if (l == 'm') {
                m = true;
            } else if (l == 'h') {
                h = true;
            } else if (l == 's') {
                s = true;
            }
        }
    }
    // A date part wins over a time part: yyyy-mm-dd hh:mm is Date, mm:ss is Time, and mmm is Date.
    if (d || y)
        return DateClass::Date;
    if (h || s)
        return DateClass::Time; // an "m" beside them is minutes
    if (m)
        return DateClass::Date; // a month alone
    return DateClass::None;
}

std::optional<QString> serialText(double serial, bool date1904, DateClass date)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0) // past 31/12/9999
        return std::nullopt;
    const double whole = std::floor(serial);
    long long day = (long long)whole;
    long long secs = std::llround((serial - whole) * 86400.0);
    // Rounding can reach a full day: 1.999999 leaves 86399.91 seconds, rounded to 86400, and
    // becomes midnight of day 2. Without the carry, addSecs would wrap to midnight with the day
    // one short.
    if (secs >= 86400) {
        secs -= 86400;
        ++day;
    }
    const QTime time = QTime(0, 0).addSecs(int(secs));
    // Day 0 of the 1900 system is no calendar day: a time alone, as a time-only format has it.
    if (day == 0 && (!date1904 || date == DateClass::Time))
        return common::timeText(time);
    QDate d;
    if (date1904) {
        // Day 0 comes here only when the format is not time-only, and is 1 January 1904 itself.
        d = QDate(1904, 1, 1).addDays(day);
    } else if (day == 60) {
        // The 1900 system counts a 29 February 1900 that the calendar never had.
        QString text = QStringLiteral("29/2/1900");
        if (time != QTime(0, 0))
            text += ' ' + common::timeText(time);
        return text;
    } else {
        // The extra day moves the base by one: day 59 counted from 31/12/1899 is 28/2/1900, and
        // day 61 counted from 30/12/1899 is 1/3/1900.
        d = day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
    }
    return common::dateTimeText(QDateTime(d, time, Qt::UTC));
}

void fail(Error::Kind kind)
{
    switch (kind) {
    case Error::Kind::Missing: throw Error(kind, "הקובץ לא נמצא");
    case Error::Kind::Unreadable: throw Error(kind, "לא ניתן לפתוח את הקובץ לקריאה");
    case Error::Kind::Empty: throw Error(kind, "הקובץ שנבחר ריק");
    case Error::Kind::WrongKind: throw Error(kind, "הקובץ אינו חוברת Excel");
    case Error::Kind::OldVersion:
        throw Error(kind, "חוברת Excel מגרסה שקדמה ל-Excel 97 אינה נתמכת; יש לשמור אותה מחדש בגרסה חדשה יותר");
    case Error::Kind::Protected: throw Error(kind, "החוברת מוגנת בסיסמה ואי אפשר לקרוא אותה");
    case Error::Kind::Damaged: throw Error(kind, "הקובץ פגום ואי אפשר לקרוא ממנו את החוברת");
    case Error::Kind::TooLarge: throw Error(kind, "הקובץ גדול מדי לקריאה");
    }
    // Catches a kind the switch does not list: a [[noreturn]] function must not come back.
    throw Error(Error::Kind::Damaged, "הקובץ פגום ואי אפשר לקרוא ממנו את החוברת");
}

} // namespace detail

Sheet::Sheet(std::shared_ptr<const SheetData> data) : m_data(std::move(data)) {}

Format Sheet::format() const { return m_data->format; }
QString Sheet::name() const { return m_data->name; }
int Sheet::lastRow() const { return m_data->lastRow; }
int Sheet::columnCount() const { return m_data->columns; }
int Sheet::rowCount() const { return m_data->rows; }

int Sheet::columnNumber(QStringView letters, int columnCount)
{
    if (letters.isEmpty())
        return 0;
    int n = 0;
    for (const QChar c : letters) {
        const char16_t u = c.unicode();
        int v;
        if (u >= 'A' && u <= 'Z')
            v = u - 'A' + 1;
        else if (u >= 'a' && u <= 'z')
            v = u - 'a' + 1;
        else
            return 0;
        // Base 26 with digits 1 to 26 and no zero: AB gives 1 * 26 + 2 = 28.
        n = n * 26 + v;
        // Checked at each letter, so a long run of letters stops before n can overflow. With 16384
        // columns XFD is the last accepted, and XFE gives 0.
        if (n > columnCount)
            return 0;
    }
    return n;
}

// An absent or blank cell gives empty text. No value comes back when the place is outside the
// sheet or the cell has no text form; the reason then goes to why, which may be null and is left
// alone on success.
std::optional<QString> Sheet::text(int row, const QString& columnLetters, Miss* why) const
{
    const SheetData& d = *m_data;
    const int col = columnNumber(columnLetters, d.columns);
    if (col == 0) {
        if (why)
            *why = Miss::NoColumn;
        return std::nullopt;
    }
    if (row < 1 || row > d.rows) {
        if (why)
            *why = Miss::NoRow;
        return std::nullopt;
    }
    // Must be packed just as Cell::key() does it: row 3, column 2 gives 3 * 65536 + 2 = 196610.
    const std::uint64_t key = (std::uint64_t(row) << 16) | std::uint64_t(col);
    const auto it = std::lower_bound(d.cells.begin(), d.cells.end(), key,
                                     [](const Cell& c, std::uint64_t k) { return c.key() < k; });
    if (it == d.cells.end() || it->key() != key)
        return QString();
    std::optional<QString> out;
    switch (it->kind) {
    case Kind::Text: out = it->index < d.strings.size() ? d.strings[it->index] : QString(); break;
    case Kind::Number:
        if (it->date != DateClass::None)
            out = serialText(it->number, d.date1904, it->date);
        // Also the way out for a date-formatted number that serialText() refuses, such as -1: it
        // is shown as a plain number.
        if (!out)
            out = common::numberText(it->number);
        break;
    case Kind::Boolean: out = common::booleanText(it->flag); break;
    // Leaves out unset, which is reported as NoTextForm below.
    case Kind::Error: break;
    case Kind::Empty: out = QString(); break;
    }
    if (!out && why)
        *why = Miss::NoTextForm;
    return out;
}

Sheet readWorkbook(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        fail(Error::Kind::Empty);
    // Also stops a file that stood at the cap when openWorkbook() measured it and has grown since:
    // it arrives one byte over.
    if (bytes.size() > kMaxFileBytes)
        fail(Error::Kind::TooLarge);
    // The content chooses the reader, not the file name, so an xlsx workbook named .xls still
    // reaches readXlsx(). The length is given because the array also holds a closing zero.
    static const char cfbMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.startsWith(QByteArrayView(cfbMagic, 8)))
        return Sheet(readXls(bytes));
    // The second mark is that of a ZIP archive with no entries; it goes to the same reader.
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return Sheet(readXlsx(bytes));
    fail(Error::Kind::WrongKind);
}

Sheet openWorkbook(const QString& path)
{
    const QFileInfo info(path);
    // Existence is tested first: isFile() is false for a missing path too, and would report the
    // wrong kind.
    if (path.isEmpty() || !info.exists())
        fail(Error::Kind::Missing);
    if (!info.isFile())
        fail(Error::Kind::WrongKind);
    if (info.size() > kMaxFileBytes)
        fail(Error::Kind::TooLarge);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(Error::Kind::Unreadable);
    // Asks for no more than the file holds: a read of the cap would reserve it whole.
    const QByteArray bytes = f.read(std::min<qint64>(info.size(), kMaxFileBytes) + 1);
    // read() returns an array and no status, so without this test a failed read could pass for an
    // empty file.
    if (f.error() != QFileDevice::NoError)
        fail(Error::Kind::Unreadable);
    return readWorkbook(bytes);
}

} // namespace excel
