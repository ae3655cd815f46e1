#pragma once
#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

namespace app {
class Planner;
}
namespace ui {
class DataControl;
class DataControlBar;
class DataGrid;
} // namespace ui

// The service-types editor, modal: lists the types, adds one under the typed name and
// deletes the selected one while no offer carries it. Its opener (frmTypes2 for the
// expenses screen, frmTypes4 for the meetings screen) is its object name; closing it, by
// its button or its window, rebuilds the opener's type list once.
class ServiceTypesEditor : public QDialog {
    Q_OBJECT
public:
    ServiceTypesEditor(app::Planner& planner, const QString& name, std::function<void()> rebuildOpener,
                       QWidget* parent);

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void DataGrid1_RowColChange();

    // The type the delete button acts on; empty after a delete until the next selection.
    QString selectedType() const { return m_selected; }

    ui::DataGrid* DataGrid1;
    ui::DataControl* Adodc1;
    ui::DataControlBar* Adodc1Bar;
    QLineEdit* txtName;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdClose;

protected:
    void done(int result) override;

private:
    void warn(const QString& text);
    void refresh(const QString& current);

    app::Planner& m_planner;
    std::function<void()> m_rebuild;
    QString m_selected;
    bool m_closed = false;
};
