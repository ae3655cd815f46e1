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
    db::setCopyFaultHook([](db::CopyStep s, int) { return s != db::CopyStep::Rename; });
    EXPECT_NE(planner.reopen(app::ReopenCopy::ToBackup, {}, true), "");
    EXPECT_TRUE(planner.isOpen());
    EXPECT_EQ(activations, 1);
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
    auto vanish = [&] {
        QFile::remove(live);
        return QString();
    };
    EXPECT_THROW(planner.reopen(app::ReopenCopy::Custom, vanish, true), db::Error);
    EXPECT_EQ(planner.state(), app::Planner::State::Failed);
    EXPECT_EQ(activations, 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(planner.failure(), failures[0]);
    EXPECT_THROW(planner.reopen(), db::Error);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_THROW(planner.guests(), db::Error);
    planner.close();
    EXPECT_EQ(planner.state(), app::Planner::State::Failed);
}
