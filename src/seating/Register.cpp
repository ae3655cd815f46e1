#include "seating/Register.h"

#include "shell/Screens.h"

void registerSeatingScreens() {}
