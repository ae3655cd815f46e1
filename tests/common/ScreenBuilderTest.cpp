/*
 * Checks how a ScreenBuilder turns positions in twips into widgets on a parent, and which fonts
 * and colours widgets get. A pixel is 15 twips here, so each expected geometry is the given one
 * divided by 15. No test shows a window: geometry, parent, font and palette are read straight from
 * the widgets, and those built on a screen are deleted with it.
 */
#include "common/ui/Colours.h"
#include "common/ui/Fonts.h"
#include "common/ui/ScreenBuilder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using ui::Twips;

TEST(ScreenBuilder, PlacesInTwipsFromTheLeftEdgeWhateverTheDirection)
{
    QWidget screen;
    screen.setLayoutDirection(Qt::RightToLeft);
    const ui::ScreenBuilder sb(&screen);
    auto* b = sb.button("cmdOk", QStringLiteral("אישור"), {1440, 4080, 3015, 495});
    EXPECT_EQ(b->objectName(), "cmdOk");
    EXPECT_EQ(b->parentWidget(), &screen);
    // 1440 / 15 = 96 is counted from the left edge; a layout mirrored for right-to-left would put
    // the button elsewhere.
    EXPECT_EQ(b->geometry(), QRect(96, 272, 201, 33));
    auto* e = sb.edit("txtName", {15, 30, 150, 300}, 255);
    EXPECT_EQ(e->maxLength(), 255);
    EXPECT_EQ(e->geometry(), QRect(1, 2, 10, 20));
    auto* c = sb.combo("txtFirst", {0, 0, 1500, 300}, true);
    EXPECT_TRUE(c->isEditable());
    EXPECT_EQ(c->insertPolicy(), QComboBox::NoInsert);
}

TEST(ScreenBuilder, GridsRunAcrossOrDownFromTheGivenCorner)
{
    QWidget screen;
    const ui::ScreenBuilder sb(&screen);
    // Grid holds the number of cells, the cells per line, the first cell, the step across, the
    // step down and whether lines run downwards. In the first case the fourth cell starts a new
    // row: back at 3000 across, and 100 + 400 = 500 down.
    struct Case {
        ui::ScreenBuilder::Grid grid;
        std::vector<QPoint> topLefts; // in twips
    } cases[] = {
        // rows of three from the right
        {{5, 3, {3000, 100, 900, 300}, -1000, 400}, {{3000, 100}, {2000, 100}, {1000, 100}, {3000, 500}, {2000, 500}}},
        // columns of two, filled downwards first
        {{4, 2, {3000, 100, 900, 300}, -1000, 400, true}, {{3000, 100}, {3000, 500}, {2000, 100}, {2000, 500}}},
    };
    for (const Case& c : cases) {
        std::vector<QPoint> seen;
        sb.grid(c.grid, [&](int k, const Twips& at) {
            // Cells come in order from 0, so k equals the number seen before it.
            EXPECT_EQ(k, int(seen.size()));
            EXPECT_EQ(at.width, 900);
            seen.push_back({at.left, at.top});
        });
        EXPECT_EQ(seen, c.topLefts);
    }
}

TEST(ScreenBuilder, RowsAndFramesTakeTheBuildersFont)
{
    QWidget screen;
    ui::ScreenBuilder sb(&screen);
    // Set before inside(), whose builder is expected to give the same font to the buttons it
    // makes.
    sb.useFont(ui::Fonts::sansSerif(8.25));
    auto* frame = sb.frame("Frame1", QStringLiteral("הכנות לחתונה"), {0, 0, 3000, 3000});
    std::vector<QPushButton*> made;
    const ui::ScreenBuilder inFrame = sb.inside(frame);
    inFrame.rows({{"cmdA", "הוצאות", {240, 360, 1815, 735}}, {"cmdB", "פגישות", {240, 1200, 1815, 735}}},
                 [&](const ui::ScreenBuilder::Row& r, const QString& text) { made.push_back(inFrame.button(r.name, text, r.at)); });
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->text(), QStringLiteral("פגישות"));
    EXPECT_EQ(made[1]->parentWidget(), frame);
    // Measured from the frame's corner, as the frame is the parent: 1200 / 15 = 80 down.
    EXPECT_EQ(made[1]->geometry(), QRect(16, 80, 121, 49));
    EXPECT_EQ(made[0]->font().families(), ui::Fonts::families("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(made[0]->font().pointSizeF(), 8.25);
}

TEST(Fonts, TheWindowsFacesFallBackToTheInstalledHebrewOnes)
{
    struct Case {
        const char* asked;
        const char* standIn;
    } cases[] = {{"David", "David CLM"}, {"FrankRuehl", "Frank Ruehl CLM"}, {"MS Sans Serif", "Nachlieli CLM"}};
    for (const Case& c : cases) {
        const QStringList f = ui::Fonts::families(c.asked);
        ASSERT_GE(f.size(), 2) << c.asked;
        EXPECT_EQ(f[0], c.asked);
        EXPECT_EQ(f[1], c.standIn);
        if (QFontDatabase::hasFamily(c.standIn)) {
            EXPECT_EQ(QFontInfo(ui::Fonts::font(c.asked, 12)).family(), c.standIn) << c.asked;
        }
    }
    EXPECT_EQ(ui::Fonts::families("Arial"), QStringList{"Arial"});
    EXPECT_TRUE(ui::Fonts::frankRuehl(48, true).bold());
}

TEST(Colours, BackgroundsFillTheWidget)
{
    QWidget w;
    ui::Colours::background(&w, ui::Colours::pink);
    EXPECT_TRUE(w.autoFillBackground());
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 128, 128));
}
