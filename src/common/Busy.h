#pragma once
#include <QObject>

class QProcess;

namespace common {

// While one is alive the program takes no input from the user: keys, mouse, wheel, touch
// and a window's close button are dropped (not queued, so nothing replays afterwards),
// while painting, timers, network replies and processes go on.
class InputBlock : public QObject {
public:
    InputBlock();
    ~InputBlock() override;
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    // Whether an event is input from the user that a block drops.
    static bool isUserInput(const QEvent* e);

    // While one is alive, blocks let input through: a message box or dialog opened in the
    // middle of long work must still take its answer.
    class Suspend {
    public:
        Suspend() { ++suspended; }
        ~Suspend() { --suspended; }
        Suspend(const Suspend&) = delete;
        Suspend& operator=(const Suspend&) = delete;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    static inline int suspended = 0;
};

enum class Waited { Finished, TimedOut };

// Runs the event loop, taking no input, until the started process ends or the time limit
// passes; on time-out the process is killed before this returns.
Waited waitForProcess(QProcess& process, int msecs);

} // namespace common
