#include "SeatingFixture.h"

#include "support/DocxInspect.h"
#include "seating/SeatingPrint.h"

// A table "number" stored as text is no table: its row is not printed, and the unseated
// guests are never printed as a table 0.
TEST_F(SeatingTest, PrintPassesOverATableStoredAsText)
{
    guest("a", 1, 2);
    guest("b", 1, 3, {}, 2);
    guest("c", 1, 4);
    direct().Execute("UPDATE Guests SET \"Table\" = 'שולחן' WHERE Name = 'c'");
    openMain();
    PrintSeatingPlan(frmVazaroz::instance()->planner(), nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(inspect::read(opened.front().toLocalFile()).lines(),
              (QStringList{"P - סידור השולחנות", "P 0000FF שולחן מס' 2", "| שם | מס' האורחים |", "| b |  3 |",
                           "| סיכום | 3 |"}));
}
