/*
 * Checks the printed seating plan by reading back the document that printing hands over for
 * opening. One test prints with the seating screen's button and compares the whole text; the other
 * calls the print function directly while no guest is seated. Both make sure that exactly one file
 * was opened before they take the first.
 */
#include "SeatingFixture.h"

#include "support/DocxInspect.h"
#include "seating/SeatingPrint.h"

TEST_F(SeatingTest, PrintWritesOneBlockPerTableWithPeople)
{
    guest("א", 1, 3, 1, 1, 12);
    guest("ב", 1, {}, {}, 1, 12); // seated, no people: a row with an empty count
    guest("ג", 1, 2, {}, 2);
    guest("nobody", 1, 0, 0, 4); // a table without people is left out
    guest("ד", 1, 5, {}, 5, 3);
    guest("unseated", 1, 2);
    openSeating(); // unseats "nobody" and "ב": they are not attending
    // Loading the screen has just set both guests' tables to 0, so the seats are stored again
    // behind it; the row expected for this guest appears only if printing reads the database
    // afresh.
    direct().Execute("UPDATE Guests SET \"Table\" = 1, Table2 = 12 WHERE Name = 'ב'");
    direct().Execute("UPDATE Guests SET \"Table\" = 4 WHERE Name = 'nobody'");
    click("cmdPrint");
    ASSERT_EQ(opened.size(), 1);
    const QString file = opened.front().toLocalFile();
    EXPECT_TRUE(file.startsWith(documentsFolder()));
    // The count is final plus notknown: 3 + 1 = 4 for the first guest. Table 2 has no hall number,
    // so its heading has no brackets.
    EXPECT_EQ(inspect::read(file).lines(), (QStringList{
                                   "P - סידור השולחנות",
                                   "P 0000FF שולחן מס' 1 (מס' 12 באולם)",
                                   "| שם | מס' האורחים |",
                                   "| א |  4 |",
                                   "| ב |  |",
                                   "| סיכום | 4 |",
                                   "P 0000FF שולחן מס' 2",
                                   "| שם | מס' האורחים |",
                                   "| ג |  2 |",
                                   "| סיכום | 2 |",
                                   "P 0000FF שולחן מס' 5 (מס' 3 באולם)",
                                   "| שם | מס' האורחים |",
                                   "| ד |  5 |",
                                   "| סיכום | 5 |",
                               }));
}

TEST_F(SeatingTest, PrintWithoutTheScreenAndWithNothingSeated)
{
    // Stays at table 0, so only the title is printed.
    guest("a", 1, 2);
    openMain();
    PrintSeatingPlan(frmVazaroz::instance()->planner(), nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(inspect::read(opened.front().toLocalFile()).lines(), QStringList("P - סידור השולחנות"));
}
