/*
 * Checks the arithmetic and the refusals behind gift entry by calling the functions directly,
 * mostly through tables of typed text and the text expected back. Box contents go in and come out
 * as strings, and an empty string is also the result when an amount cannot be shown. Only the
 * dollar rate test uses the application fixture, because its question goes through the scripted
 * prompt. The last test feeds rows in order to a running rank, whose answers depend on the rows it
 * was given before.
 */
#include "support/AppTest.h"

#include "common/Numbers.h"
#include "common/app/Planner.h"
#include "gifts/GiftEntry.h"
#include "shell/DollarRate.h"

#include <gtest/gtest.h>

namespace {
const char* const kNoNumber = "חובה להגדיר מספר אורחים";
const char* const kBadNumber = "מספר אורחים לא חוקי";
const char* const kBadShekels = "סכום בשקלים לא חוקי";
const char* const kBadDollars = "סכום בדולרים לא חוקי";
} // namespace

TEST(GiftSave, ChecksInTheirOrder)
{
    // A zero head count is taken as "0" but not as "00", and "3x" passes although a letter follows
    // the digit. Zero shekels are taken as "0" or "0.00" and refused as "0.0". In the "1e-320" row
    // the count is finite and above zero, but 100 / 1e-320 is about 1e322, beyond the largest
    // double of about 1.8e308.
    const struct {
        const char *number, *shekels, *dollars, *refusal; // refusal "" = saved
    } cases[] = {
        {"", "100", "25.00", kNoNumber},
        {"", "", "", kNoNumber}, // the first check that fails speaks
        {"0", "100", "25.00", ""},
        {"00", "100", "25.00", kBadNumber},
        {"abc", "100", "25.00", kBadNumber},
        {" ", "100", "25.00", kBadNumber},
        {"3x", "100", "25.00", ""},
        {"-1", "100", "25.00", ""},
        {"2.5", "100", "25.00", ""},
        {"1e999", "100", "25.00", kBadNumber},  // not a finite count
        {"1e-320", "100", "25.00", kBadNumber}, // its average overflows
        {"2", "0", "0.00", ""},
        {"2", "0.00", "0", ""},
        {"2", "0.0", "0.00", kBadShekels},
        {"2", "", "0.00", kBadShekels},
        {"2", "abc", "0.00", kBadShekels},
        {"2", "1e999", "1.00", kBadShekels},
        {"2", "100", "", kBadDollars},
        {"2", "100", "0.0", kBadDollars},
        {"2", "100", "x", kBadDollars},
    };
    for (const auto& c : cases) {
        // No value means the entry may be saved; value_or turns that into the table's empty text.
        const auto refusal = gifts::saveCheck(c.number, c.shekels, c.dollars);
        EXPECT_EQ(refusal.value_or(QString()), QString(c.refusal)) << c.number << "|" << c.shekels << "|" << c.dollars;
    }
}

TEST(GiftMoney, LeavingTheShekelBox)
{
    // With a usable count the average is shekels over persons to two decimals: 10 / 3 gives 3.33,
    // while 10 at a rate of 4 gives 2.50 dollars.
    const struct {
        const char *shekels, *number;
        double rate;
        const char *dollar, *average;
    } cases[] = {
        {"380", "2", 3.8, "100.00", "190.00"},
        {"100", "0", 4, "25.00", "100"},   // did not come: the average is the money as typed
        {"100", "", 4, "25.00", "100"},
        {"100", "abc", 4, "25.00", "100"},
        {"", "2", 4, "0.00", "0.00"},
        {"10", "3", 4, "2.50", "3.33"},
        {"1e300", "0", 1e-10, "", "1e300"}, // dollars overflow: the box stays empty
        {"100", "1e-320", 4, "25.00", ""},   // a tiny head count: no average
    };
    for (const auto& c : cases) {
        const gifts::MoneyBoxes b = gifts::fromShekels(c.shekels, c.number, c.rate);
        EXPECT_EQ(b.dollar, QString(c.dollar)) << c.shekels << " " << c.number;
        EXPECT_EQ(b.average, QString(c.average)) << c.shekels << " " << c.number;
    }
    EXPECT_EQ(gifts::shekelsFromDollars("100", 3.8), "380.00");
    EXPECT_EQ(gifts::shekelsFromDollars("", 3.8), "0.00");
    // 1e300 dollars at 1e10 is past every double: the shekel box is left empty, and the save
    // refuses it instead of taking "0.00" for a typed zero.
    const QString shekels = gifts::shekelsFromDollars("1e300", 1e10);
    EXPECT_EQ(shekels, "");
    // The empty shekel box converts to "0.00" dollars, which passes the dollar check, so the
    // refusal has to come from the shekel text.
    const gifts::MoneyBoxes after = gifts::fromShekels(shekels, "2", 1e10);
    EXPECT_EQ(gifts::saveCheck("2", shekels, after.dollar).value_or(QString()), kBadShekels);
}

