#include "shell/Startup.h"

#include "common/db/Error.h"
#include "common/os/DataFolder.h"
#include "common/reminders/MeetingReminders.h"
#include "common/ui/PlatformFamily.h"
#include "common/ui/FrameWindow.h"
#include "common/ui/Prompt.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QApplication>
#include <QTimer>

void joinFrame(ui::FrameWindow& frame, frmVazaroz& main)
{
    frame.setScreenCloser([](ui::WorkScreen* screen) { shell::unloadScreen(screen); });
    QObject::connect(&frame, &ui::FrameWindow::frameClosing, &main, [&main] {
        bool cancel = false;
        main.Form_Unload(cancel);
    });
}

int startMainProgram()
{
    QString error;
    if (!os::DataFolder::prepare(&error)) {
        ui::Prompt::warning(nullptr, error, QString());
        return 1;
    }
    const QString problem = frmVazaroz::checkDatabaseFiles();
    if (!problem.isEmpty()) {
        ui::Prompt::warning(nullptr, problem, QString());
        return 1;
    }
    auto* frame = new ui::FrameWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* main = new frmVazaroz;
    joinFrame(*frame, *main);
    try {
        main->Form_Load();
    } catch (const db::Error& e) {
        ui::Prompt::warning(nullptr, e.description(), QString());
        delete main;
        delete frame;
        return 1;
    }
    frame->showScreen(main);
    frame->showMaximized();
    // The database is the truth: the jobs that a crash left out of step are put right now.
    const reminders::AgreementNote note =
        reminders::agreeAtStart(main->planner().connection(), reminders::accountWanted(ui::GetWindowsVersion()));
    if (!note.text.isEmpty()) {
        if (note.warning)
            ui::Prompt::warning(nullptr, note.text, QString());
        else
            ui::Prompt::information(nullptr, note.text, QString());
    }
    // The first activation runs once the event loop does, so that a declined agreement
    // or the offline stop can end the program.
    QTimer::singleShot(0, main, [main] { main->Form_Activate(); });
    return -1;
}
