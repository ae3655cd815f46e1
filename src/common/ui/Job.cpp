/*
 * Drives a progress bar through one pointer, whether the bar was passed in or found inside the
 * job's own dialog, and holds an input block from construction to destruction. Each progress
 * report also runs the event loop once, which is what keeps the windows painted between steps.
 */
#include "common/ui/Job.h"

#include "common/Busy.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>

namespace ui {

Job::Job(QProgressBar* bar) : m_bar(bar), m_block(std::make_unique<common::InputBlock>()) {}

Job::Job(QWidget* window, const QString& text) : m_block(std::make_unique<common::InputBlock>())
{
    m_dialog = std::make_unique<QProgressDialog>(text, QString(), 0, 0, window);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    // Without these two the dialog would hide or reset itself on reaching its maximum, while the
    // job may still have work.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    if (window)
        m_dialog->setWindowTitle(window->windowTitle());
    m_dialog->show();
    m_bar = m_dialog->findChild<QProgressBar*>();
    paint();
}

Job::~Job() = default;

void Job::progress(int done, int total)
{
    if (m_bar) {
        if (m_bar->maximum() != total || m_bar->minimum() != 0)
            m_bar->setRange(0, total);
        m_bar->setValue(done);
    }
    paint();
}

// An empty round of the event loop costs microseconds, nothing next to a step's work.
void Job::paint() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Job::run(int count, const std::function<void(int)>& step)
{
    // A count of 3 reports 0, 1, 2, 3; a count of 0 runs no step.
    progress(0, count);
    for (int i = 0; i < count; ++i) {
        step(i);
        progress(i + 1, count);
    }
}

bool Job::wait(QProcess& process, int msecs)
{
    if (m_bar)
        m_bar->setRange(0, 0); // busy: the end cannot be told
    return common::waitForProcess(process, msecs) == common::Waited::Finished;
}

} // namespace ui
