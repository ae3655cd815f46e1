#include "GiftsFixture.h"

#include "common/ui/DataControlBar.h"

namespace {

class GiftsGridBar : public GiftsTest {
protected:
    void SetUp() override
    {
        addGroup(1, "חתן", "חברים");
        giver("אבן", 1, "חתן", "חברים", 1.0, 100.0);
        giver("בר", 1, "חתן", "חברים", 2.0, 200.0);
        giver("גל", 1, "חתן", "חברים", 3.0, 300.0);
        openGifts();
    }
};

// The grid's data control carries the group's caption and its arrows show the guests of the grid.
TEST_F(GiftsGridBar, TheArrowsShowTheGuestsOfTheGroup)
{
    auto* bar = drive::find<ui::DataControlBar>(screen, "Adodc1Bar");
    EXPECT_EQ(bar->caption(), "");
    answerRate("4");
    click("cmdMoveFirst");
    warnings();
    EXPECT_EQ(bar->caption(), "חתן : חברים");
    const struct {
        const char* arrow;
        const char* shown;
    } steps[] = {{"moveNext", "בר"}, {"moveLast", "גל"}, {"moveNext", "גל"}, {"movePrevious", "בר"}, {"moveFirst", "אבן"}};
    for (const auto& s : steps) {
        drive::click(bar, s.arrow);
        EXPECT_EQ(text("txtName"), s.shown) << s.arrow;
        EXPECT_EQ(screen->DataGrid1->Text("שם"), s.shown) << s.arrow;
    }
    EXPECT_TRUE(warnings().isEmpty());
    // A clear empties its caption; a primary pick closes it with the grid.
    click("cmdClear");
    EXPECT_EQ(bar->caption(), "");
    drive::pick(screen->cmbFirst, "חתן");
    EXPECT_FALSE(drive::reachable(bar));
    EXPECT_FALSE(screen->DataGrid1->isEnabled());
}

} // namespace
