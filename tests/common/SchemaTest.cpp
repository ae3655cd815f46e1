#include "support/AppTest.h"

#include "common/db/Connection.h"

#include <map>

class Schema : public AppTest {};

TEST_F(Schema, ShippedDatabaseHasTheTablesAndColumns)
{
    const std::map<QString, QStringList> expected{
        {"Guests",
         {"Name", "First", "Second", "Index", "Address", "City", "Zip", "Phone", "Cell Phone", "Sent", "Number",
          "Estimated", "Final", "Notknown", "Table", "Table2", "Arrived", "Sum", "Gift", "Avrg", "Place", "Place2",
          "Place3"}},
        {"Types", {"Index", "first", "second", "Arrived", "Sum", "Avrg"}},
        {"Expenses", {"Type", "Index", "Name", "Phone1", "Phone2", "Details", "Price", "Chosen"}},
        {"Services", {"Type", "Index"}},
        {"Meetings",
         {"Type", "Name", "Address", "Phone1", "Phone2", "Details", "Date", "Hour", "Accomplished", "Reminder",
          "RemDate", "RemHour"}},
        {"Reminders", {"Name", "Date", "Hour"}},
    };
    auto& cn = direct();
    const double tables = cn.ScalarNumber("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    EXPECT_EQ(tables, 6);
    for (const auto& [table, columns] : expected)
        EXPECT_EQ(cn.TableColumns(table), columns) << table.toStdString();

    // Yes/no columns default to false; the rest to null.
    cn.Execute("INSERT INTO Guests (Name) VALUES ('a')");
    EXPECT_EQ(cn.ScalarNumber("SELECT Sent FROM Guests"), 0);
    EXPECT_TRUE(cn.Scalar("SELECT Final FROM Guests").isNull());
    cn.Execute("INSERT INTO Meetings (Name) VALUES ('m')");
    EXPECT_EQ(cn.ScalarNumber("SELECT Accomplished + Reminder FROM Meetings"), 0);
    cn.Execute("INSERT INTO Expenses (Name) VALUES ('e')");
    EXPECT_EQ(cn.ScalarNumber("SELECT Chosen FROM Expenses"), 0);

    // The keys are unique.
    EXPECT_THROW(cn.Execute("INSERT INTO Guests (Name) VALUES ('a')"), db::Error);
    cn.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (1, 'x', 'y')");
    EXPECT_THROW(cn.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (2, 'x', 'y')"), db::Error);
    EXPECT_THROW(cn.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (1, 'x', 'z')"), db::Error);

    // The initial service types are numbered from 1 without gaps.
    const double n = cn.ScalarNumber("SELECT count(*) FROM Services");
    EXPECT_GE(n, 10);
    EXPECT_EQ(cn.ScalarNumber("SELECT max(\"Index\") FROM Services"), n);
    EXPECT_EQ(cn.ScalarNumber("SELECT min(\"Index\") FROM Services"), 1);
}
