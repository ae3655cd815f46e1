#include "GiftsFixture.h"

#include "common/app/Planner.h"
#include "gifts/frmSelect2.h"

#include <QListWidget>

namespace {

class GiftReportsLists : public GiftsTest {};

// The secondary list of a primary group keeps the groups' stored order, whatever their names.
TEST_F(GiftReportsLists, TheSecondaryListKeepsTheStoredOrder)
{
    addGroup(1, "כלה", "שכנים");
    addGroup(2, "חתן", "צבא");
    addGroup(3, "כלה", "דודים");
    addGroup(4, "כלה", "עבודה");
    addGroup(5, "כלה", "אחים");
    frmVazaroz* main = openMain();
    frmSelect2 dialog(main->planner());
    dialog.show();
    drive::type(&dialog, "txtFirst", "כלה");
    drive::click(&dialog, "cmdClear"); // the focus leaves the primary box
    QStringList seconds;
    for (int i = 0; i < dialog.txtSecond->count(); ++i)
        seconds << dialog.txtSecond->itemText(i);
    EXPECT_EQ(seconds, (QStringList{"שכנים", "דודים", "עבודה", "אחים"}));
    // Picking one adds it with its own index.
    drive::pick(dialog.txtSecond, "עבודה");
    ASSERT_EQ(dialog.List2->count(), 1);
    EXPECT_EQ(dialog.List2->item(0)->text(), "4");
}

} // namespace
