#pragma once
#include "common/ui/WorkScreen.h"
#include "guests/GuestMoveTarget.h"
#include "guests/GuestRules.h"
#include "guests/ServedScreen.h"

#include <QPointer>

#include <optional>

class AdBanner;
class GroupNavigator;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmTransfer;

namespace ui {
class DataControl;
class DataGrid;
} // namespace ui

// The guests screen: adds, renames, updates, moves and deletes guest families, walks them
// group by group, sums their head counts and addresses an envelope for one of them. The
// guest it shows is the shared guests cursor's current row.
class frmAdd : public ui::WorkScreen, public ServedScreen, public GuestMoveTarget {
    Q_OBJECT
public:
    explicit frmAdd(app::Planner& planner, QWidget* parent = nullptr);
    ~frmAdd() override;

    // What a write of the boxes came to.
    enum class WriteResult { Written, Refused, Failed };

    // A group a guest is moved to.
    struct Group {
        QString first, second;
        double index = 0;
    };
    // Checks the boxes and writes them into the shown guest's row (or the new row of an
    // add), refreshes the sums and the grid, reopens the database and finds the guest again.
    // With a group, the guest is written into that group instead of the boxes' one, and
    // the boxes show it once written.
    [[nodiscard]] WriteResult Update(const std::optional<Group>& moveTo = std::nullopt);
    void cmdClear_Click() override;
    void Form_Load() override;
    void Form_Unload() override;
    void UpdateComboBox() override;
    void UpdateForm() override;
    void UpdateTable();
    void UpdateNumbers();

    // The grid's record source of one group by its primary and secondary names: one text
    // wherever it is set, so a refresh over an unchanged file keeps the rows it read.
    static QString groupSource() { return QStringLiteral("Select * from Guests where first = ? and second = ? order by Name"); }

    // The name of the guest the screen shows, as stored; empty when it shows none.
    QString shownName() const override { return m_shownName; }
    // The move dialog's write: the shown guest into the group, then the grid on that group.
    [[nodiscard]] bool moveShownGuest(const QString& first, const QString& second, double index) override;

    // The handlers.
    void Add_Click();
    void cmdName_Click();
    void cmdUpdate_Click();
    void cmdUpdateAndMove_Click();
    void cmdDelete_Click();
    void cmdEnvelopes_Click();
    void cmdFind_Click();
    void cmdTransfer_Click();
    void cmdTypes_Click();
    void cmdHelp_Click();
    void cmdReturn_Click();
    void txtFirst_Click();
    void txtSecond_Click();

    // ServedScreen
    void clearKeepingFocus() override;
    app::Planner& planner() override { return m_planner; }
    // What the search dialog, the groups editor and the group walk are given of it.
    Served served() { return {*this, m_planner, this, txtIndex, DataGrid1}; }

    bool flag = true;

    QLineEdit* txtName;
    QComboBox* txtFirst;
    QComboBox* txtSecond;
    QLineEdit* txtIndex;
    QLineEdit* txtAddress;
    QLineEdit* txtCity;
    QLineEdit* txtZip;
    QCheckBox* chkSent;
    QLineEdit* txtPhone;
    QLineEdit* txtPhone2;
    QComboBox* txtNumber;
    QComboBox* txtEstimated;
    QComboBox* txtFinal;
    QComboBox* txtNotKnown;
    QPushButton* cmdName;
    QPushButton* cmdTransfer;
    QPushButton* cmdTypes;
    QPushButton* cmdEnvelopes;
    QPushButton* cmdAdd; // object name "Add"
    QPushButton* cmdFind;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdUpdateAndMove;
    QPushButton* cmdClear;
    QPushButton* cmdMoveFirst;
    QPushButton* cmdMovePrev;
    QPushButton* cmdMoveNext;
    QPushButton* cmdMoveLast;
    QPushButton* cmdHelp;
    QPushButton* cmdReturn;
    QLabel* lblNumber;
    QLabel* lblSum;
    QLabel* lblCaption;
    ui::DataControl* Adodc1;
    ui::DataGrid* DataGrid1;
    AdBanner* banner;

private:
    GuestRules::Fields fields() const;
    void warn(const QString& text);
    QString sumLine(bool zero, const QString& where, const QVariantList& params);
    void setGridCaption(const QString& caption);
    void showWrittenGuest();
    void setWriteButtonsEnabled(bool on);
    void setNavigationEnabled(bool on);
    // Puts the shared cursor back on the shown guest; false when it is no longer there.
    bool findShownGuest();

    app::Planner& m_planner;
    GroupNavigator* m_navigator = nullptr;
    QPointer<frmTransfer> m_transfer;
    QString m_shownName;
    bool bSetName = false;
    bool m_adding = false;
};
