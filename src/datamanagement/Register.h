#pragma once

// Registers this subsystem's work screens and dialogs with the shell.
void registerDatamanagementScreens();
