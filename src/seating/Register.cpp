/*
 * Registers the seating and list screens through two functions declared here.
 */
#include "seating/Register.h"

#include "shell/Screens.h"

void registerSeatingPlanScreens();
void registerGuestListScreens();

void registerSeatingScreens()
{
    registerSeatingPlanScreens();
    registerGuestListScreens();
}
