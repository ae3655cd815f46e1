/*
 * Moves the guest shown by a screen into a group picked from two combos. Picking a primary name
 * fills the secondary list, and picking a secondary name starts the move at once, with no
 * confirming button. The pair is looked up in the group store for its index, and the write itself
 * is left to the screen behind GuestMoveTarget.
 */
#include "guests/frmTransfer.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/ScreenBuilder.h"

#include "common/ui/Prompt.h"
#include "guests/GroupPicker.h"
#include "guests/GroupStore.h"
#include "guests/GuestMoveTarget.h"
#include "common/app/Planner.h"

#include <QComboBox>
#include <QLabel>

frmTransfer::frmTransfer(GuestMoveTarget& screen, QWidget* parent)
    : QDialog(parent, Qt::Dialog), m_screen(screen)
{
    setObjectName("frmTransfer");
    setWindowTitle(QStringLiteral("עבור לקבוצה"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    // Closing destroys the dialog, whereas the hide() after a move keeps the object for another
    // use.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(ui::pixelsOf(5100), ui::pixelsOf(2250));
    const ui::ScreenBuilder sb(this);
    sb.caption(QStringLiteral("בחר קבוצה אליה יעבור האורח"), {300, 150, 4500, 360})->setAlignment(Qt::AlignCenter);
    txtFirst = sb.combo("txtFirst", {300, 750, 3300, 390}, false);
    sb.caption(QStringLiteral(":סוג ראשי"), {3750, 750, 1200, 360}, txtFirst);
    txtSecond = sb.combo("txtSecond", {300, 1425, 3300, 390}, false);
    sb.caption(QStringLiteral(":סוג משני"), {3750, 1425, 1200, 360}, txtSecond);
    ui::connectGuarded(txtFirst, &QComboBox::activated, this, &frmTransfer::txtFirst_Click);
    ui::connectGuarded(txtSecond, &QComboBox::activated, this, &frmTransfer::txtSecond_Click);
    Form_Load();
}

void frmTransfer::warn(const QString& text) { ui::Prompt::warning(this, text, windowTitle()); }

void frmTransfer::Form_Load()
{
    try {
        GroupPicker::FillPrimaryGroups(m_screen.planner().sharedConnection(), txtFirst, txtSecond);
        // Leaves no primary name chosen. Setting it in code does not send activated, so
        // txtFirst_Click does not run here.
        txtFirst->setCurrentIndex(-1);
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

void frmTransfer::txtFirst_Click()
{
    GroupPicker::FillSecondaryGroups(m_screen.planner().sharedConnection(), txtFirst->currentText(), txtSecond);
    txtSecond->setCurrentIndex(-1);
}

void frmTransfer::txtSecond_Click()
{
    const QString F = txtFirst->currentText();
    const QString S = txtSecond->currentText();
    // Asked at the moment of the pick, because the modeless dialog lets the screen change its
    // guest while it is open.
    if (m_screen.shownName().isEmpty()) {
        warn(QStringLiteral("לא מוצג אורח להעברה"));
        return;
    }
    // A pair renamed or deleted meanwhile: never write names without their index.
    const auto index = guests::GroupStore(m_screen.planner().connection()).indexOf(F, S);
    if (!index) {
        warn(guests::groupMissingText());
        return;
    }
    // A failed move leaves the dialog open with both choices standing.
    if (!m_screen.moveShownGuest(F, S, *index))
        return;
    // Refilled before hiding, so the next showing does not start on the pair just used.
    Form_Load();
    hide();
}
