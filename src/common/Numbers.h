#pragma once
#include <QString>

namespace common {

// The numeric value of a text: the longest leading part that reads as a decimal number.
// Blanks anywhere are ignored ("1 2" reads 12), a point is the decimal separator and a
// leading sign is allowed; a text that does not begin with a number gives 0.
// With allowExponent an exponent ("1e3") is part of the number too.
double numericValue(const QString& text, bool allowExponent = false);

// The leading numeric value used for every number typed into the gift, expense and
// import boxes: as numericValue, with an exponent allowed.
inline double leadingNumericValue(const QString& text) { return numericValue(text, true); }

// "Fixed": at least one digit before the point, exactly two after it, no thousands
// separators, rounded half away from zero (1234.5 -> "1234.50").
QString fixedText(double value);

// The plain text of a number: no exponent, no trailing zeros, no thousands separators
// (1234567 -> "1234567", 2.5 -> "2.5", -0 -> "0").
QString plainNumber(double value);

// The form with one leading blank where a positive number's sign would stand (" 12");
// a negative number keeps its minus sign there ("-12").
QString numberWithSignSpace(double value);

// The grids' money form "₪" #,##0: the shekel sign right before whole shekels rounded half
// away from zero with thousands separators ("₪1,235"); a negative amount leads with its
// minus sign and is isolated left to right as a whole (LRI "-₪5" PDI), so right-to-left
// text keeps the minus in front. A value that is not finite gives the empty text.
QString shekelText(double value);

// Rounds to a whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4);
// beyond the 64-bit range, the range's end.
long long roundHalfEven(double value);

} // namespace common
