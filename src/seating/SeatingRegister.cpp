#include "seating/frmTables.h"
#include "seating/frmTables2.h"
#include "shell/Screens.h"

// The seating screen and the table overview.
void registerSeatingPlanScreens()
{
    shell::registerScreen("frmTables2", [](app::Planner& planner) { return new frmTables2(planner); });
    shell::registerScreen("frmTables", [](app::Planner& planner) { return new frmTables(planner); });
}
