#include "shell/Screens.h"

// The seating screen and the table overview.
void registerSeatingPlanScreens() {}
