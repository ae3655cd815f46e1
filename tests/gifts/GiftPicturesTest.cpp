/*
 * Opens the gifts screen and then its reports dialog, and checks that each shows its title
 * picture.
 */
#include "GiftsFixture.h"
#include "support/TitlePicture.h"

#include <QDialog>
#include <QLabel>

namespace {

class GiftPictures : public GiftsTest {};

TEST_F(GiftPictures, TheGiftsScreenAndItsReportsDialogShowTheirPicture)
{
    openGifts();
    expectTitlePicture(screen);
    // Set inside the handler, so the test fails if the dialog never opens and its check never
    // runs.
    bool shown = false;
    modal.expect([&](QDialog* d) {
        expectTitlePicture(d);
        shown = true;
    });
    click("cmdPrint");
    EXPECT_TRUE(shown);
}

} // namespace
