/*
 * Keeps the tables of screens and dialogs by name, the one open work screen and the main screen,
 * all in statics that the functions below share. Registration fills the tables; openScreen and
 * runDialog look a name up, hand the factory or runner the main screen's planner, and show a
 * notice when the name is unknown. Opening a screen first unloads the one before it, so a screen
 * must be ready for Form_Unload whenever another opens. ReturnToMainScreen unloads too, then
 * brings the main screen forward.
 */
#include "shell/screens/Screens.h"

#include "common/app/Planner.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/Prompt.h"
#include "common/ui/WorkScreen.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace shell {
namespace {
// A static inside a function is made on first use, so a registration that runs during static
// initialisation still finds the table built.
QHash<QString, ScreenFactory>& screens()
{
    static QHash<QString, ScreenFactory> s;
    return s;
}
QHash<QString, DialogRunner>& dialogs()
{
    static QHash<QString, DialogRunner> d;
    return d;
}
QPointer<ui::WorkScreen>& current()
{
    static QPointer<ui::WorkScreen> c;
    return c;
}
struct MainScreen {
    // Turns null by itself when the widget is destroyed, and mainPlanner then stops giving out the
    // planner pointer beside it.
    QPointer<QWidget> screen;
    app::Planner* planner = nullptr;
    std::function<void()> activate;
};
MainScreen& mainScreen()
{
    static MainScreen m;
    return m;
}
// The caption of the screen or dialog the message comes from: a work screen stands inside
// the frame window, whose title is not the screen's.
QString titleFor(QWidget* from)
{
    for (QWidget* w = from; w; w = w->parentWidget()) {
        const bool screen = qobject_cast<ui::WorkScreen*>(w) != nullptr;
        // An untitled work screen is passed over, and the search goes on up to its window.
        if ((screen || w->isWindow()) && !w->windowTitle().isEmpty())
            return w->windowTitle();
        if (w->isWindow())
            break;
    }
    if (auto* frame = ui::FrameWindow::instance())
        return frame->windowTitle();
    return {};
}
// The main screen's planner; without a main screen, a planner that is never opened, whose
// accessors answer with an error.
app::Planner& currentPlanner()
{
    if (app::Planner* planner = mainPlanner())
        return *planner;
    static app::Planner closed;
    return closed;
}
} // namespace

void setMainScreen(QWidget* screen, app::Planner& planner, std::function<void()> activate)
{
    mainScreen() = {screen, &planner, std::move(activate)};
}

app::Planner* mainPlanner() { return mainScreen().screen ? mainScreen().planner : nullptr; }

QString notAvailableText() { return QStringLiteral(".המסך הזה אינו זמין בגרסה זו"); }
QString reportNotAvailableText() { return QStringLiteral(".הדו\"ח הזה אינו זמין בגרסה זו"); }

void registerScreen(const QString& name, ScreenFactory factory) { screens().insert(name, std::move(factory)); }
void registerScreen(const QString& name, std::function<ui::WorkScreen*()> factory)
{
    registerScreen(name, ScreenFactory([f = std::move(factory)](app::Planner&) { return f(); }));
}
void registerDialog(const QString& name, DialogRunner runner) { dialogs().insert(name, std::move(runner)); }
void registerDialog(const QString& name, std::function<void(QWidget* parent)> runner)
{
    registerDialog(name, DialogRunner([r = std::move(runner)](app::Planner&, QWidget* parent) { r(parent); }));
}
bool isRegistered(const QString& name) { return screens().contains(name) || dialogs().contains(name); }

ui::WorkScreen* currentScreen() { return current(); }

ui::WorkScreen* openScreen(const QString& name, QWidget* from)
{
    // value() gives an empty function for an unknown name and adds no entry to the table.
    const auto factory = screens().value(name);
    if (!factory) {
        ui::Prompt::information(from, notAvailableText(), titleFor(from));
        return nullptr;
    }
    // One work screen at a time: they share the one guests cursor.
    if (current())
        unloadScreen(current());
    ui::WorkScreen* screen = factory(currentPlanner());
    screen->setObjectName(name);
    // Set before Form_Load, so code running there already gets this screen from currentScreen().
    current() = screen;
    if (auto* frame = ui::FrameWindow::instance())
        frame->showScreen(screen);
    else
        screen->show();
    screen->Form_Load();
    return screen;
}

bool runDialog(const QString& name, QWidget* parent, const QString& unavailableText)
{
    const auto runner = dialogs().value(name);
    if (!runner) {
        ui::Prompt::information(parent, unavailableText.isEmpty() ? notAvailableText() : unavailableText,
                                titleFor(parent));
        return false;
    }
    runner(currentPlanner(), parent);
    return true;
}

void unloadScreen(ui::WorkScreen* screen)
{
    if (!screen)
        return;
    // Runs while the screen is still the current one and still in its frame; both ties are cut
    // only afterwards.
    screen->Form_Unload();
    // A screen that is not the current one can be unloaded without losing track of the one that
    // is.
    if (current() == screen)
        current() = nullptr;
    if (auto* frame = ui::FrameWindow::instance(); frame && frame->windowOf(screen))
        frame->removeScreen(screen, true);
    else
        screen->deleteLater();
}

void ReturnToMainScreen(ui::WorkScreen* screen)
{
    unloadScreen(screen);
    const MainScreen& main = mainScreen();
    if (!main.screen)
        return;
    if (auto* frame = ui::FrameWindow::instance()) {
        if (QMdiSubWindow* sub = frame->windowOf(main.screen)) {
            sub->showMaximized();
            frame->area()->setActiveSubWindow(sub);
        }
    }
    // Comes last, once the old screen has unloaded and the main window is in front.
    if (main.activate)
        main.activate();
}

} // namespace shell
