#include "datamanagement/Register.h"

#include "datamanagement/DataDialogs.h"
#include "shell/Screens.h"

void registerDatamanagementScreens()
{
    datamanagement::registerBackupDialogs();
}
