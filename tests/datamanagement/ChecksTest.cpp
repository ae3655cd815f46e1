/*
 * Drives the import screen through its boxes and buttons and compares the messages shown and the
 * guest row written with tables of cases. The first test walks one source record per case, so the
 * cases and the records must stay in step. The second checks which fault is reported first when
 * several boxes are wrong. The last compares the two readings of a head count directly, without a
 * screen.
 */
#include "ImportFixture.h"

using copysource::Kind;

namespace {
struct CountCase {
    const char* text;
    const char* message; // empty: passes
    double written;
};
} // namespace

// CheckInputs and the row written, one table: the maximum typed into its box after a
// record was loaded, then the add.
TEST_F(ImportTest, CheckInputsAndTheWrittenHeadCount)
{
    // A single 0 passes, but "00" and " 0" are refused. Spaces inside a number are dropped, so "1
    // 2" gives 12, and text after the digits is ignored, so "3 איש" gives 3. 1e400 is too large
    // for a double and is refused.
    const CountCase cases[] = {
        {"00", "מספר מוזמנים לא חוקי", 0},
        {"אבג", "מספר מוזמנים לא חוקי", 0},
        {" 0", "מספר מוזמנים לא חוקי", 0},
        {"-2", "", -2},
        {"2.5", "", 2.5},
        {"3 איש", "", 3},
        {"", "חובה להגדיר מספר מוזמנים", 0},
        {"0", "", 0},
        {"1 2", "", 12},
        {"1e2", "", 100},
        {"1e400", "מספר מוזמנים לא חוקי", 0},
    };
    QStringList names;
    while (names.size() < int(std::size(cases)))
        names << QString("משפחה %1").arg(names.size() + 1);
    families(Kind::Word, names);
    openCopy();
    mapAll();
    chooseAndOpen(Kind::Word);
    // Messages from opening the source are taken out here, so the loop sees just those of its own
    // case.
    prompt.takeTexts();
    int i = 0;
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString name = names[i++];
        // Stops the test if the screen is not on this case's record, since the later cases would
        // then be off as well.
        ASSERT_EQ(screen->txtName->text(), name);
        drive::type(screen->txtNumber, QString::fromUtf8(c.text));
        drive::click(screen->cmdAdd);
        const QString message = QString::fromUtf8(c.message);
        if (message.isEmpty()) {
            EXPECT_TRUE(prompt.takeTexts().isEmpty());
            const QVariantMap r = guestRow(name);
            ASSERT_FALSE(r.isEmpty());
            EXPECT_DOUBLE_EQ(r.value("Number").toDouble(), c.written);
        } else {
            EXPECT_EQ(prompt.takeTexts(), QStringList{message});
            EXPECT_TRUE(guestRow(name).isEmpty());
            // An accepted add moves to the next record by itself, but a refused one stays, so the
            // test has to step on. The last case is refused, which is why the end message comes
            // from this click and is still waiting after the loop.
            drive::click(screen->cmdNext);
        }
    }
    EXPECT_EQ(prompt.takeTexts(), QStringList{"סוף הקובץ"}); // the next after the last record
}

// The order of the checks and the other counts' messages; empty other counts write null,
// "1e1" in one of them writes 10.
TEST_F(ImportTest, CheckInputsOrderAndTheOtherCounts)
{
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        const char* estimated;
        const char* final;
        const char* notknown;
        const char* message;
    };
    // The rows leave later boxes wrong too, so the message shows which check comes first: in the
    // fourth row both estimated and final are "x", and estimated is reported.
    const Case cases[] = {
        {"", "", "", "x", "", "", ".חובה להכניס שם"},
        {"א", "", "", "x", "", "", ".יש להגדיר קבוצה ראשית"},
        {"א", "g", "", "x", "", "", ".יש להגדיר קבוצה משנית"},
        {"א", "g", "s", "x", "x", "", "מספר משוער לא חוקי"},
        {"א", "g", "s", "1", "00", "x", "מספר מוזמנים סופי לא חוקי"},
        {"א", "g", "s", "1", "2", "x", "מספר מוזמנים לא ידוע - לא חוקי"},
    };
    families(Kind::Excel, {"x"});
    openCopy();
    chooseAndOpen(Kind::Excel);
    prompt.takeTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        drive::type(screen->txtName, QString::fromUtf8(c.name));
        drive::type(screen->txtFirst, QString::fromUtf8(c.first));
        drive::type(screen->txtSecond, QString::fromUtf8(c.second));
        drive::type(screen->txtNumber, "1");
        drive::type(screen->txtEstimated, QString::fromUtf8(c.estimated));
        drive::type(screen->txtFinal, QString::fromUtf8(c.final));
        drive::type(screen->txtNotKnown, QString::fromUtf8(c.notknown));
        EXPECT_FALSE(screen->CheckInputs());
        EXPECT_EQ(prompt.takeTexts(), QStringList{QString::fromUtf8(c.message)});
    }
    // Name and groups still hold the last case's values, so just the counts are made valid before
    // the add.
    drive::type(screen->txtEstimated, "");
    drive::type(screen->txtFinal, "1e1");
    drive::type(screen->txtNotKnown, "");
    drive::type(screen->txtFName, "name");
    drive::click(screen->cmdAdd);
    EXPECT_EQ(prompt.takeTexts(), QStringList{"סוף הקובץ"});
    const QVariantMap r = guestRow("א");
    EXPECT_TRUE(r.value("Estimated").isNull());
    EXPECT_EQ(r.value("Final").toDouble(), 10);
    EXPECT_TRUE(r.value("Notknown").isNull());
}

// The guests screen keeps its reading: no exponent there.
TEST(GuestRulesReading, TheExponentIsTheImportsOnly)
{
    EXPECT_EQ(GuestRules::headCountValue("1e2").toDouble(), 1);
    EXPECT_EQ(GuestRules::headCountValue("1e2", GuestRules::Reading::WithExponent).toDouble(), 100);
    EXPECT_FALSE(GuestRules::headCountRefused("1e2", GuestRules::Reading::WithExponent));
    // 1e10 fits a double easily but is still refused, so the limit on a head count lies below it.
    EXPECT_TRUE(GuestRules::headCountRefused("1e10", GuestRules::Reading::WithExponent));
}
