/*
 * Hands the shell a named factory that builds the guests screen.
 */
#include "guests/Register.h"

#include "guests/frmAdd.h"
#include "shell/Screens.h"

void registerGuestsScreens()
{
    shell::registerScreen("frmAdd", [](app::Planner& planner) { return new frmAdd(planner); });
}
