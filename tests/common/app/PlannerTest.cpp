/*
 * Drives the planner directly through its life: closed, open, reopened, failed and closed again.
 * Handlers that count their calls show when totals, activation and failure reports run, while
 * writes made through the fixture's direct() show whether the planner sees changes it did not make
 * itself. Reopening is the centre of it: a copy step may run first, its message is returned, and
 * an opening that fails afterwards throws instead. Handlers set after open() count only the
 * reopens that follow.
 */
#include "support/AppTest.h"

#include "common/app/Planner.h"
#include "common/db/DatabaseCopy.h"

#include <QFile>

// The planner on its own, without a main screen.
class PlannerTest : public AppTest {
protected:
    app::Planner planner;
};

TEST_F(PlannerTest, ClosedAccessorsAnswerWithAnError)
{
    EXPECT_EQ(planner.state(), app::Planner::State::Closed);
    // Wrapping each accessor in a lambda lets one loop check that every one of the four throws,
    // with the same message, on a planner that was never opened.
    for (const auto& use : std::vector<std::function<void()>>{
             [&] { planner.connection(); }, [&] { planner.guests(); }, [&] { planner.sharedConnection(); },
             [&] { planner.sharedGuests(); }}) {
        try {
            use();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.description(), "בסיס הנתונים אינו פתוח");
        }
    }
}

TEST_F(PlannerTest, OpeningRunsTheTotalsAndForgetsTheRate)
{
    addGuest("Abe", 1, "a", "b", 1);
    int totals = 0;
    planner.setTotalsHandler([&] { ++totals; });
    // Both fields are set before opening to show the difference: open() puts the rate back to 0
    // but leaves the bride's name alone.
    planner.dRate = 3.5;
    planner.sBride = "דנה";
    planner.open();
    EXPECT_TRUE(planner.isOpen());
    EXPECT_EQ(totals, 1);
    EXPECT_EQ(planner.dRate, 0);
    EXPECT_EQ(planner.guests().text("Name"), "Abe");
    planner.close();
    EXPECT_EQ(planner.state(), app::Planner::State::Closed);
    EXPECT_EQ(planner.sBride, "דנה"); // the details outlive the connection
}

TEST_F(PlannerTest, AFailedCopyStillOpensAndActivates)
{
    addGuest("Abe", 1, "a", "b", 1);
    planner.open();
    int activations = 0;
    planner.setActivateHandler([&] { ++activations; });
    // The hook answers false at the Rename step alone, so the backup copy gets that far and then
    // fails. The failure comes back as a non-empty message, not as an exception, and the planner
    // is open all the same.
    db::setCopyFaultHook([](db::CopyStep s, int) { return s != db::CopyStep::Rename; });
    EXPECT_NE(planner.reopen(app::ReopenCopy::ToBackup, {}, true), "");
    EXPECT_TRUE(planner.isOpen());
    EXPECT_EQ(activations, 1);
    // The text a custom copy returns is passed on unchanged. Without the third argument the
    // activation handler is not called, so the count stays at 1.
    EXPECT_EQ(planner.reopen(app::ReopenCopy::Custom, [] { return QString("diskette"); }), "diskette");
    EXPECT_EQ(activations, 1);
}

