#include "PreparationsFixture.h"

#include "common/app/Planner.h"
#include "preparations/Reports.h"
#include "shell/frmVazaroz.h"

namespace {

class ReportRowLimitTest : public PreparationsTest {};

// A summary past the rows one table holds says which report and the limit, in words.
TEST_F(ReportRowLimitTest, TheExpensesSummaryPastTheRowLimitSaysSo)
{
    direct().Execute("BEGIN");
    for (int i = 0; i < 32766; ++i)
        addOffer("צלם", 3, QString("ספק %1").arg(i), 10, true);
    direct().Execute("COMMIT");
    frmSelect3 d(openMain()->planner());
    d.Form_Load();
    d.show();
    drive::click(d.cmdReport);
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    // The title row and the total make 32,768 rows.
    EXPECT_EQ(calls[0].text, "לא ניתן לכתוב את הדוח \"רשימת ההוצאות\": הטבלה שלו צריכה 32768 שורות, "
                             "וטבלה במסמך מחזיקה עד 32,767 שורות");
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
}

} // namespace
