/*
 * Pins down the text forms that numbers, dates, times and booleans take, and the decoding of
 * Windows-1255 bytes. The value tests compare with literal strings, so a change of format shows up
 * here. The last test judges memory instead: a forked child converts a large text under an
 * address-space limit, and the parent reads the verdict from its exit status.
 */
#include "common/Text.h"
#include "common/ValueText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Infinity and NaN have no digits to write, so the result is empty rather than a word.
    EXPECT_FALSE(common::numberText(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(common::numberText(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ValueText, DatesTimesAndBooleans)
{
    EXPECT_EQ(common::dateText(QDate(2027, 6, 5)), "5/6/2027");
    // Midnight exactly is written as the date alone. Any other time follows the date, the hour
    // without a leading zero.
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

TEST(ValueText, Windows1255JoinsPointsSkipsHolesAndKeepsEveryCharacter)
{
    // Shekel sign, a letter with its point, a byte with no character (0xFF), Latin text.
    EXPECT_EQ(common::fromWindows1255(QByteArray("\xA4 a\xFF" "b")), QString("₪ ab"));
    EXPECT_EQ(common::fromWindows1255(QByteArray()), QString());
    // The letter and its point may come back as one character or two; decomposing both sides makes
    // either form equal.
    const QString pointed = common::fromWindows1255(QByteArray("\xE1\xCC"));
    EXPECT_EQ(pointed.normalized(QString::NormalizationForm_D), QString("בּ").normalized(QString::NormalizationForm_D));
}

// Converting costs the text's own size, not four bytes per letter and a copy besides.
TEST(ValueText, Windows1255TextCostsNoMoreThanItsOwnSize)
{
    // 64 MiB of bytes become 128 MiB of UTF-16, which fits in the 180 MiB allowed below; four
    // bytes per letter would need 256 MiB.
    const QByteArray bytes(64 * 1024 * 1024, '\xE0');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        // The limit covers the whole address space, so what the child already has mapped, the
        // input included, is added to the allowance.
        const rlim_t room = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + 180u * 1024 * 1024;
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            const QString text = common::fromWindows1255(bytes);
            ::_exit(text.size() == bytes.size() && text.at(0) == QChar(0x05D0) ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code. Otherwise 0 is the right text, 2 a wrong one and
    // 3 an exception.
    EXPECT_TRUE(WIFEXITED(status)) << "the conversion ran out of memory";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
