#include "common/ui/FrameWindow.h"

#include "common/ui/WorkScreen.h"

#include <QWindow>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ui {
namespace {
QPointer<FrameWindow>& current()
{
    static QPointer<FrameWindow> w;
    return w;
}

// A screen's child window: always maximised, never moved, closed only by the program.
class ScreenWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
    bool allowClose = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (allowClose)
            QMdiSubWindow::closeEvent(e);
        else
            e->ignore();
    }
    void changeEvent(QEvent* e) override
    {
        QMdiSubWindow::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && !isMaximized() && isVisible())
            showMaximized();
    }
};
} // namespace

FrameWindow::FrameWindow(QWidget* parent) : QMainWindow(parent), m_area(new QMdiArea(this))
{
    setObjectName("mdiMain");
    m_area->setObjectName("mdiArea");
    m_area->setViewMode(QMdiArea::SubWindowView);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    setMinimumSize(640, 480);
    resize(1024, 768);
    current() = this;
}

FrameWindow::~FrameWindow()
{
    if (current() == this)
        current() = nullptr;
}

FrameWindow* FrameWindow::instance() { return current(); }

QMdiSubWindow* FrameWindow::showScreen(QWidget* screen)
{
    // One screen in sight at a time: no window switch can reach a second work screen
    // while one is open, since all of them share one guests cursor.
    for (QMdiSubWindow* other : m_area->subWindowList()) {
        if (other->widget() != screen)
            other->hide();
    }
    if (QMdiSubWindow* existing = windowOf(screen)) {
        existing->showMaximized();
        m_area->setActiveSubWindow(existing);
        return existing;
    }
    auto* sub = new ScreenWindow;
    sub->setWidget(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    sub->setSystemMenu(nullptr);
    sub->setOption(QMdiSubWindow::RubberBandMove, false);
    m_area->addSubWindow(sub);
    sub->showMaximized();
    m_area->setActiveSubWindow(sub);
    return sub;
}

QMdiSubWindow* FrameWindow::windowOf(QWidget* screen) const
{
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        if (sub->widget() == screen)
            return sub;
    }
    return nullptr;
}

void FrameWindow::removeScreen(QWidget* screen, bool deleteScreen)
{
    QMdiSubWindow* sub = windowOf(screen);
    if (!sub)
        return;
    if (!deleteScreen) {
        sub->setWidget(nullptr);
        screen->hide();
        screen->setParent(nullptr);
    }
    static_cast<ScreenWindow*>(sub)->allowClose = true;
    m_area->removeSubWindow(sub);
    sub->deleteLater();
    if (deleteScreen && screen)
        screen->deleteLater();
}

bool FrameWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // An empty caption stays empty on screen: the platform would show the program's name
    // instead, so its window is given a zero-width blank while the caption itself is empty.
    const QEvent::Type t = event->type();
    if ((t == QEvent::WindowTitleChange || t == QEvent::Show || t == QEvent::PlatformSurface) && windowHandle()
        && windowTitle().isEmpty())
        windowHandle()->setTitle(QString(QChar(0x200B)));
    return handled;
}

void FrameWindow::closeScreens()
{
    // Front to back, so that a screen opened over another unloads before it.
    const QList<QMdiSubWindow*> stack = m_area->subWindowList(QMdiArea::StackingOrder);
    QList<QPointer<WorkScreen>> screens;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (auto* screen = qobject_cast<WorkScreen*>((*it)->widget()))
            screens << screen;
    }
    for (const QPointer<WorkScreen>& screen : screens) {
        // An unload may have taken another screen with it.
        if (!screen || !windowOf(screen))
            continue;
        if (m_closer) {
            m_closer(screen);
        } else {
            screen->Form_Unload();
            removeScreen(screen, true);
        }
    }
}

void FrameWindow::closeEvent(QCloseEvent* event)
{
    // A second close while the screens unload (a message box of an unload) is the same close.
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    closeScreens();
    emit frameClosing();
    m_closing = false;
    event->accept();
}

} // namespace ui
