#pragma once
#include <QByteArray>

#include <optional>

namespace reminder {

// The Qt platform to start on, found before Qt starts (Qt aborts without a display):
// the platform already asked for when it needs no display server (offscreen, for one),
// else a Wayland compositor at $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY, else the X server that
// DISPLAY and XAUTHORITY name, each only when its plugin is installed. No value when none
// answers. Waits a few seconds at most for a server.
std::optional<QByteArray> displayPlatform();

// The parts of the probe, for tests.
bool waylandAnswers();
bool xAnswers();

} // namespace reminder
