#pragma once
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;
namespace app {
class Planner;
}

namespace ui {
class DataControl;
class DataGrid;
} // namespace ui

// A screen that shows the shared guests cursor's current guest with a group grid: the
// guests screen and the gifts screen. The group navigation, the search dialog and the
// groups editor work for one of these and call it back.
class ServedScreen {
public:
    virtual ~ServedScreen() = default;

    virtual QWidget* servedWidget() = 0;
    // The planner whose shared guests cursor the screen shows.
    virtual app::Planner& planner() = 0;
    // The title of the messages shown for it.
    virtual QString servedCaption() const = 0;
    // Its clear, as its own clear button runs it.
    virtual void cmdClear_Click() = 0;
    // The clear the dialogs ask for: it leaves the focus where it is.
    virtual void clearKeepingFocus() = 0;
    // Shows the shared cursor's current row.
    virtual void UpdateForm() = 0;
    // Reloads its list of primary groups.
    virtual void UpdateComboBox() = 0;

    // The group index box, the two group lists an index change locks, the grid.
    virtual QLineEdit* indexBox() = 0;
    virtual QComboBox* primaryGroupList() = 0;
    virtual QComboBox* secondaryGroupList() = 0;
    virtual ui::DataControl* dataControl() = 0;
    virtual ui::DataGrid* dataGrid() = 0;
};
