#pragma once
#include "common/Error.h"
#include "common/ui/Prompt.h"

#include <QObject>
#include <QWidget>

#include <utility>

namespace ui {

// The catch under the guard: a failure any layer raises goes to `show` with its own
// description. True when the handler ran through.
template <typename F, typename Show>
bool guardedShowing(F&& handler, Show&& show)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const common::Error& e) {
        std::forward<Show>(show)(e.description());
        return false;
    }
}

// The one guard a screen's handlers run under: a failure any layer raises is shown with its
// own description in the warning style, titled with the screen's caption, and the screen
// goes on. True when the handler ran through.
template <typename F>
bool guarded(QWidget* screen, F&& handler)
{
    return guardedShowing(std::forward<F>(handler), [screen](const QString& description) {
        Prompt::warning(screen, description, screen ? screen->windowTitle() : QString());
    });
}

// Connects a signal to a screen's handler that runs under the guard.
template <typename Sender, typename Signal, typename Screen>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Screen* screen, void (Screen::*handler)())
{
    return QObject::connect(sender, signal, screen, [screen, handler] { guarded(screen, [&] { (screen->*handler)(); }); });
}

} // namespace ui
