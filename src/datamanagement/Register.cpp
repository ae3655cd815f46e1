#include "datamanagement/Register.h"

#include "shell/Screens.h"

void registerDatamanagementScreens() {}
