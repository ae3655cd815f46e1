/*
 * Holds back the user's input while long work goes on. An InputBlock filters the application's
 * events for as long as it lives, and waitForProcess keeps one around a nested event loop, which
 * the process's end or a timer quits.
 */
#include "common/Busy.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace common {

InputBlock::InputBlock()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputBlock::~InputBlock()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool InputBlock::isUserInput(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return e->spontaneous(); // the window's close button, not the program's own close()
    default:
        return false;
    }
}

// Returning true drops the event before its receiver sees it. The count is shared, so one live
// Suspend opens all blocks.
bool InputBlock::eventFilter(QObject*, QEvent* e) { return suspended == 0 && isUserInput(e); }

Waited waitForProcess(QProcess& process, int msecs)
{
    if (process.state() == QProcess::NotRunning)
        return Waited::Finished;
    InputBlock block;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start emits no finished signal; without this the loop would run to
    // the limit.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::Crashed || error == QProcess::FailedToStart)
            loop.quit();
    });
    limit.start(msecs);
    // quit() does nothing to a loop that is not running yet, so the loop is entered only while the
    // process still runs.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // If the process ended just as the limit passed, its state decides and the result is Finished.
    if (timedOut && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return Waited::TimedOut;
    }
    return Waited::Finished;
}

} // namespace common
