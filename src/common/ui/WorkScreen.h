#pragma once
#include <QString>
#include <QWidget>

namespace ui {

// A work screen: a maximised child of the frame window, opened from the main screen.
// Form_Load runs when the screen is opened; Form_Unload when it is closed (return button,
// or a screen that replaces it), before it is removed from the frame.
class WorkScreen : public QWidget {
    Q_OBJECT
public:
    explicit WorkScreen(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void Form_Load() {}
    virtual void Form_Unload() {}
    // The screen's caption: the title of its message boxes.
    QString caption() const { return windowTitle(); }
};

} // namespace ui