TEST_F(PlannerTest, AFailedOpeningIsReportedOnceAndLeavesItFailed)
{
    installShippedDatabase();
    planner.open();
    QStringList failures;
    int activations = 0;
    planner.setReopenFailedHandler([&](const QString& why) { failures << why; });
    planner.setActivateHandler([&] { ++activations; });
    const QString live = dataFile("Vazaroz.mdb");
    // Returning an empty string reports a successful copy, but the live file is gone by then, so
    // it is the opening after it that fails.
    auto vanish = [&] {
        QFile::remove(live);
        return QString();
    };
    EXPECT_THROW(planner.reopen(app::ReopenCopy::Custom, vanish, true), db::Error);
    EXPECT_EQ(planner.state(), app::Planner::State::Failed);
    EXPECT_EQ(activations, 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(planner.failure(), failures[0]);
    // The file is still missing, so this reopen throws as well, but the failure handler is not
    // called a second time.
    EXPECT_THROW(planner.reopen(), db::Error);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_THROW(planner.guests(), db::Error);
    // Closing does not clear the failure: the state stays Failed, not Closed.
    planner.close();
    EXPECT_EQ(planner.state(), app::Planner::State::Failed);
}

// The guest sums follow every committed write, from any connection and across reopens, and
// are read inside a transaction of the caller's as well.
TEST_F(PlannerTest, GuestTotalsFollowEveryWrite)
{
    addGroup(1, "a", "b");
    planner.open();
    app::Planner::GuestTotals t = planner.guestTotals();
    // With no guests the sums are null, not 0.
    EXPECT_TRUE(t.number.isNull());
    EXPECT_TRUE(t.sum.isNull());
    const struct {
        const char* write;
        double number, estimated, final, notknown, arrived, sum;
    } cases[] = {
        {"INSERT INTO Guests (Name, First, Second, \"Index\", Number, Estimated, Final, Notknown, Arrived, \"Sum\") "
         "VALUES ('x', 'a', 'b', 1, 3, 2, 1, 1, 2, 100)",
         3, 2, 1, 1, 2, 100},
        {"UPDATE Guests SET Final = 4 WHERE Name = 'x'", 3, 2, 4, 1, 2, 100},
        {"INSERT INTO Guests (Name, First, Second, \"Index\", Number, \"Sum\") VALUES ('y', 'a', 'b', 1, 2.5, 50)",
         5.5, 2, 4, 1, 2, 150},
        {"DELETE FROM Guests WHERE Name = 'x'", 2.5, 0, 0, 0, 0, 50},
    };
    // The cases build on one another, so their order matters. Number goes from 3 to 5.5 when y
    // adds 2.5, and drops to 2.5 once x is deleted; Sum goes 100, 150, 50 in the same way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        direct().Execute(c.write);
        // Each write is checked three times: at once, after a reopen, and inside a transaction
        // opened on the planner's own connection. The COMMIT must follow each BEGIN, because
        // SQLite refuses a BEGIN inside an open transaction.
        for (int round = 0; round < 3; ++round) {
            if (round == 1)
                planner.reopen();
            if (round == 2)
                planner.connection().Execute("BEGIN");
            t = planner.guestTotals();
            if (round == 2)
                planner.connection().Execute("COMMIT");
            EXPECT_EQ(t.number.toDouble(), c.number);
            EXPECT_EQ(t.estimated.toDouble(), c.estimated);
            EXPECT_EQ(t.final.toDouble(), c.final);
            EXPECT_EQ(t.notknown.toDouble(), c.notknown);
            EXPECT_EQ(t.arrived.toDouble(), c.arrived);
            EXPECT_EQ(t.sum.toDouble(), c.sum);
        }
    }
}

// A reopen without a copy keeps the connection to the same file and gives all else an
// opening gives; a file replaced meanwhile, or a reopen with a copy, gets a new connection.
TEST_F(PlannerTest, AReopenWithoutACopyKeepsTheConnectionToTheSameFile)
{
    addGuest("Bea", 1, "a", "b", 1);
    planner.open();
    int totals = 0;
    planner.setTotalsHandler([&] { ++totals; });
    // Holding these pointers keeps the old objects alive, so the later comparisons cannot be
    // fooled by a new object at the same address, and their isOpen() can still be asked.
    const db::ConnectionPtr first = planner.sharedConnection();
    const std::shared_ptr<db::Recordset> firstCursor = planner.sharedGuests();
    planner.guests().MoveLast();
    planner.dRate = 4;
    // Written behind the planner's back, so that the reopen has a new row to pick up.
    direct().Execute("INSERT INTO Guests (Name, First, Second, \"Index\", Number) VALUES ('Abe', 'a', 'b', 1, 2)");

    EXPECT_EQ(planner.reopen(), "");
    EXPECT_EQ(planner.sharedConnection(), first);
    EXPECT_NE(planner.sharedGuests(), firstCursor);
    // The connection is kept but the cursor is not: the old one is closed even though the test
    // still holds it.
    EXPECT_FALSE(firstCursor->isOpen());
    EXPECT_EQ(planner.guests().RecordCount(), 2);
    EXPECT_EQ(planner.guests().text("Name"), "Abe"); // on the first row
    EXPECT_EQ(totals, 1);
    EXPECT_EQ(planner.dRate, 0);

    // The file replaced under the same name: the connection follows the name.
    const QString live = dataFile("Vazaroz.mdb");
    ASSERT_TRUE(QFile::copy(live, live + ".new"));
    {
        // The inner scope closes this connection before the file it edited is moved into place.
        db::Connection other;
        other.OpenFile(live + ".new");
        other.Execute("DELETE FROM Guests WHERE Name = 'Abe'");
    }
    // The live file has to go first, because QFile::rename does not overwrite an existing file.
    ASSERT_TRUE(QFile::remove(live));
    ASSERT_TRUE(QFile::rename(live + ".new", live));
    EXPECT_EQ(planner.reopen(), "");
    EXPECT_NE(planner.sharedConnection(), first);
    EXPECT_FALSE(first->isOpen());
    EXPECT_EQ(planner.guests().RecordCount(), 1);
    EXPECT_EQ(planner.guests().text("Name"), "Bea");

    // A copy always opens anew.
    const db::ConnectionPtr second = planner.sharedConnection();
    // This copy step does nothing and the file is unchanged, yet asking for a copy is enough to
    // get a new connection.
    EXPECT_EQ(planner.reopen(app::ReopenCopy::Custom, [] { return QString(); }), "");
    EXPECT_NE(planner.sharedConnection(), second);
    // One run of the totals for each of the three reopens, whether the connection was kept or
    // replaced.
    EXPECT_EQ(totals, 3);
}
