/*
 * Checks how a calendar day and a wall-clock minute become one instant, how stored texts are
 * parsed into them, and how they are written for display. The fixture pins the process time zone,
 * so the expected UTC values hold on any machine that has that zone's data. The same conversion is
 * reached through a typed overload that returns a date-time and a stored-value overload that
 * returns an optional. The display tests at the end use no fixture, because they handle plain
 * dates and times without a zone.
 */
#include "common/scheduler/Moment.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Runs the test under Israel's time, which moves forward on a Friday at 02:00 and back on
// a Sunday at 02:00.
class MomentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset TZ and an empty one both read back as empty bytes, so the difference is kept in
        // a flag for TearDown.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_tz = qgetenv("TZ");
        qputenv("TZ", "Asia/Jerusalem");
        // The C library caches the zone, so a changed variable counts only after it is read again;
        // the same holds after restoring it.
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    QByteArray m_tz;
};

// One input pair with its two expected readings. On 2025-03-05 the offset is two hours, so 09:05
// is 07:05 UTC; inside the spring gap the local reading differs from the minute asked for.
struct MomentCase {
    const char* day;
    const char* minute;
    const char* utc;   // the instant, in UTC
    const char* local; // as the wall clock reads it
};

TEST_F(MomentTest, DaylightSavingChangesGiveOneInstantPerMinute)
{
    const MomentCase cases[] = {
        {"2025-03-05", "09:05", "2025-03-05T07:05:00Z", "2025-03-05T09:05"},
        // Spring forward, 28 March 2025: 02:00 to 02:59 do not exist.
        {"2025-03-28", "01:59", "2025-03-27T23:59:00Z", "2025-03-28T01:59"},
        {"2025-03-28", "02:00", "2025-03-28T00:00:00Z", "2025-03-28T03:00"},
        {"2025-03-28", "02:30", "2025-03-28T00:30:00Z", "2025-03-28T03:30"},
        {"2025-03-28", "03:00", "2025-03-28T00:00:00Z", "2025-03-28T03:00"},
        {"2025-03-28", "03:30", "2025-03-28T00:30:00Z", "2025-03-28T03:30"},
        // Fall back, 26 October 2025: 01:00 to 01:59 come twice; the first counts.
        {"2025-10-26", "00:59", "2025-10-25T21:59:00Z", "2025-10-26T00:59"},
        {"2025-10-26", "01:30", "2025-10-25T22:30:00Z", "2025-10-26T01:30"},
        {"2025-10-26", "02:00", "2025-10-26T00:00:00Z", "2025-10-26T02:00"},
        {"2025-12-31", "23:59", "2025-12-31T21:59:00Z", "2025-12-31T23:59"},
    };
    for (const MomentCase& c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + c.minute);
        const QDateTime m = scheduler::reminderMoment(QDate::fromString(c.day, Qt::ISODate),
                                                      QTime::fromString(c.minute, "HH:mm"));
        ASSERT_TRUE(m.isValid());
        // Both sides are cut to 19 characters, up to the seconds, so the milliseconds in Qt's text
        // do not matter.
        EXPECT_EQ(m.toUTC().toString(Qt::ISODateWithMs).left(19) + "Z", QString(c.utc).left(19) + "Z");
        EXPECT_EQ(m.toLocalTime().toString("yyyy-MM-ddTHH:mm"), c.local);
        // The stored texts give the same instant.
        const auto stored = scheduler::reminderMoment(QVariant(c.day), QVariant(c.minute));
        // Must stop here on an empty optional, since the next check dereferences it.
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(*stored, m);
    }
}

