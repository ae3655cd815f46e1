#pragma once

// Starts the reminder program. Returns the exit code when there is nothing to show, else
// -1 and the event loop is to run.
int startReminderProgram();
