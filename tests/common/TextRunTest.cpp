/*
 * Checks how outside text is wrapped for a Hebrew message, and how UTF-8 bytes are decoded without
 * losing leading marks.
 */
#include "common/Text.h"

#include <gtest/gtest.h>

TEST(LtrRun, APathBecomesOneIsolatedRunThatItsOwnMarksCannotEnd)
{
    // Each direction mark inside is replaced one for one by U+FFFD, so the closing U+2069 is the
    // run's only one.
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

TEST(Utf8Text, ByteOrderMarksAtTheStartAreCharactersOfTheText)
{
    // QString::fromUtf8 drops a leading EF BB BF; here two in a row must give two U+FEFF.
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"", ""},
        {"\xD7\xA9\xD7\x9D", "שם"},
        {"\xEF\xBB\xBF", QString(QChar(0xFEFF))},
        {"\xEF\xBB\xBF\xEF\xBB\xBF\xD7\xA9", QString(2, QChar(0xFEFF)) + "ש"},
        {"a\xEF\xBB\xBF", "a" + QString(QChar(0xFEFF))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::fromUtf8Text(c.bytes), c.text) << c.bytes.toHex().toStdString();
}
