#pragma once
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace ui {
class WorkScreen;

// The frame window: a maximised main window whose only content is the area of screens.
// Each screen is a maximised child without close, minimise or restore buttons that
// cannot be moved; the frame offers no menu or shortcut that reaches another screen.
class FrameWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FrameWindow(QWidget* parent = nullptr);
    ~FrameWindow() override;
    static FrameWindow* instance();

    QMdiArea* area() const { return m_area; }
    // Puts a screen into the frame, maximised, and hides the others; returns its child window.
    QMdiSubWindow* showScreen(QWidget* screen);
    // Removes a screen's child window (the screen itself is deleted with it unless kept).
    void removeScreen(QWidget* screen, bool deleteScreen = true);
    // The child window of a screen, or null.
    QMdiSubWindow* windowOf(QWidget* screen) const;

    // How the frame's close unloads an open work screen; by default its Form_Unload, then it
    // leaves the frame. The program sets its own, which also forgets the screen as current.
    using ScreenCloser = std::function<void(WorkScreen*)>;
    void setScreenCloser(ScreenCloser closer) { m_closer = std::move(closer); }
    // Unloads every work screen in the frame, the one in front first.
    void closeScreens();

signals:
    // The user closed the frame, after its work screens unloaded: the main screen unloads
    // and the program ends.
    void frameClosing();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QMdiArea* m_area;
    ScreenCloser m_closer;
    bool m_closing = false;
};

} // namespace ui
