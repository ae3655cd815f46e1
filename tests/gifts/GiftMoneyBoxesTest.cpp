#include "GiftsFixture.h"

#include "common/app/Planner.h"

#include <QApplication>
#include <QTest>

namespace {

const QString kRatePrompt = "הכנס את שער הדולר בשקלים";

class GiftMoneyBoxes : public GiftsTest {
protected:
    void SetUp() override
    {
        addGroup(1, "חתן", "חברים");
        giver("אבן", 1, "חתן", "חברים", {}, {}, {}, {}, 3.0);
        giver("בר", 1, "חתן", "חברים", 2.0, 500.0, "", 250.0);
        openGifts();
        answerRate("3.8");
        click("cmdMoveFirst");
        EXPECT_EQ(warnings(), QStringList{kRatePrompt});
    }
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
};

// The amount a box shows after it was filled is not converted back on leaving it.
TEST_F(GiftMoneyBoxes, OnlyATypedAmountIsConverted)
{
    type("cmbNumber", "3");
    type("txtSum", "1000");
    tab();
    EXPECT_EQ(QApplication::focusWidget(), screen->txtDollar);
    EXPECT_EQ(text("txtDollar"), "263.16");
    EXPECT_EQ(text("txtAvrg"), "333.33");
    click("cmdUpdate");
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(text("txtSum"), "1000");
    EXPECT_EQ(stored("אבן", "Sum"), 1000.0);
    EXPECT_EQ(stored("אבן", "Avrg"), 333.33);

    // Passing through both boxes without typing changes neither.
    drive::keys(screen->txtSum, "");
    tab();
    tab();
    EXPECT_EQ(text("txtSum"), "1000");
    EXPECT_EQ(text("txtDollar"), "263.16");

    // Dollars typed over a filled box still convert, and an amount typed and then
    // emptied reads as zero.
    type("txtDollar", "100");
    tab();
    EXPECT_EQ(text("txtSum"), "380.00");
    EXPECT_EQ(text("txtDollar"), "100.00");
    type("txtSum", "");
    tab();
    EXPECT_EQ(text("txtDollar"), "0.00");
    EXPECT_EQ(text("txtSum"), "");
}

} // namespace
