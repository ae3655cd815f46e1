/*
 * Makes the database fail in three ways and checks that its English text, or a table name, reaches
 * the Hebrew message only between U+2066 and U+2069.
 */
#include "support/AppTest.h"
#include "support/ShownText.h"

#include "common/db/Error.h"

// The database's own English words reach a Hebrew message only as an isolated run.
TEST_F(AppTest, TheDatabasesOwnWordsStandIsolatedInTheHebrew)
{
    installShippedDatabase();
    direct().Execute("CREATE TRIGGER refuse BEFORE DELETE ON Guests BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    // SQLite runs the trigger once for each row deleted, so without a guest the DELETE would
    // succeed.
    addGuest("כהן", 1, "חתן", "חברים", 2);
    const char* statements[] = {"SELECT * FROM NoSuchTable", "DELETE FROM Guests"};
    for (const char* sql : statements) {
        try {
            direct().Execute(sql);
            ADD_FAILURE() << sql << " did not fail";
        } catch (const db::Error& e) {
            EXPECT_EQ(shown::latinWord(e.description()), "") << e.description().toStdString();
            // A message that dropped the words altogether would pass the check above.
            EXPECT_TRUE(e.description().contains(QChar(0x2066))) << e.description().toStdString();
        }
    }
    try {
        direct().TableColumns("Gifts2");
        ADD_FAILURE() << "a table that is not there";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description(), "אין טבלה בשם " + QString(QChar(0x2066)) + "Gifts2" + QChar(0x2069));
    }
}
