/*
 * Registers two screens as factories that build a new form when called, and two report dialogs as
 * openers that always ask for the modal form, under the names by which the shell looks them up.
 */
#include "preparations/Register.h"

#include "preparations/Reports.h"
#include "preparations/frmExpenses.h"
#include "preparations/frmMeetings.h"
#include "shell/Screens.h"

void registerPreparationsScreens()
{
    shell::registerScreen("frmExpenses", [](app::Planner& planner) { return new frmExpenses(planner); });
    shell::registerScreen("frmMeetings", [](app::Planner& planner) { return new frmMeetings(planner); });
    // The reports screen's doors: modal, or the one instance already open brought forward.
    shell::registerDialog("frmSelect3", [](app::Planner& planner, QWidget* parent) {
        showServicesReport(planner, parent, true);
    });
    shell::registerDialog("frmSelect4", [](app::Planner& planner, QWidget* parent) {
        showMeetingsReport(planner, parent, true);
    });
}
