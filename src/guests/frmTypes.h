#pragma once
#include <optional>
#include "guests/GroupStore.h"
#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
#include "guests/ServedScreen.h"

namespace db {
class Recordset;
}
namespace ui {
class DataControl;
class DataGrid;
} // namespace ui

// The groups editor: lists the guest groups, adds groups, gives a group new names or a new
// index (its guests' copies follow), and deletes groups no guest uses. Modal; it calls its
// served screen back after each change.
class GroupsEditor : public QDialog {
    Q_OBJECT
public:
    GroupsEditor(const Served& served, QWidget* parent, int gridWidthTwips);
    ~GroupsEditor() override;

    void UpdateIndex();
    void UpdateAdodc();

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdUpdate_Click();      // new names
    void cmdUpdateIndex_Click(); // new index
    void cmdClear_Click();
    void cmdClose_Click();
    void opGroups_Click();
    void opIndex_Click();
    void DataGrid1_Pick();

    ui::DataGrid* DataGrid1;
    ui::DataControl* Adodc1;
    QRadioButton* opGroups;
    QRadioButton* opIndex;
    QComboBox* txtIndex;
    QLineEdit* txtFirst;
    QLineEdit* txtSecond;
    QPushButton* cmdUpdate;
    QPushButton* cmdUpdateIndex;
    QPushButton* cmdClear;
    QPushButton* cmdAdd;
    QPushButton* cmdClose;
    QPushButton* cmdDelete;

protected:
    void done(int result) override;

private:
    void loadSteps();
    void unloadSteps();
    void reopenTypes(double index);
    void afterGuestsRewritten(double index);
    void ShowGroup();
    [[nodiscard]] bool indexRuleFails();
    // The checks of the boxes before a write, in order (with the index rule when asked);
    // false after showing the first that fails.
    [[nodiscard]] bool boxesFilled(const QString& noIndexText, bool indexRule);
    double indexValue() const;
    void warn(const QString& text);
    // The groups over the served screen's connection.
    guests::GroupStore store();
    // Shows a store's refusal; true when there was none.
    [[nodiscard]] bool shown(const std::optional<QString>& refusal);

    Served m_served;
    std::unique_ptr<db::Recordset> rsTypes;
};

// The groups editor of the guests screen.
class frmTypes : public GroupsEditor {
    Q_OBJECT
public:
    frmTypes(const Served& served, QWidget* parent);
};

// The groups editor of the gifts screen.
class frmTypes3 : public GroupsEditor {
    Q_OBJECT
public:
    frmTypes3(const Served& served, QWidget* parent);
};
