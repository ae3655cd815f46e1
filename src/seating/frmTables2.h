#pragma once
#include "guests/GroupStore.h"
#include "seating/SeatingStore.h"
#include "common/db/Recordset.h"
#include "common/ui/WorkScreen.h"
#include "guests/Groups.h"
#include "seating/SeatingStore.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class AdBanner;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The seating screen: 28 pickers of the attending guests not yet seated, one per group,
// and a panel that shows one table of up to ten families. A pick seats the family at the
// table shown and stores the table at once.
namespace app {
class Planner;
}

class frmTables2 : public ui::WorkScreen {
    Q_OBJECT
public:
    explicit frmTables2(app::Planner& planner, QWidget* parent = nullptr);
    ~frmTables2() override;

    void Form_Load() override;
    void Form_Unload() override;

    // Shows the table of the seating cursor's current row.
    void UpdateForm();
    // Reloads the 28 guest pickers.
    void UpdateComboBox();
    // After a search for the first row of table n: on to the nearest table numbered n or
    // higher that has guests, upward, or downward.
    void CheckEmpty(int n, bool found);
    void MoveBack(int n, bool found);
    void UpdateTxtTable2();
    void DeletePreviousTables();

    // The handlers.
    void cmdFree_Click();
    void cmdTable_Click();
    void cmdClear_Click();
    void cmdDelete_Click();
    void cmdOrder_Click();
    void cmdUpdate_Click();
    void cmdShow_Click();
    void cmdPrint_Click();
    void cmdHelp_Click();
    void cmdInstructions_Click();
    void cmdReturn_Click();
    void cmdMoveFirst_Click();
    void cmdMoveLast_Click();
    void cmdMoveNext_Click();
    void cmdMovePrev_Click();
    void Combo1_Click(int index, int item);
    void txtTable_MouseDown(int row);

    // The seating cursor: the attending guests, unseated first, then table by table.
    std::shared_ptr<db::Recordset> rs2;

    QPushButton *cmdReturn, *cmdHelp, *cmdTable, *cmdUpdate, *cmdFree, *cmdClear, *cmdDelete, *cmdOrder, *cmdShow,
        *cmdPrint, *cmdInstructions, *cmdMoveLast, *cmdMoveNext, *cmdMovePrev, *cmdMoveFirst;
    std::array<QComboBox*, guests::kMaxGroups> Combo1{};
    QLineEdit* txtTableNumber;
    QComboBox* txtTable2;
    std::array<QLineEdit*, seating::kTableLimit> txtTable{};
    std::array<QLineEdit*, seating::kTableLimit> txtNumber{};
    QLineEdit* txtSum;
    AdBanner* banner;

    // The stored name of each panel row (the name box shows the same text).
    QString panelName(int row) const { return m_names[size_t(row)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::Planner& m_planner;
    void buildControls();
    void clearPanel();
    QStringList panelNames() const;
    // Stores the panel's table with these families; false when nothing was stored.
    [[nodiscard]] bool SaveTable(const QStringList& names);
    void openCursor();
    db::Recordset& cursor();
    void closeCursor();
    int currentTable() const;
    bool findTable(int n);
    void showError(const QString& description);
    void warn(const QString& text);

    std::array<QString, seating::kTableLimit> m_names;
    QSet<QString> m_shown; // the families the panel showed when it last read its table
    int m_shownTable = 0;  // that table's number; 0 when the panel shows none
};
