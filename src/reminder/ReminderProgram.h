#pragma once

class frmMeeting;

// Starts the reminder program on its window. Returns the exit code when the program ends
// at once (nothing due, or a failure already reported), else -1 with the window shown
// and put in *window: the event loop is to run until it closes.
int startReminderProgram(frmMeeting** window);
