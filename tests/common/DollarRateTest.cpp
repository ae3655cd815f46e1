/*
 * Checks how shekel amounts are written and how the dollar rate is asked for. The prompt test
 * queues its answers in a script beforehand, then reads back the recorded calls to see how often
 * and with what text the user was asked.
 */
#include "common/Numbers.h"
#include "common/ui/AskDollarRate.h"
#include "common/ui/Prompt.h"

#include <gtest/gtest.h>

namespace {

TEST(ShekelText, SignThousandsAndNoDecimals)
{
    struct Case {
        double value;
        const char* text;
    };
    // Halves round away from zero, so 1500.5 gives 1,501. The minus stands before the shekel sign,
    // and -0.4 rounds to zero and loses its minus.
    const Case cases[] = {{0, "₪0"},           {999, "₪999"},           {1000, "₪1,000"},
                          {1234567, "₪1,234,567"}, {1500.5, "₪1,501"}, {99.49, "₪99"},
                          {-2500, "-₪2,500"},   {-0.4, "₪0"}};
    for (const Case& c : cases)
        EXPECT_EQ(common::shekelText(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(AskDollarRate, AsksAgainWhileTheAnswerReadsZeroAndTakesANegativeRate)
{
    ui::Prompt::Script script;
    script.answerInput(std::nullopt);
    script.answerInput(QString());
    script.answerInput(QString("abc"));
    script.answerInput(QString("0.00"));
    script.answerInput(QString("-3.5"));
    double rate = 0;
    ui::AskDollarRate(nullptr, rate);
    EXPECT_EQ(rate, -3.5);
    const auto calls = script.take();
    // The first four answers all read as zero, so each brings the question back; -3.5 is the fifth
    // and ends it.
    ASSERT_EQ(calls.size(), 5u);
    for (const auto& c : calls) {
        EXPECT_EQ(c.kind, ui::Prompt::Call::Input);
        EXPECT_EQ(c.text, "הכנס את שער הדולר בשקלים");
        EXPECT_EQ(c.title, "שער הדולר");
    }
    // The space after the number must not spoil the reading.
    script.answerInput(QString("3.8 "));
    ui::AskDollarRate(nullptr, rate); // asked even when a rate is set
    EXPECT_EQ(rate, 3.8);
    script.take();
}

} // namespace
