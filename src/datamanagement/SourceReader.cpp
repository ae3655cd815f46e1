/*
 * Chooses the reader for a kind of source and holds the rules for reading table cells of a
 * document. A factory set through setReaderFactory() takes over for every kind until it is
 * cleared.
 */
#include "datamanagement/SourceReader.h"
#include "common/Seams.h"

#include "common/Numbers.h"

#include <cmath>

namespace copysource {

QString noSourceText() { return QStringLiteral("לא נפתח קובץ מסוג זה. יש לבחור קובץ וללחוץ על \"פתח קובץ\"."); }

namespace {
ReaderFactory& factory()
{
    static ReaderFactory f;
    // Being static, this registers the clearing function once, on the first call.
    [[maybe_unused]] static const bool seam = common::Seams::add([] { f = nullptr; });
    return f;
}
} // namespace

void setReaderFactory(ReaderFactory f) { factory() = std::move(f); }

std::unique_ptr<Reader> makeReader(Kind kind)
{
    if (factory())
        return factory()(kind);
    switch (kind) {
    case Kind::Access:
        return makeAccessReader();
    case Kind::Excel:
        return makeExcelReader();
    case Kind::Word:
        break;
    }
    return makeWordReader();
}

// Halves round to the even number: 2.5 gives cell 2. In a row of 3 cells, 3.5 passes the first
// test but rounds to 4 and is refused by the second; 0.5 rounds to 0 and is refused too.
std::optional<int> wordCellNumber(const QString& mapping, int cellsInRow)
{
    const double v = common::leadingNumericValue(mapping);
    // Checked as a double first: a huge or infinite number must not wrap into a cell.
    if (!std::isfinite(v) || v < 0 || v > double(cellsInRow) + 0.5)
        return std::nullopt;
    const long long n = common::roundHalfEven(v);
    if (n < 1 || n > cellsInRow)
        return std::nullopt;
    return int(n);
}

QString wordCellText(const QString& value)
{
    if (value.isEmpty())
        return QString();
    // Cuts at the first occurrence of the text's last character, dropping it and the character
    // before it. For "abc" plus two end marks p is 5 and 3 characters stay; a text of the two
    // marks alone gives an empty one.
    const qsizetype p = value.indexOf(value.back()) + 1;
    return p > 2 ? value.left(p - 2) : QString();
}

} // namespace copysource
