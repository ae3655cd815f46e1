/*
 * Sets up Qt, number handling and right-to-left layout, registers the screens, then lets startup
 * choose between an early exit and the event loop.
 */
#include "datamanagement/Register.h"
#include "gifts/Register.h"
#include "guests/Register.h"
#include "preparations/Register.h"
#include "seating/Register.h"
#include "shell/Startup.h"

#include "common/NumericLocale.h"
#include "common/ui/Prompt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Must follow QApplication, whose constructor on Unix resets the C locale from the
    // environment.
    common::useCNumbers();
    ui::loadQtHebrew();
    QApplication::setApplicationName("Vazaroz");
    QApplication::setLayoutDirection(Qt::RightToLeft);
    registerGuestsScreens();
    registerSeatingScreens();
    registerGiftsScreens();
    registerPreparationsScreens();
    registerDatamanagementScreens();
    const int early = startMainProgram();
    // Zero ends the program too; only a negative result reaches the event loop.
    if (early >= 0)
        return early;
    return QApplication::exec();
}
