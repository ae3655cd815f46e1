/*
 * Creates the reminder window, lets its load decide whether anything is shown, and turns that
 * outcome into an exit code.
 */
#include "reminder/ReminderProgram.h"

#include "reminder/frmMeeting.h"

int startReminderProgram(frmMeeting** window)
{
    auto* w = new frmMeeting;
    switch (w->Form_Load()) {
    case frmMeeting::Start::Nothing:
        delete w;
        return 0;
    case frmMeeting::Start::Failed:
        delete w;
        return 1;
    case frmMeeting::Start::Show:
        break;
    }
    w->show();
    *window = w;
    return -1;
}
