#include "gifts/Register.h"

#include "common/ui/Modal.h"
#include "gifts/frmGifts.h"
#include "gifts/frmSelect2.h"
#include "shell/Screens.h"

void registerGiftsScreens()
{
    shell::registerScreen(QStringLiteral("frmGifts"), [](app::Planner& planner) { return new frmGifts(planner); });
    // Modal, without an owner; each opening starts with empty lists.
    shell::registerDialog(QStringLiteral("frmSelect2"), [](app::Planner& planner, QWidget*) {
        frmSelect2 dialog(planner);
        ui::execModal(&dialog);
    });
}