TEST_F(MomentTest, SecondsAreDroppedAndSkippedMinutesStillCompareInOrder)
{
    const QDate spring(2025, 3, 28);
    EXPECT_EQ(scheduler::reminderMoment(spring, QTime(1, 59, 59)),
              scheduler::reminderMoment(spring, QTime(1, 59)));
    // Qt's own local time for a skipped minute is invalid and compares before every
    // valid one; ours lies after the minute before the gap.
    EXPECT_LT(scheduler::reminderMoment(spring, QTime(1, 59)), scheduler::reminderMoment(spring, QTime(2, 30)));
    // The skipped 02:30 lands on 03:30, so 03:31 is exactly 60 seconds later.
    EXPECT_EQ(scheduler::reminderMoment(spring, QTime(2, 30)).secsTo(scheduler::reminderMoment(spring, QTime(3, 31))),
              60);
}

TEST_F(MomentTest, UnreadableStoredTextsGiveNoMoment)
{
    // Nearly every pair spoils just one half, so a failure points at one rule. 2025-02-30 has the
    // right shape but is no calendar day, and 10:5 fails because minutes need two digits, though a
    // one-digit hour is accepted below.
    const std::pair<QVariant, QVariant> bad[] = {
        {QVariant(), QVariant("10:00")}, {QVariant("2025-03-05"), QVariant()},
        {QVariant(""), QVariant("")},    {QVariant("5/3/2025"), QVariant("10:00")},
        {QVariant("2025-02-30"), QVariant("10:00")}, {QVariant("2025-03-05"), QVariant("24:00")},
        {QVariant("2025-03-05"), QVariant("10:60")}, {QVariant("2025-03-05"), QVariant("ten")},
        {QVariant("2025-3-05"), QVariant("10:00")},  {QVariant("2025-03-05x"), QVariant("10:00")},
        {QVariant("2025/03/05"), QVariant("10:00")}, {QVariant("٢٠٢٥-٠٣-٠٥"), QVariant("10:00")},
        {QVariant("2025-03-05"), QVariant("100:00")}, {QVariant("2025-03-05"), QVariant(":30")},
        {QVariant("2025-03-05"), QVariant("10:5")},  {QVariant("2025-03-05"), QVariant("10:05:")},
        {QVariant("2025-03-05"), QVariant("10:05:7x")}, {QVariant("2025-03-05"), QVariant("1:05 PM")},
    };
    for (const auto& [d, h] : bad)
        EXPECT_FALSE(scheduler::reminderMoment(d, h).has_value()) << d.toString().toStdString() << " "
                                                                   << h.toString().toStdString();
    EXPECT_EQ(scheduler::parseMinute("9:05").value(), QTime(9, 5));
    // Surrounding spaces are ignored and valid seconds are dropped, not rounded.
    EXPECT_EQ(scheduler::parseMinute(" 09:05:59 ").value(), QTime(9, 5));
    EXPECT_EQ(scheduler::parseDay(" 2024-02-29").value(), QDate(2024, 2, 29));
    EXPECT_FALSE(scheduler::parseDay("2023-02-29").has_value());
}

} // namespace

namespace {
// Days and minutes are shown as Qt's "d/M/yy" and "H:mm" formats show them.
TEST(ShownMoment, DaysAndMinutesReadAsTheFormatsWriteThem)
{
    // Steps of 17 days vary day, month and year together: the second date is 11/1/00, which covers
    // a year that needs its leading zero.
    for (QDate d(1999, 12, 25); d <= QDate(2031, 1, 7); d = d.addDays(17))
        EXPECT_EQ(scheduler::shownDay(d), d.toString("d/M/yy")) << d.toString(Qt::ISODate).toStdString();
    // As 7 shares no factor with 60, every minute of the hour comes up; 63 gives 1:03, with the
    // hour unpadded and the minute padded.
    for (int m = 0; m < 24 * 60; m += 7)
        EXPECT_EQ(scheduler::shownMinute(QTime(m / 60, m % 60)), QTime(m / 60, m % 60).toString("H:mm"));
    // A null date or time is shown as empty text.
    EXPECT_EQ(scheduler::shownDay(QDate()), "");
    EXPECT_EQ(scheduler::shownMinute(QTime()), "");
}
} // namespace