TEST(GiftMoney, TheGridsShekelForm)
{
    // Halves round away from zero: 1234.5 becomes 1,235 and 0.5 becomes 1. -0.4 rounds to zero and
    // loses its sign. A negative amount is wrapped in the direction isolates U+2066 and U+2069,
    // which keep its sign and currency mark in order inside right-to-left text. 1e300 * 1e300 is
    // infinity and gives no text.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "₪0"}, {5, "₪5"}, {999, "₪999"}, {1000, "₪1,000"}, {1234.5, "₪1,235"},
                 {1234567, "₪1,234,567"}, {0.5, "₪1"}, {-5, "\u2066-₪5\u2069"}, {-0.4, "₪0"}, {1e300 * 1e300, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(common::shekelText(c.value), QString(c.text)) << c.value;
}

class DollarRateTest : public AppTest {};

TEST_F(DollarRateTest, AskedUntilTheAnswerIsANumberOtherThanZero)
{
    app::Planner planner;
    // Each question uses up one answer, in this order; the first five are all turned down, so 3.5
    // answers the sixth.
    prompt.answerInput(std::nullopt); // Cancel
    prompt.answerInput(QString("0"));
    prompt.answerInput(QString("abc"));
    prompt.answerInput(QString(""));
    prompt.answerInput(QString("1e999"));
    prompt.answerInput(QString("3.5"));
    shell::AskDollarRate(planner, nullptr);
    EXPECT_EQ(planner.dRate, 3.5);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 6u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.kind, ui::Prompt::Call::Input);
        EXPECT_EQ(c.text, "הכנס את שער הדולר בשקלים");
        EXPECT_EQ(c.title, "שער הדולר");
    }
    prompt.answerInput(QString("-2"));
    shell::AskDollarRate(planner, nullptr);
    EXPECT_EQ(planner.dRate, -2); // a negative rate is taken
    // take() also empties the record, so just the second run's question is left to count.
    EXPECT_EQ(prompt.take().size(), 1u);
    EXPECT_FALSE(shell::askingDollarRate());
}

TEST(GiftRanks, TheWeightedReportsRunningRank)
{
    // A row equal to the one before it repeats that rank; any other row gets its own row number,
    // so two rows at 1 are followed by 3.
    const struct {
        std::vector<std::pair<long long, double>> rows;
        std::vector<long long> ranks;
    } cases[] = {
        {{{1, 4}, {1, 4}, {2, 3}, {2, 5}, {2, 5}}, {1, 1, 3, 4, 4}},
        {{{1, 4}, {2, 4}, {1, 4}}, {1, 2, 3}}, // equal pairs apart print different ranks
        {{{3, 2.5}, {3, 2.5}, {3, 2}}, {1, 1, 3}}, // persons compared as stored
    };
    for (const auto& c : cases) {
        // A fresh object for each table, since the rank carries over what earlier rows left in it.
        gifts::RunningRank rank;
        std::vector<long long> got;
        for (const auto& [place3, arrived] : c.rows)
            got.push_back(rank.next(place3, arrived));
        EXPECT_EQ(got, c.ranks);
    }
}
