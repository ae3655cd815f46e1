#include "common/Text.h"
#include "common/ValueText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ValueText, NumbersHaveOneFormWithoutExponent)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12, "12"},       {-3, "-3"},         {0, "0"},          {-0.0, "0"},
        {444.555, "444.555"}, {0.0001, "0.0001"}, {2.5, "2.5"}, {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"}, {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::numberText(c.value).value_or("none"), QString::fromUtf8(c.text)) << c.value;
    EXPECT_FALSE(common::numberText(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(common::numberText(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ValueText, DatesTimesAndBooleans)
{
    EXPECT_EQ(common::dateText(QDate(2027, 6, 5)), "5/6/2027");
    EXPECT_EQ(common::dateTimeText(QDateTime(QDate(1981, 12, 12), QTime(0, 0))), "12/12/1981");
    EXPECT_EQ(common::dateTimeText(QDateTime(QDate(1981, 12, 12), QTime(9, 5, 7))), "12/12/1981 9:05:07");
    EXPECT_EQ(common::timeText(QTime(23, 59, 0)), "23:59:00");
    EXPECT_EQ(common::booleanText(true), "True");
    EXPECT_EQ(common::booleanText(false), "False");
}

TEST(ValueText, Windows1255KeepsItsLastLetter)
{
    // "שלום" in Windows-1255; the converter would hold the final letter back.
    EXPECT_EQ(common::fromWindows1255(QByteArray("\xF9\xEC\xE5\xED")), QString("שלום"));
}
