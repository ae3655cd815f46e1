#pragma once
#include <QFrame>
#include <QString>

class QLabel;
class QTimer;

// The advertisement strip that the main screen and the work screens embed: banners N, N-1,
// ..., 1 and again N, one per period, from the files the start-up download saved; their
// number, the period and whether the download is done are the run's planner's. Over a
// banner that has a link the pointer becomes the link cursor; a click opens the link.
class AdBanner : public QFrame {
    Q_OBJECT
public:
    // mainScreen: the main screen's variant, which rotates only once the download is done.
    explicit AdBanner(QWidget* parent, bool mainScreen = false);

    // The last two steps of a work screen's load: iFileIndex = N + 1, period from the planner.
    void start();
    void setPeriod(int milliseconds);

    int iFileIndex = 1;
    QString sLink;
    void UpdateLink();

    // The handlers.
    void Timer1_Timer();
    void Ad1_Click();
    void Ad1_MouseMove();

    QLabel* Ad1;
    QTimer* Timer1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int numberOfFiles() const;
    bool m_mainScreen;
};
