#pragma once
#include "common/db/Recordset.h"
#include "preparations/Forms.h"
#include "common/ui/WorkScreen.h"

#include <memory>

class AdBanner;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace app {
class Planner;
}
namespace ui {
class DataControl;
class DataGrid;
} // namespace ui

// The expenses screen: suppliers' offers per service type, the chosen ones and their total.
// The offer shown is the one whose stored name it remembers; every write finds that offer
// again by that name just before it writes.
class frmExpenses : public ui::WorkScreen, public preparations::HandOverTarget {
    Q_OBJECT
public:
    explicit frmExpenses(app::Planner& planner, QWidget* parent = nullptr);
    ~frmExpenses() override;

    std::unique_ptr<db::Recordset> rs;

    void cmdClear_Click();
    void cmdPrint_Click();
    void UpdateCombo();
    void Form_Load() override;
    void Form_Unload() override;
    void UpdateForm();
    void EnableButtens();

    // Handlers.
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdUpdateAndMove_Click();
    void cmdName_Click();
    void cmdDelete_Click();
    void cmdMoveFirst_Click();
    void cmdMovePrev_Click();
    void cmdMoveNext_Click();
    void cmdMoveLast_Click();
    void cmbType_Click();
    void txtIndex_Change();
    void cmdDollar_Click();
    void txtDollar_LostFocus();
    void cmdMeeting_Click();
    void cmdTypes_Click();
    void cmdHelp_Click();
    void cmdReturn_Click();
    void DataGrid1_Click();
    void DataGrid2_Click();

    // The stored name of the offer shown; empty when none is.
    QString shownName() const { return m_shownName; }
    // The meetings screen's hand-over: shows the offer of that name, or a cleared screen
    // with the name, phones and type filled in and the moves disabled.
    void takeHandOver(const preparations::HandOver& handOver) override;
    // Sets the type list's selection (-1: none) as the program does; runs the type pick.
    void selectType(const QString& type);

    QLineEdit* txtName;
    QPushButton* cmdName;
    QComboBox* cmbType;
    QPushButton* cmdTypes;
    QLineEdit* txtIndex;
    QLineEdit* txtPhone1;
    QLineEdit* txtPhone2;
    QPlainTextEdit* txtDetails;
    QLineEdit* txtPrice;
    QLineEdit* txtDollar;
    QLabel* Image1;
    QPushButton* cmdDollar;
    QCheckBox* chkChosen;
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate;
    QPushButton* cmdUpdateAndMove;
    QPushButton* cmdDelete;
    QPushButton* cmdClear;
    QPushButton* cmdMeeting;
    QPushButton* cmdPrint;
    ui::DataGrid* DataGrid1;
    ui::DataControl* Adodc1;
    QLabel* lblGrid1;
    QPushButton* cmdMoveFirst;
    QPushButton* cmdMovePrev;
    QPushButton* cmdMoveNext;
    QPushButton* cmdMoveLast;
    ui::DataGrid* DataGrid2;
    ui::DataControl* Adodc2;
    QLineEdit* txtSum;
    QPushButton* cmdHelp;
    QPushButton* cmdReturn;
    AdBanner* Frame6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class Screen>
    friend void preparations::receiveHandOver(Screen&, const QString&, const QString&, const QString&,
                                              const QString&);
    // Writes the form into the row; a failure is thrown, the row's edit cancelled.
    void SaveExpense(bool adding);
    void SyncGrids();
    void ChosenTotal();
    void openCursor();
    bool hasRow() const;
    // Puts rs on the offer shown; false (after "הטבלה ריקה") when there is none.
    bool findShown();
    // The first offer of a type index; false, at the end, when there is none.
    bool findIndex(long long index);
    long long maxIndex();
    void moveToLast();
    void selectNameIn(ui::DataControl* control, ui::DataGrid* grid, const QString& name);
    void setMovesEnabled(bool on);
    void warn(const QString& text);
    void showError(const QString& description);
    void noRows();

    app::Planner& m_planner;
    QString m_shownName;
    bool bSetName = false;
    bool m_askingRate = false;
    // Only dollars typed since the box was last emptied become a price on leaving it.
    bool m_dollarEdited = false;
    bool m_pickedByChange = false;
};
