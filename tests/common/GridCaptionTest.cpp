/*
 * Shows a grid of guests and measures its layout without a caption, with one, after a refresh and
 * with the caption cleared. The top of the bare viewport is the baseline: a caption must push the
 * rows down by exactly the bar's height, and clearing it must bring them back.
 */
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/app/Planner.h"
#include "common/ui/DataGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>

class GridCaption : public AppTest {};

// The caption stands in a bar above the column headers, whole, and the rows below still
// answer a click; no caption, no bar.
TEST_F(GridCaption, ShowsAboveTheHeadersAndTheRowsStillPick)
{
    // Two digits with a leading zero make the order by name the order of adding: 02 comes before
    // 10. Thirty rows are more than the 200 pixel grid can show at once.
    for (int i = 0; i < 30; ++i)
        addGuest(QString("משפחה %1").arg(i, 2, 10, QChar('0')), 1, "חתן", "חברים", 1);
    ASSERT_TRUE(app::Planner::createAccessDSN("Microsoft Access Driver (*.mdb)", "Vazaroz", app::Planner::databasePath()));
    ui::DataControl control;
    control.setRecordSource("select Name, City from Guests order by Name");
    control.Refresh();
    ui::DataGrid grid;
    grid.setDataControl(&control);
    grid.resize(300, 200);
    grid.show();
    EXPECT_FALSE(grid.captionBar()->isVisible());
    const int rowsTopBare = grid.viewport()->geometry().top();

    const QString caption = "חתן : חברים";
    grid.setCaption(caption);
    QLabel* bar = grid.captionBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), caption);
    EXPECT_EQ(grid.accessibleName(), caption);
    // The text's full width must fit inside the bar, so the caption is not cut off.
    EXPECT_GE(bar->contentsRect().width(), bar->fontMetrics().horizontalAdvance(caption));
    EXPECT_GE(bar->height(), bar->fontMetrics().height());
    // Bar, then headers, then rows, none over another.
    const QRect header = grid.horizontalHeader()->geometry();
    EXPECT_LE(bar->geometry().bottom(), header.top());
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1 for the rows
    // starting right below.
    EXPECT_EQ(header.bottom() + 1, grid.viewport()->geometry().top());
    EXPECT_EQ(grid.viewport()->geometry().top(), rowsTopBare + bar->height());
    EXPECT_EQ(grid.verticalHeader()->geometry().top(), grid.viewport()->geometry().top());
    // The scroll bar sits in a container inside the grid, so its position is mapped to the grid
    // before it is compared.
    EXPECT_GE(grid.verticalScrollBar()->mapTo(&grid, QPoint(0, 0)).y(), bar->geometry().bottom());

    QSignalSpy picks(&grid, &ui::DataGrid::picked);
    drive::pickRow(&grid, 3);
    EXPECT_EQ(picks.count(), 1);
    // The driver counts rows from 0 and Row() from 1, so picking 3 gives 4.
    EXPECT_EQ(grid.Row(), 4);
    // A refresh keeps the bar.
    control.Refresh();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(grid.viewport()->geometry().top(), rowsTopBare + bar->height());

    grid.setCaption(QString());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(grid.viewport()->geometry().top(), rowsTopBare);
}
