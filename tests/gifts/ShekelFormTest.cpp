#include "common/Numbers.h"

#include <QFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The characters of `text` met from left to right in a right-to-left cell, by their index.
std::vector<int> leftToRight(const QString& text)
{
    QTextLayout layout(text, QFont());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    std::vector<int> met;
    for (qreal x = 0.25; x < line.naturalTextWidth(); x += 0.25) {
        const int at = line.xToCursor(x, QTextLine::CursorOnCharacter);
        if (met.empty() || met.back() != at)
            met.push_back(at);
    }
    return met;
}

// A grid's amount in a right-to-left grid reads as written: sign, minus and digits in order.
TEST(ShekelForm, TheAmountReadsInItsOwnOrderInARightToLeftCell)
{
    const struct {
        double value;
        const char* shown; // as read, without the isolate marks
    } cases[] = {{1500, "₪1,500"}, {0, "₪0"}, {1234567, "₪1,234,567"}, {-1500, "-₪1,500"}, {-5, "-₪5"}};
    for (const auto& c : cases) {
        const QString text = common::shekelText(c.value);
        QString bare = text;
        bare.remove(QChar(0x2066)).remove(QChar(0x2069));
        EXPECT_EQ(bare, QString(c.shown)) << c.value;
        const int from = text.startsWith(QChar(0x2066)) ? 1 : 0;
        const int to = text.endsWith(QChar(0x2069)) ? int(text.size()) - 1 : int(text.size());
        std::vector<int> inOrder;
        for (int i = from; i < to; ++i)
            inOrder.push_back(i);
        EXPECT_EQ(leftToRight(text), inOrder) << c.value;
    }
}

} // namespace
