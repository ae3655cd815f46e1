#pragma once
#include "common/ui/WorkScreen.h"
#include "gifts/GiftStats.h"
#include "guests/ServedScreen.h"

class AdBanner;
class GroupNavigator;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DataControl;
class DataControlBar;
class DataGrid;
} // namespace ui

// The gifts screen: records how many of each family came and what they gave, with the
// family's places and the figures of its group and of all guests. The guest it shows is
// the shared guests cursor's current row.
class frmGifts : public ui::WorkScreen, public ServedScreen {
    Q_OBJECT
public:
    explicit frmGifts(app::Planner& planner, QWidget* parent = nullptr);

    enum class SaveResult { Written, Refused, Failed };

    void Form_Load() override;
    void Form_Unload() override;
    void cmdClear_Click() override;
    void UpdateForm() override;
    void UpdateComboBox() override;
    void UpdateTable();
    void UpdateGroup();
    [[nodiscard]] SaveResult SaveGift();

    void cmdUpdate_Click();
    void cmdUpdateAndMove_Click();
    void cmdDollar_Click();
    void cmdFind_Click();
    void cmdTypes_Click();
    void cmdHelp_Click();
    void cmdPrint_Click();
    void cmdReturn_Click();
    void cmbFirst_Click();
    void cmbSecond_Click();
    void txtSum_LostFocus();
    void txtDollar_LostFocus();
    void cmbNumber_LostFocus();

    Served served() { return {*this, m_planner, this, txtIndex, DataGrid1}; }
    app::Planner& planner() { return m_planner; }
    QString shownName() const { return m_shownName; }

    double dNumberS = 0, dSumS = 0, dAvrgS = 0, dNumberG = 0, dSumG = 0, dAvrgG = 0;

    QLineEdit* txtName;
    QComboBox* cmbFirst;
    QComboBox* cmbSecond;
    QLineEdit* txtIndex;
    QComboBox* cmbNumber;
    QLineEdit* txtSum;
    QLineEdit* txtDollar;
    QLineEdit* txtAvrg;
    QLineEdit* txtPlace;
    QLineEdit* txtPlace2;
    QLineEdit* txtPlace3;
    QLineEdit* txtGift;
    QLineEdit *txtNumberG, *txtSumG, *txtAvrgG;
    QLineEdit *txtNumberS, *txtSumS, *txtAvrgS;
    QPushButton *cmdTypes, *cmdDollar, *cmdUpdate, *cmdUpdateAndMove;
    QPushButton *cmdMoveFirst, *cmdMovePrev, *cmdMoveNext, *cmdMoveLast;
    QPushButton *cmdClear, *cmdFind, *cmdHelp, *cmdReturn, *cmdPrint;
    ui::DataControl* Adodc1;
    ui::DataGrid* DataGrid1;
    ui::DataControlBar* Adodc1Bar;
    QLabel* Image1;
    AdBanner* banner;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void warn(const QString& text);
    void askRateWhenUnset();
    // The shekel box's leave steps; the dollar box is written from it only when `convert`.
    void shekelSteps(bool convert);
    void ShowPlaces();
    void showFigures(const gifts::Figures& f, QLineEdit* persons, QLineEdit* money, QLineEdit* average);
    void setGroupBoxesEmpty();
    void setGridCaption(const QString& caption);
    void setGroupButtonsEnabled(bool on);
    // Puts the shared cursor on the guest the screen shows; false when it is not there.
    bool onShownGuest();

    app::Planner& m_planner;
    GroupNavigator* m_navigator = nullptr;
    QString m_shownName;
    // A money box converts on leaving only what was typed into it since it was last filled:
    // a computed amount converted back would drift by its rounding.
    bool m_sumEdited = false;
    bool m_dollarEdited = false;
};
