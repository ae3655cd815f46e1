/*
 * Pins down where the Next and Previous buttons of the expenses screen go when several offers
 * share one type index. The moves step between indexes, not between offers, so the offer shown at
 * the start matters only at the end of the range. Each case first brings up its own starting offer
 * and then makes one click.
 */
#include "PreparationsFixture.h"

#include "preparations/frmExpenses.h"

namespace {

class ExpensesMoves : public PreparationsTest {};

// "הבא" on the largest type index keeps the offer shown, also one after the first of its index.
TEST_F(ExpensesMoves, NextOnTheLargestIndexShowsTheSameOffer)
{
    addOffer("קייטרינג", 2, "two");
    addOffer("תקליטן", 5, "five-a");
    addOffer("תקליטן", 5, "five-b");
    addOffer("תקליטן", 5, "five-c");
    auto* e = open<frmExpenses>("frmExpenses");
    const struct {
        const char* shown;
        const char* button;
        const char* expected;
    } cases[] = {
        {"five-b", "cmdMoveNext", "five-b"},
        {"five-c", "cmdMoveNext", "five-c"},
        {"five-a", "cmdMoveNext", "five-a"},
        {"two", "cmdMoveNext", "five-a"},
        {"five-c", "cmdMovePrev", "two"},
    };
    // From "five-c" Previous gives "two", not "five-b", since both of the latter have index 5.
    for (const auto& c : cases) {
        // Picked before the scan, because the grid lists the offers of the chosen type.
        pick("cmbType", c.shown == QString("two") ? "קייטרינג" : "תקליטן");
        for (int r = 0; r < e->Adodc1->rowCount(); ++r)
            if (e->Adodc1->value(r, "Name").toString() == c.shown)
                drive::pickRow(e->DataGrid1, r);
        ASSERT_EQ(e->shownName(), c.shown);
        click(c.button);
        EXPECT_EQ(e->shownName(), c.expected) << c.shown << " " << c.button;
        EXPECT_EQ(text("txtName"), c.expected);
    }
    EXPECT_TRUE(prompt.takeTexts().isEmpty());
}

} // namespace
