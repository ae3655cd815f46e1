#pragma once
#include "common/ui/WorkScreen.h"

#include <QString>

#include <functional>

class QWidget;
namespace app {
class Planner;
}

// The work screens and dialogs that the main screen and other screens open by name. Each
// subsystem registers its own at start; a name nobody registered is a screen that is not
// in this version, and opening it says so.
namespace shell {

// A factory is given the planner of the run, whose connection and guests cursor the screen
// borrows; a screen or dialog that needs neither may be registered without it.
using ScreenFactory = std::function<ui::WorkScreen*(app::Planner& planner)>;
using DialogRunner = std::function<void(app::Planner& planner, QWidget* parent)>;

void registerScreen(const QString& name, ScreenFactory factory);
void registerScreen(const QString& name, std::function<ui::WorkScreen*()> factory);
void registerDialog(const QString& name, DialogRunner runner);
void registerDialog(const QString& name, std::function<void(QWidget* parent)> runner);
bool isRegistered(const QString& name);

// The main screen, set by it as it is made: it lends its planner to the screens opened
// here and is shown and activated again when one returns. Gone with its widget.
void setMainScreen(QWidget* screen, app::Planner& planner, std::function<void()> activate);
// The planner of the run, the main screen's; null while there is no main screen.
app::Planner* mainPlanner();

// Opens a work screen as a maximised child of the frame (the main screen stays behind it)
// and runs its Form_Load. Returns null, after telling the user, when it is not available.
ui::WorkScreen* openScreen(const QString& name, QWidget* from = nullptr);
// The work screen open now, or null.
ui::WorkScreen* currentScreen();
// Runs a registered dialog; false, after telling the user, when it is not available
// (with the given text, else the text for a screen).
bool runDialog(const QString& name, QWidget* parent, const QString& unavailableText = {});

// Unloads a work screen (its Form_Unload, then it leaves the frame) without showing the
// main screen: for a screen that opens another in its place.
void unloadScreen(ui::WorkScreen* screen);
// The return button of every work screen: unload it, show the main screen maximised,
// which activates it again.
void ReturnToMainScreen(ui::WorkScreen* screen);

// The texts shown when a screen, or a report, is not in this version.
QString notAvailableText();
QString reportNotAvailableText();

} // namespace shell
