#pragma once

// Starts the main program: the data folder, the checks of the database files, the frame
// window and the main screen. Returns the exit code when the program cannot start, else -1
// and the event loop is to run.
int startMainProgram();
