#pragma once
// Header only: included by the screens, which link the widgets; the reminders layer does not.
#include "common/reminders/WholeDatabase.h"
#include "common/ui/PlatformFamily.h"
#include "common/ui/Prompt.h"

#include <QPointer>
#include <QWidget>

namespace reminders {

// Warning boxes over parent with the operation's title. With exactTitle an empty title
// stays empty (the frame's caption before the details exist) instead of taking the
// program's default.
inline Voice promptVoice(QWidget* parent, const QString& title, bool exactTitle = false)
{
    const QPointer<QWidget> over(parent);
    return {[over, title, exactTitle](const QString& text) {
                ui::Prompt::warning(over.data(), text, title,
                                    exactTitle ? ui::Prompt::untitled() : ui::Prompt::Style{});
            },
            [] { return ui::GetWindowsVersion(); }};
}

} // namespace reminders
