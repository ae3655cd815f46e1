#pragma once
// Kept in the screens library, which the subsystems link without the main screen.
#include "shell/screens/Items.h"
