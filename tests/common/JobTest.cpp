/*
 * Checks that long work can run on the window's thread while the window goes on painting, shows
 * progress and takes no input. A Job runs its steps with the event loop turning between them, and
 * it shuts out input until it is destroyed. The tests therefore act from inside a step, and most
 * look at the window again once the job's scope has closed. Waiting for an outside process and
 * opening a dialog from a step are covered too.
 */
#include "common/Busy.h"
#include "common/ui/Job.h"
#include "common/ui/Modal.h"

#include <QDialog>

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts its paint events, so a test can tell whether the window was really repainted between two
// steps.
class Painted : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A window with a button, a box, a bar and a widget that counts its paints.
struct Window {
    // Owns the controls below once the layout has taken them in, so they are destroyed along with
    // it.
    QWidget top;
    QPushButton* button = new QPushButton("כפתור");
    QLineEdit* box = new QLineEdit;
    QProgressBar* bar = new QProgressBar;
    Painted* canvas = new Painted;
    int clicks = 0;

    Window()
    {
        auto* l = new QVBoxLayout(&top);
        for (QWidget* w : std::initializer_list<QWidget*>{button, box, bar, canvas})
            l->addWidget(w);
        canvas->setMinimumSize(50, 50);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        top.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&top));
    }
};

} // namespace

TEST(Job, StepsShowProgressAndTheWindowPaintsBetweenThem)
{
    Window w;
    std::vector<int> seen;
    int paintsBefore = 0;
    bool timerRan = false;
    ui::Job job(w.bar);
    job.run(4, [&](int i) {
        // Read at the start of a step, the bar shows the steps already finished: 0 in the first, 3
        // in the fourth, and 4 only after run has returned.
        seen.push_back(w.bar->value());
        EXPECT_EQ(w.bar->maximum(), 4);
        if (i == 0) {
            // A zero timer fires only when the event loop runs, so finding it done in step 1
            // proves that events were handled between the steps.
            QTimer::singleShot(0, [&] { timerRan = true; });
            paintsBefore = w.canvas->paints;
            // update only asks for a paint later, so a higher count in step 1 also needs the event
            // loop to have run.
            w.canvas->update();
        }
        if (i == 1) {
            EXPECT_TRUE(timerRan);
            EXPECT_GT(w.canvas->paints, paintsBefore);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(w.bar->value(), 4);
}

TEST(Job, TakesNoInputWhileItRunsAndReplaysNone)
{
    Window w;
    {
        ui::Job job(w.bar);
        job.run(3, [&](int i) {
            if (i == 0) {
                // QTest delivers these at once, while the step is running. The posted events
                // further down wait in the queue until events are next handled, so both ways in
                // are tried.
                QTest::mouseClick(w.button, Qt::LeftButton);
                w.box->setFocus();
                QTest::keyClicks(w.box, "abc");
                QCoreApplication::postEvent(w.button, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(w.button, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            }
        });
    }
    // The job is gone by now. Input it had merely held back would arrive here and raise the click
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.clicks, 0);
    EXPECT_EQ(w.box->text(), "");
    // Afterwards the window takes input again.
    QTest::mouseClick(w.button, Qt::LeftButton);
    QTest::keyClicks(w.box, "d");
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.box->text(), "d");
}

TEST(Job, AFailingStepEndsTheJobAndTheWindowTakesInputAgain)
{
    Window w;
    int steps = 0;
    // The exception must pass through run to the caller. Unwinding destroys the job, and that
    // opens the window to input again.
    EXPECT_THROW(
        {
            ui::Job job(w.bar);
            job.run(5, [&](int i) {
                ++steps;
                if (i == 2)
                    throw std::runtime_error("step failed");
            });
        },
        std::runtime_error);
    // Steps 0, 1 and 2 ran; the throw in step 2 kept 3 and 4 from starting.
    EXPECT_EQ(steps, 3);
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_EQ(w.clicks, 1);
}

TEST(Job, ADialogShowsTheProgressOverTheWindow)
{
    Window w;
    QProgressDialog* shown = nullptr;
    {
        ui::Job job(&w.top, "מעבד את הנתונים");
        job.run(2, [&](int i) {
            // The dialog is looked up in every step as a child of the window, so it has to exist
            // and be visible before the first step begins.
            shown = w.top.findChild<QProgressDialog*>();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->labelText(), "מעבד את הנתונים");
            EXPECT_EQ(shown->value(), i);
        });
    }
    // The dialog must go away with the job and not linger as a hidden child of the window.
    EXPECT_EQ(w.top.findChild<QProgressDialog*>(), nullptr);
}

TEST(Job, WaitsForAProcessWithTheEventLoopRunning)
{
    Window w;
    QTemporaryDir dir;
    const QString marker = dir.filePath("go");
    // The process ends only once the event loop has run the timer that makes the marker.
    QProcess p;
    // The shell takes the first word after the script as $0, so "sh" fills that place and the
    // marker's path becomes $1.
    p.start("/bin/sh", {"-c", "while [ ! -e \"$1\" ]; do sleep 0.02; done", "sh", marker});
    ASSERT_TRUE(p.waitForStarted());
    // The timer needs the event loop. If wait blocked it, the marker would never appear and the
    // wait would run into its limit of 20 seconds.
    QTimer::singleShot(50, [&] { QFile(marker).open(QIODevice::WriteOnly); });
    ui::Job job(w.bar);
    EXPECT_TRUE(job.wait(p, 20000));
    EXPECT_EQ(p.state(), QProcess::NotRunning);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(Job, AProcessPastItsTimeLimitIsKilled)
{
    QProcess p;
    // exec puts sleep in the shell's place, so the kill ends sleep itself and leaves no child
    // running for the rest of the minute.
    p.start("/bin/sh", {"-c", "exec sleep 60"});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_EQ(common::waitForProcess(p, 200), common::Waited::TimedOut);
    EXPECT_EQ(p.state(), QProcess::NotRunning);
}

TEST(Job, ADialogOpenedByAStepStillTakesItsAnswer)
{
    Window w;
    ui::ModalScript modal;
    int answered = 0;
    // The answer has to be queued before the job starts, because execModal doesn't return to the
    // step until the dialog is closed.
    modal.expect([&](QDialog* d) {
        auto* ok = d->findChild<QPushButton*>("ok");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ui::Job job(w.bar);
    job.run(2, [&](int i) {
        if (i != 0)
            return;
        QDialog d(&w.top);
        auto* ok = new QPushButton("אישור", &d);
        ok->setObjectName("ok");
        QObject::connect(ok, &QPushButton::clicked, [&] {
            ++answered;
            d.accept();
        });
        // The dialog must take the click on its button although the job is shutting out input, or
        // it could never be answered.
        EXPECT_EQ(ui::execModal(&d), QDialog::Accepted);
        // Back in the job, input is dropped again.
        QTest::mouseClick(w.button, Qt::LeftButton);
    });
    EXPECT_EQ(answered, 1);
    // The click made after the dialog closed was dropped, so input was let in for the dialog only.
    EXPECT_EQ(w.clicks, 0);
}
