#include "shell/Screens.h"

// The reports screen and the guest-lists screen.
void registerGuestListScreens() {}
