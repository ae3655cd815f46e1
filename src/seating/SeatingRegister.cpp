#include "seating/frmTables.h"
#include "seating/frmTables2.h"
#include "shell/Screens.h"

// The seating screen and the table overview.
void registerSeatingPlanScreens()
{
    shell::registerScreen("frmTables2", [] { return new frmTables2; });
    shell::registerScreen("frmTables", [] { return new frmTables; });
}
