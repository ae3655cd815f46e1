#include "gifts/Register.h"

#include "shell/Screens.h"

void registerGiftsScreens() {}
