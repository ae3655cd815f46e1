#include "reminder/ReminderProgram.h"

#include "common/NumericLocale.h"
#include "common/ui/Prompt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Started by a scheduled job: with no display to show the reminder on, end quietly
    // and leave the reminder for the next start.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariable("QT_QPA_PLATFORM") != "offscreen")
        return 0;
    QApplication app(argc, argv);
    common::useCNumbers();
    QApplication::setApplicationName("Meeting");
    ui::Prompt::setDefaultTitle("Meeting");
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const int early = startReminderProgram();
    if (early >= 0)
        return early;
    return QApplication::exec();
}
