#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The one text form of the values that the import readers (Access, Excel, Word) hand to
// the import screen, the same whatever the machine's locale:
// - whole numbers without a point ("12", "-3"); other numbers with "." and no exponent
//   ("444.555", "0.0001"), in the fewest digits that read back as the same double;
// - booleans "True" and "False";
// - dates "d/m/yyyy"; a date with a time of day "d/m/yyyy H:MM:SS"; a time alone "H:MM:SS".
// A value with no text form (not a finite number, binary data, an error cell) has none:
// the reader then shows its column message.
namespace common {

std::optional<QString> numberText(double value);
QString booleanText(bool value);
QString dateText(const QDate& date);
// A midnight time gives the date alone.
QString dateTimeText(const QDateTime& when);
QString timeText(const QTime& time);

} // namespace common
