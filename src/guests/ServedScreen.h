#pragma once
#include <QString>

class QLineEdit;
class QWidget;

namespace app {
class Planner;
}
namespace ui {
class DataGrid;
}

// A screen that shows the shared guests cursor's current guest with a group grid: the
// guests screen and the gifts screen. The group navigation, the search dialog and the
// groups editor work for one of these and call it back.
class ServedScreen {
public:
    virtual ~ServedScreen() = default;

    // Its clear, as its own clear button runs it.
    virtual void cmdClear_Click() = 0;
    // The clear the dialogs ask for: it leaves the focus where it is.
    virtual void clearKeepingFocus() { cmdClear_Click(); }
    // Shows the shared cursor's current row.
    virtual void UpdateForm() = 0;
    // The primary groups changed: reloads its list of them.
    virtual void UpdateComboBox() = 0;
};

// What the shared pieces are given of a served screen.
struct Served {
    ServedScreen& screen;
    app::Planner& planner;
    QWidget* widget;     // the parent of their messages; its window title is their title
    QLineEdit* indexBox; // the shown guest's group index
    ui::DataGrid* grid;  // the shown guest's group, over its data control
};
