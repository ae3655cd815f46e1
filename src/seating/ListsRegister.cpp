#include "seating/frmList.h"
#include "seating/frmSelect.h"
#include "shell/Screens.h"

// The reports screen and the guest-lists screen.
void registerGuestListScreens()
{
    shell::registerScreen(QStringLiteral("frmSelect"), [] { return new frmSelect; });
    shell::registerScreen(QStringLiteral("frmList"), [] { return new frmList; });
}
