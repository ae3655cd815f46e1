/*
 * Opens the expenses and meetings screens in turn and checks each one's title picture, unloading
 * it before the next opens.
 */
#include "PreparationsFixture.h"

#include "common/ui/WorkScreen.h"


namespace {

class PreparationsPictures : public PreparationsTest {};

TEST_F(PreparationsPictures, TheExpensesAndMeetingsScreensShowTheirPicture)
{
    for (const char* name : {"frmExpenses", "frmMeetings"}) {
        auto* s = open<ui::WorkScreen>(name);
        ASSERT_NE(s, nullptr) << name;
        expectTitlePicture(s);
        shell::unloadScreen(s);
    }
}

} // namespace
