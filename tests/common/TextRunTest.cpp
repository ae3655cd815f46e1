#include "common/Text.h"

#include <gtest/gtest.h>

TEST(LtrRun, APathBecomesOneIsolatedRunThatItsOwnMarksCannotEnd)
{
    struct Case {
        QString text, run;
    } cases[] = {
        {"/home/דנה/מעטפה 2026-12-26 13.41.51.docx", "\u2066/home/דנה/מעטפה 2026-12-26 13.41.51.docx\u2069"},
        {"", "\u2066\u2069"},
        // A name with its own direction marks: they could close the run or turn it around.
        {"a\u2069b\u202Ec\u2067d", "\u2066a\uFFFDb\uFFFDc\uFFFDd\u2069"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::ltrRun(c.text), c.run) << c.text.toStdString();
}
