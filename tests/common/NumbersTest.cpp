/*
 * Fixes the rules for reading numbers from text, writing them out and rounding them. Tables of
 * cases pair an input with its exact result, most of them chosen at an edge: a half, a value too
 * small to show, or one beyond the range of a long long. Texts are compared in full where they are
 * short; the very longest are checked by length and leading digits.
 */
#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace common;

TEST(Numbers, NumericValueOfText)
{
    struct Case {
        const char* text;
        // Whether "e" may start an exponent: "1e3" reads as 1000 with it and as 1 without it.
        bool exponent;
        // Reading skips spaces, even between digits ("1 2" is 12), and stops at the first
        // character that can't continue the number, so "1.2.3" gives 1.2. Text with no number in
        // front gives 0.
        double value;
    } cases[] = {
        {"3", false, 3},        {"0", false, 0},       {"2.5", false, 2.5},   {"-1", false, -1},
        {"4abc", false, 4},     {"", false, 0},        {"abc", false, 0},     {"00", false, 0},
        {" 0", false, 0},       {"1 2", false, 12},    {"  7", false, 7},     {"+5", false, 5},
        {"1.2.3", false, 1.2},  {".5", false, 0.5},    {"-", false, 0},       {"1e3", false, 1},
        {"1e3", true, 1000},    {"2.5E-1", true, 0.25}, {"1e", true, 1},      {"1 e 2", true, 100},
        {"\xd7\x90" "5", false, 0}, {"5\xd7\x90", false, 5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(numericValue(QString::fromUtf8(c.text), c.exponent), c.value) << c.text;
}

TEST(Numbers, FixedPlainAndSignForms)
{
    struct Case {
        double v;
        // Two decimals with halves away from zero: 0.125 gives 0.13. The double nearest 1.005 lies
        // just below it and still gives 1.01, so rounding must follow the decimal digits. A result
        // of zero drops its minus.
        const char* fixed;
        // At most 15 significant digits, so 33.333333333333336 ends after thirteen decimals, and
        // 1e15 is written out without an exponent.
        const char* plain;
        // The plain form with a space where a minus would stand, zero included.
        const char* signSpace;
    } cases[] = {
        {1234.5, "1234.50", "1234.5", " 1234.5"},
        {0, "0.00", "0", " 0"},
        {1234567, "1234567.00", "1234567", " 1234567"},
        {0.125, "0.13", "0.125", " 0.125"},
        {1.005, "1.01", "1.005", " 1.005"},
        {-2.5, "-2.50", "-2.5", "-2.5"},
        {-0.004, "0.00", "-0.004", "-0.004"},
        {33.333333333333336, "33.33", "33.3333333333333", " 33.3333333333333"},
        {1e15, "1000000000000000.00", "1000000000000000", " 1000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedText(c.v).toStdString(), c.fixed) << c.v;
        EXPECT_EQ(plainNumber(c.v).toStdString(), c.plain) << c.v;
        EXPECT_EQ(numberWithSignSpace(c.v).toStdString(), c.signSpace) << c.v;
    }
}

TEST(Numbers, RoundHalfToEven)
{
    // Only exact halves go to the even neighbour, so 2.5 falls to 2 and 3.5 rises to 4, while 2.6
    // simply goes to the nearer 3.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.6), 3);
    EXPECT_EQ(roundHalfEven(40000.4), 40000);
}

TEST(Numbers, HugeValuesSaturateAndKeepTheirDigits)
{
    // Converting a double outside this range to long long is undefined in C++, so such values have
    // to be caught first. 9223372036854775808.0 is already one more than top.
    constexpr long long top = std::numeric_limits<long long>::max();
    constexpr long long bottom = std::numeric_limits<long long>::min();
    const struct {
        double v;
        long long rounded;
    } cases[] = {{1e20, top}, {9223372036854775808.0, top}, {-1e20, bottom}, {-9223372036854775808.0, bottom},
                 {1.7976931348623157e308, top}, {9007199254740993.0, 9007199254740992LL}, {3e9, 3000000000LL}};
    // 9007199254740993 is 2^53 + 1, which a double can't hold; the literal itself becomes ...992
    // before any rounding.
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.v), c.rounded) << c.v;

    // Every finite double has its whole digits, never "inf" and never cut short.
    EXPECT_EQ(fixedText(std::ldexp(1.0, 200)).toStdString(),
              "1606938044258990275541962092341162602522202993782792835301376.00");
    const QString largest = fixedText(std::numeric_limits<double>::max());
    // The largest double, about 1.8e308, has 309 whole digits, and ".00" adds three characters.
    EXPECT_EQ(largest.size(), 309 + 3);
    EXPECT_TRUE(largest.startsWith("17976931348623157")) << largest.toStdString();
    EXPECT_TRUE(fixedText(-std::numeric_limits<double>::max()).startsWith("-1797693"));
    EXPECT_EQ(fixedText(1e301).size(), 302 + 3);
}
