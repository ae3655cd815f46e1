#include "PreparationsFixture.h"

#include "preparations/frmExpenses.h"

#include <QTest>

namespace {

class ExpensesMoney : public PreparationsTest {
protected:
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    frmExpenses* e = nullptr;
};

// Passing through the dollar box converts only dollars typed into it since it was emptied.
TEST_F(ExpensesMoney, OnlyTypedDollarsBecomeAPrice)
{
    addOffer("קייטרינג", 2, "two", 900.0);
    addOffer("תקליטן", 5, "five", 2000.0);
    e = open<frmExpenses>("frmExpenses");
    click("cmdMoveFirst");
    ASSERT_EQ(e->shownName(), "two");
    type("txtPrice", "1500");
    tab();
    ASSERT_EQ(QApplication::focusWidget(), e->txtDollar);
    prompt.answerInput(QString("3.5")); // the rate is unset since the database was opened
    tab();
    EXPECT_EQ(prompt.takeTexts(), QStringList{"הכנס את שער הדולר בשקלים"});
    EXPECT_EQ(text("txtPrice"), "1500");
    click("cmdUpdate");
    EXPECT_EQ(value("select Price from Expenses where Name = 'two'"), 1500.0);

    // Typed dollars convert once; the price typed over them afterwards stays.
    type("txtDollar", "100");
    tab();
    EXPECT_EQ(text("txtPrice"), "350.00");
    type("txtPrice", "400");
    tab();
    tab();
    EXPECT_EQ(text("txtPrice"), "400");

    // The next offer shows without the dollars typed for this one.
    click("cmdMoveNext");
    ASSERT_EQ(e->shownName(), "five");
    EXPECT_EQ(text("txtDollar"), "");
    drive::keys(e->txtPrice, "");
    tab();
    tab();
    EXPECT_EQ(text("txtPrice"), "2000");
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
}

} // namespace
