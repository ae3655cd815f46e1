#pragma once
#include "common/ui/DataGrid.h"
#include "common/ui/WorkScreen.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class AdBanner;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The guest-lists screen: a group tree chooses the guests shown, the user adds columns,
// sorts by one column and narrows the rows by one filter at a time, and prints the grid.
// Nothing on it writes to the database.
namespace app {
class Planner;
}

class frmList : public ui::WorkScreen {
    Q_OBJECT
public:
    explicit frmList(app::Planner& planner, QWidget* parent = nullptr);

    void Form_Load() override;

    void BuildTree();
    void UpdateCombo();
    // The Guests column behind a column name; "" for a name that is not one.
    static QString GetDataField(const QString& displayName);
    // The 17 names that can be added, in their order.
    static const QStringList& columnNames();

    // Handlers.
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void cmbCol_Click();
    void cmbSort_Click();
    void chkSort_Click();
    void cmbZero_Click();
    void chkSent_Click();
    void chkNotSent_Click();
    void cmdClear_Click();
    void cmdPrint_Click();
    void cmdHelp_Click();
    void cmdReturn_Click();

    QTreeWidget* TreeView1;
    ui::DataGrid* DataGrid1;
    ui::DataControl* Adodc1;
    QComboBox* cmbCol;
    QComboBox* cmbSort;
    QComboBox* cmbZero;
    QCheckBox* chkSort;
    QCheckBox* chkSent;
    QCheckBox* chkNotSent;
    QPushButton* cmdReturn;
    QPushButton* cmdClear;
    QPushButton* cmdPrint;
    QPushButton* cmdHelp;
    QLabel* Image1;
    QLabel* lblCaption;
    AdBanner* Frame6;

    static QString rootText();

private:
    app::Planner& m_planner;
    void SetTreeRightToLeft();
    // Reads the rows of the current record source again (sort and filter are dropped).
    void readRows();
    void applyColumns();
    void setGuestSource(const QString& where, const QVariantList& params);
    void setGridCaption(const QString& caption);
    void setSentFilter();
    void setNotSentFilter();
    void setGreaterThanZeroFilter(const QString& field);
    void showError(const QString& description);

    QStringList m_columns; // the grid's column names, "שם" first
    QString m_where;       // the guests read: all, or a group's
    QVariantList m_whereParams;
    bool m_guestSourced = false;
};
