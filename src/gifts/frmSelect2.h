#pragma once
#include <QDialog>
#include <QVariantList>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace app {
class Planner;
}
namespace db {
class Recordset;
}
namespace word {
class WordReport;
}

// The gift reports dialog: the chosen groups' gift lists, and the families ranked by
// average, by sum and weighted, and the groups ranked by average, each into a new document.
class frmSelect2 : public QDialog {
    Q_OBJECT
public:
    frmSelect2(app::Planner& planner, QWidget* parent = nullptr);
    ~frmSelect2() override;

    void Form_Load();
    void FillPrimaryGroups();
    void txtFirst_Validate();
    void txtSecond_Click();
    void cmdAll_Click();
    void cmdClear_Click();
    void cmdWord_Click();
    void cmdPlaceReport_Click();
    void cmdSumReport_Click();
    void cmdReport_Click();
    void cmdGroups_Click();

    // The cell suppliers over the current row of the report being written.
    QString DataReturned(int col) const;
    QString DataReturned2(int col) const;
    QString DataReturned3(int col) const;
    QString DataReturned4(int col, long long index) const;
    QString DataReturned5(int col, long long index) const;

    QComboBox* txtFirst;
    QComboBox* txtSecond;
    QListWidget* List1;
    QListWidget* List2;
    QPushButton *cmdAll, *cmdClear, *cmdWord, *cmdPlaceReport, *cmdSumReport, *cmdReport, *cmdGroups;
    QLabel* Image1;

    // Totals of the table being written and of one chosen-groups report: whole persons in
    // 64 bits, so no wedding is too large for them.
    long long iTotalArrived = 0;
    double dTotalSum = 0;
    long long iGrandArrived = 0;
    double dGrandSum = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Ranked { ByAverage, BySum, Weighted };
    void warn(const QString& text);
    void RecomputePlaces();
    void rankedReport(Ranked kind);
    void writeChosenGroups();
    void writeGroups();

    app::Planner& m_planner;
    std::unique_ptr<db::Recordset> rsReport;
    std::unique_ptr<db::Recordset> rsGroups;
    // The row of a ranked or chosen-groups report being written; null outside one.
    const QVariantList* m_rankedRow = nullptr;
    const QVariantList* m_chosenRow = nullptr;
};
