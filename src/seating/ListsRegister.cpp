/*
 * Registers two screens by name, each with a factory that builds the screen for the planner it is
 * given.
 */
#include "seating/frmList.h"
#include "seating/frmSelect.h"
#include "shell/Screens.h"

// The reports screen and the guest-lists screen.
void registerGuestListScreens()
{
    shell::registerScreen(QStringLiteral("frmSelect"), [](app::Planner& planner) { return new frmSelect(planner); });
    shell::registerScreen(QStringLiteral("frmList"), [](app::Planner& planner) { return new frmList(planner); });
}
