#include "common/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace common {

double numericValue(const QString& text, bool allowExponent)
{
    std::string s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == ' ' || c == '\t' || c == QChar(0x00A0))
            continue;
        // A character outside ASCII becomes a byte that no test below accepts, so it ends the
        // number there: "12₪5" reads 12.
        s.push_back(c.unicode() < 128 ? char(c.unicode()) : '\x01');
    }
    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        num.push_back(s[i++]);
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." or "-"
    // alone gives 0.
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        num.push_back(s[i++]);
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            num.push_back(s[i++]);
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (allowExponent && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is gathered apart and joined only if it has digits: "2e+" reads 2, "2e+1"
        // reads 20.
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exp.push_back(s[j++]);
        size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            exp.push_back(s[j++]);
            ++expDigits;
        }
        if (expDigits > 0)
            num += exp;
    }
    const double v = std::strtod(num.c_str(), nullptr);
    // A number too large for a double, such as "1e999", comes back as infinity and counts as 0.
    if (!std::isfinite(v))
        return 0.0;
    // "-0" is returned as plain 0, so no minus sign reaches later output.
    return v == 0.0 ? 0.0 : v;
}

QString fixedText(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    // From here every double is a whole number: no rounding, and scaling could overflow.
    // The largest double has 309 digits.
    if (std::fabs(value) >= 1e15) {
        char big[400];
        std::snprintf(big, sizeof big, "%.2f", value);
        return QString::fromLatin1(big);
    }
    // Round half away from zero on the decimal value the user sees: 0.125 -> 0.13.
    // The nudge takes care of binary fractions just below the half (1.005 is 1.00499...).
    const double scaled = value * 100.0;
    double r = std::round(scaled);
    const double frac = std::fabs(scaled - std::trunc(scaled));
    if (std::fabs(frac - 0.5) < std::max(1e-9, 1e-12 * std::fabs(scaled)))
        r = std::trunc(scaled) + (scaled < 0 ? -1.0 : 1.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", r / 100.0);
    QString s = QString::fromLatin1(buf);
    // A small negative rounds to minus zero: -0.001 would print "-0.00".
    if (s == "-0.00")
        s = "0.00";
    return s;
}

namespace {
// A number's plain text into `buf` (at least 400 bytes), its end returned.
char* plainDigits(double value, char* buf)
{
    if (!std::isfinite(value) || value == 0.0) {
        *buf = '0';
        return buf + 1;
    }
    if (value == std::trunc(value) && std::fabs(value) < 1e18)
        return std::to_chars(buf, buf + 400, static_cast<long long>(value)).ptr;
    // Up to 15 significant digits, as a number is shown plainly; then drop trailing zeros.
    const int intDigits = std::fabs(value) >= 1 ? int(std::floor(std::log10(std::fabs(value)))) + 1 : 0;
    const int decimals = std::max(0, 15 - intDigits);
    char* end = std::to_chars(buf, buf + 400, value, std::chars_format::fixed, decimals).ptr;
    if (std::find(buf, end, '.') != end) {
        while (end > buf && end[-1] == '0')
            --end;
        if (end > buf && end[-1] == '.')
            --end;
    }
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        buf[0] = '0';
        end = buf + 1;
    }
    return end;
}
} // namespace

QString plainNumber(double value)
{
    char buf[400];
    const char* end = plainDigits(value, buf);
    return QString::fromLatin1(buf, end - buf);
}

QString numberWithSignSpace(double value)
{
    char buf[401];
    buf[0] = ' ';
    const char* end = plainDigits(value, buf + 1);
    // A negative number keeps its sign where the space would be.
    const char* from = buf[1] == '-' ? buf + 1 : buf;
    return QString::fromLatin1(from, end - from);
}

QString shekelText(double value)
{
    if (!std::isfinite(value))
        return {};
    const double whole = std::round(std::fabs(value)); // half away from zero
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", whole);
    const QString digits = QString::fromLatin1(buf);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    const QString text = QStringLiteral("₪") + grouped;
    if (value >= 0 || whole == 0)
        return text; // the sign next to the digits reads with them in right-to-left text
    // A leading minus would move to the far side in right-to-left text: the whole amount
    // is isolated left to right.
    return QChar(0x2066) + ('-' + text) + QChar(0x2069);
}

long long roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Outside the 64-bit range the cast is undefined: the nearest end it is.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<long long>::max();
    // Strict, unlike the upper test: -2^63 itself fits the type, 2^63 does not.
    if (value < -9223372036854775808.0)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::nearbyint(value)); // default FE_TONEAREST is half-even
}

} // namespace common
