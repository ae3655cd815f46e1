/*
 * Checks that reminder::timeLine writes the Hebrew weekday, short day and hour for known dates
 * whatever the default locale is, and gives an empty line when the day or the hour is missing.
 */
#include "reminder/MeetingRules.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct LineCase {
    QDate day;
    QTime hour;
    const char* line;
};

TEST(TimeLine, HebrewWeekdayShortDayAndHour)
{
    // The machine's locale must not leak in.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const LineCase cases[] = {
        {{2025, 3, 5}, {9, 5}, "ביום רביעי, 5/3/25, בשעה 9:05"},
        {{2009, 1, 4}, {0, 0}, "ביום ראשון, 4/1/09, בשעה 0:00"},
        {{2025, 12, 31}, {23, 59}, "ביום רביעי, 31/12/25, בשעה 23:59"},
        {{2024, 11, 9}, {23, 0}, "ביום שבת, 9/11/24, בשעה 23:00"},
        {{2026, 10, 12}, {12, 7}, "ביום שני, 12/10/26, בשעה 12:07"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(reminder::timeLine(c.day, c.hour).toStdString(), c.line);
    EXPECT_EQ(reminder::timeLine(std::nullopt, QTime(9, 0)), "");
    EXPECT_EQ(reminder::timeLine(QDate(2025, 3, 5), std::nullopt), "");
    // Failed expectations do not stop the test, so the earlier locale is put back after a mismatch
    // too.
    QLocale::setDefault(before);
}

} // namespace
