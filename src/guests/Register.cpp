#include "guests/Register.h"

#include "shell/Screens.h"

void registerGuestsScreens() {}
