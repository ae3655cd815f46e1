#include "GiftsFixture.h"

#include <QDialog>
#include <QLabel>

namespace {

// The screen's decorative picture shows its caption whole, inside the window, over no other control.
void expectTitlePicture(QWidget* window)
{
    auto* picture = drive::find<QLabel>(window, "Image1");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->text(), window->windowTitle());
    EXPECT_TRUE(window->rect().contains(picture->geometry())) << window->objectName().toStdString();
    EXPECT_LE(picture->sizeHint().width(), picture->width());
    for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != picture && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(picture->geometry()))
                << window->objectName().toStdString() << " " << other->objectName().toStdString();
        }
}

class GiftPictures : public GiftsTest {};

TEST_F(GiftPictures, TheGiftsScreenAndItsReportsDialogShowTheirPicture)
{
    openGifts();
    expectTitlePicture(screen);
    bool shown = false;
    modal.expect([&](QDialog* d) {
        expectTitlePicture(d);
        shown = true;
    });
    click("cmdPrint");
    EXPECT_TRUE(shown);
}

} // namespace
