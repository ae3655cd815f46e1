#pragma once

// Starts the main program: the data folder, the checks of the database files, the frame
// window and the main screen. Returns the exit code when the program cannot start, else -1
// and the event loop is to run.
int startMainProgram();

class frmVazaroz;
namespace ui {
class FrameWindow;
}

// Ties the main screen to its frame: closing the frame unloads each open work screen
// through its own unload, then the main screen (which closes the database, copies it into
// the backup slot and ends the program).
void joinFrame(ui::FrameWindow& frame, frmVazaroz& main);
