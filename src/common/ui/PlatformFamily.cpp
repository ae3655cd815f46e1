/*
 * Turns the queried platform family into its text, and ties a frame's visibility to a check box.
 */
#include "common/ui/PlatformFamily.h"

#include "common/os/Desktop.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QPointer>

namespace ui {

QString GetWindowsVersion()
{
    const std::optional<os::PlatformFamily> family = os::queryPlatformFamily();
    if (!family) {
        Prompt::message(nullptr, "error Getting Version Information", QString(), Prompt::plain());
        return QString();
    }
    switch (*family) {
    case os::PlatformFamily::Win32s: return QStringLiteral("Windows 32s ");
    case os::PlatformFamily::Windows9x: return QStringLiteral("Windows 95/98");
    case os::PlatformFamily::WindowsNT: return QStringLiteral("Windows NT ");
    }
    // Reached only by a value outside the three cases.
    return QString();
}

void followReminderBox(QCheckBox* chkReminder, QWidget* frReminder, bool offered)
{
    QPointer<QWidget> frame(frReminder);
    auto follow = [frame, offered](bool ticked) {
        if (frame)
            frame->setVisible(offered && ticked);
    };
    // With the frame as context the connection ends when the frame is destroyed. toggled reports
    // changes only, so the present state is applied by the direct call that follows.
    QObject::connect(chkReminder, &QCheckBox::toggled, frReminder, follow);
    follow(chkReminder->isChecked());
}

} // namespace ui
