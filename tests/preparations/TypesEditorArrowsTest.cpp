/*
 * Drives the service types editor through the arrows of its data control and checks that the grid,
 * the name box and the delete button follow. The fixture leaves three types in a known order, the
 * first of them with an offer, and opens the main window, whose planner the editor needs. The test
 * then steps through the types and deletes by way of that selection.
 */
#include "PreparationsFixture.h"

#include "common/ui/DataControlBar.h"
#include "preparations/ServiceTypesEditor.h"

#include <QToolButton>

namespace {

class TypesEditorArrows : public PreparationsTest {
protected:
    void SetUp() override
    {
        direct().Execute("DELETE FROM Services");
        direct().Execute("INSERT INTO Services VALUES ('צלם', 1), ('תקליטן', 2), ('פרחים', 3)");
        // The offer makes this type one that cannot be deleted; the other two stay empty and can
        // be.
        addOffer("צלם", 1, "offer");
        openMain();
    }
};

// The data control under the grid shows its caption, and its arrows select a type as a click does.
TEST_F(TypesEditorArrows, TheArrowsMoveTheSelectedType)
{
    ServiceTypesEditor ed(frmVazaroz::instance()->planner(), "frmTypes2", {}, nullptr);
    ed.show();
    auto* bar = drive::find<ui::DataControlBar>(&ed, "Adodc1Bar");
    EXPECT_EQ(bar->caption(), "סוגי השירותים");
    EXPECT_FALSE(ed.cmdDelete->isEnabled());
    // The first moveNext lands on the second type, so the control starts on the first one. From
    // there the positions run 2, 3, 3, 2, 1, 1, 3: a step past either end stays where it is.
    const struct {
        const char* arrow;
        const char* selected;
    } steps[] = {{"moveNext", "תקליטן"},     {"moveNext", "פרחים"},     {"moveNext", "פרחים"},
                 {"movePrevious", "תקליטן"}, {"moveFirst", "צלם"},      {"movePrevious", "צלם"},
                 {"moveLast", "פרחים"}};
    for (const auto& s : steps) {
        drive::click(bar, s.arrow);
        EXPECT_EQ(ed.DataGrid1->Text("סוג השירות"), s.selected) << s.arrow;
        EXPECT_EQ(ed.txtName->text(), s.selected) << s.arrow;
    }
    EXPECT_TRUE(ed.cmdDelete->isEnabled());
    // The delete acts on the type the arrows selected.
    drive::click(bar, "moveFirst");
    drive::click(ed.cmdDelete);
    EXPECT_EQ(prompt.takeTexts(), QStringList("הקבוצה לא ריקה"));
    // From the refused first type this moves to the second, which has no offers. Its deletion
    // succeeds and leaves 3 - 1 = 2 rows.
    drive::click(bar, "moveNext");
    drive::click(ed.cmdDelete);
    EXPECT_EQ(value("select count(*) from Services where Type = 'תקליטן'").toInt(), 0);
    EXPECT_EQ(value("select count(*) from Services").toInt(), 2);
    ed.close();
}

} // namespace
