#pragma once
#include "common/db/Recordset.h"
#include "common/ui/WorkScreen.h"

#include <QString>
#include <QStringList>

#include <memory>

class AdBanner;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The reports screen: the guest report by chosen groups and fields, the two ready-made
// guest reports, the seating print and the doors to the other subsystems' report dialogs.
namespace app {
class Planner;
}

class frmSelect : public ui::WorkScreen {
    Q_OBJECT
public:
    explicit frmSelect(app::Planner& planner, QWidget* parent = nullptr);

    void Form_Load() override;
    void FillCombos();

    // The 16 field names of the guest report, in the order of the field list.
    static const QStringList& fieldNames();
    // The Guests column behind a field name; "" for any other name.
    static QString fieldColumn(const QString& displayName);

    // Cell suppliers of the guest report: the body cell of a field for the current guest
    // being written, and the summary cell of a field for the group just written.
    QString DataReturned(const QString& displayName) const;
    QString SumReturned(const QString& displayName) const;

    // Handlers.
    void txtFirst_Validate();
    void txtSecond_Click();
    void cmbFields_Click();
    void cmdAll_Click();
    void cmdClear_Click();
    void cmdWord_Click();
    void cmdGuests_Click();
    void cmdNumbers_Click();
    void cmdTables_Click();
    void cmdGifts_Click();
    void cmdExpenses_Click();
    void cmdMeetings_Click();
    void cmdReturn_Click();

    QPushButton* cmdReturn;
    QLabel* Image1;
    QComboBox* txtFirst;
    QComboBox* txtSecond;
    QComboBox* cmbFields;
    QListWidget* List1;
    QListWidget* List3;
    QListWidget* List2;
    QPushButton* cmdAll;
    QPushButton* cmdClear;
    QPushButton* cmdWord;
    QPushButton* cmdGuests;
    QPushButton* cmdNumbers;
    QPushButton* cmdTables;
    QPushButton* cmdGifts;
    QPushButton* cmdExpenses;
    QPushButton* cmdMeetings;
    AdBanner* Frame6;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::Planner& m_planner;
    void addAllGroups();
    // A ready-made report: every group, these fields.
    void readyReport(const QStringList& fields);
    void buildGuestReport();
    void resetGrandTotals();
    void showError(const QString& description);

    // The guest being written and the columns of its row.
    const db::Row* m_reportRow = nullptr;
    QStringList m_reportColumns;
    std::unique_ptr<db::Recordset> rsLists;
    // Head counts are whole numbers; wide enough for any group and any report.
    long long iGroupNumber = 0;
    long long iGroupEstimated = 0;
    long long iGroupFinal = 0;
    long long iGroupNotknown = 0;
    double dGroupSum = 0;
    long long iGroupArrived = 0;
    long long iGrandNumber = 0;
    long long iGrandEstimated = 0;
    long long iGrandFinal = 0;
    double dGrandSum = 0;
    long long iGrandNotknown = 0;
    long long iGrandArrived = 0;
};
