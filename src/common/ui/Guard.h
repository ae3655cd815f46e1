#pragma once
#include "common/Error.h"
#include "common/ui/Prompt.h"

#include <QObject>
#include <QWidget>

#include <utility>

namespace ui {

// The one guard a screen's handlers run under: a failure any layer raises is shown with its
// own description in the warning style, titled with the screen's caption, and the screen
// goes on. True when the handler ran through.
template <typename F>
bool guarded(QWidget* screen, F&& handler)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const common::Error& e) {
        Prompt::warning(screen, e.description(), screen ? screen->windowTitle() : QString());
        return false;
    }
}

// Connects a signal to a screen's handler that runs under the guard.
template <typename Sender, typename Signal, typename Screen>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Screen* screen, void (Screen::*handler)())
{
    return QObject::connect(sender, signal, screen, [screen, handler] { guarded(screen, [&] { (screen->*handler)(); }); });
}

} // namespace ui
