/*
 * Registers the guest import screen and the backup dialogs with the shell under their names.
 */
#include "datamanagement/Register.h"

#include "datamanagement/frmCopy.h"
#include "datamanagement/DataDialogs.h"
#include "shell/Screens.h"

void registerDatamanagementScreens()
{
    shell::registerScreen("frmCopy", [](app::Planner& p) -> ui::WorkScreen* { return new frmCopy(p); });
    datamanagement::registerBackupDialogs();
}
