#pragma once
#include <QString>

class QCheckBox;
class QWidget;

namespace ui {

// The platform family's text: "Windows NT " (with its blank) on this system, "Windows 95/98"
// or "Windows 32s " when a test puts that family in place. When the version query fails it
// shows "error Getting Version Information" in a plain OK box, at every call, and gives
// the empty text, which counts as a family other than "Windows 95/98".
QString GetWindowsVersion();

// The reminder pickers' frame shows exactly while the reminder box is ticked, however it
// got so (a click, a press released off the box, the keyboard, a screen setting it), and
// never where the family offers no reminders. Sets the frame's visibility now too.
void followReminderBox(QCheckBox* chkReminder, QWidget* frReminder, bool offered = true);

} // namespace ui
