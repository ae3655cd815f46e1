#pragma once
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProcess;
class QProgressBar;
class QProgressDialog;
class QWidget;

namespace common {
class InputBlock;
}

namespace ui {

// Long work done in steps on the event loop: between steps the windows repaint and
// timers and replies run, while the program takes no input from the user (it is dropped,
// not replayed). Progress shows on a given bar (the main screen's Prog1) or in a progress
// dialog over a window. An exception from a step ends the job and goes to the caller.
class Job {
public:
    // Progress on the bar.
    explicit Job(QProgressBar* bar);
    // Progress in a dialog over the window, with the text in it.
    Job(QWidget* window, const QString& text);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Runs step(0) .. step(count - 1); the progress reaches count.
    void run(int count, const std::function<void(int)>& step);
    // Waits for a started process, the progress showing that work goes on; false when the
    // time limit passed (the process is then killed).
    bool wait(QProcess& process, int msecs);

    // Shows progress and lets the windows paint; for work that counts its own steps.
    void progress(int done, int total);

private:
    void paint();

    QPointer<QProgressBar> m_bar;
    std::unique_ptr<QProgressDialog> m_dialog;
    std::unique_ptr<common::InputBlock> m_block;
};

} // namespace ui
