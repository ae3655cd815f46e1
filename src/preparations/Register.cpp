#include "preparations/Register.h"

#include "shell/Screens.h"

void registerPreparationsScreens() {}
