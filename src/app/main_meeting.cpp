#include "reminder/DisplayProbe.h"
#include "reminder/ReminderProgram.h"
#include "reminder/frmMeeting.h"

#include "common/NumericLocale.h"
#include "common/ui/Prompt.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    // Started by a scheduled job, perhaps after the display it saved has gone: with no
    // display answering, end quietly before Qt (which aborts without one) and leave every
    // reminder for a later start.
    const std::optional<QByteArray> platform = reminder::displayPlatform();
    if (!platform)
        return 0;
    qputenv("QT_QPA_PLATFORM", *platform);
    QApplication app(argc, argv);
    common::useCNumbers();
    ui::loadQtHebrew();
    QApplication::setApplicationName("Meeting");
    QApplication::setQuitOnLastWindowClosed(false);
    ui::Prompt::setDefaultTitle("Meeting");
    QApplication::setLayoutDirection(Qt::RightToLeft);
    frmMeeting* window = nullptr;
    const int early = startReminderProgram(&window);
    if (early >= 0)
        return early;
    std::unique_ptr<frmMeeting> owned(window);
    return QApplication::exec();
}
