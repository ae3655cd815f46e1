#pragma once
#include "common/db/Recordset.h"
#include "preparations/Forms.h"
#include "common/scheduler/Scheduler.h"
#include "common/ui/TimeEdit.h"
#include "common/ui/WorkScreen.h"

#include <memory>
#include <optional>

class AdBanner;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace app {
class Planner;
}
namespace ui {
class DataControl;
class DataGrid;
class DateEdit;
} // namespace ui

// The meetings screen: meetings with suppliers, each with an optional reminder job. The
// meeting shown is the one whose stored name it remembers; every write finds it again by
// that name just before it writes.
class frmMeetings : public ui::WorkScreen, public preparations::HandOverTarget {
    Q_OBJECT
public:
    explicit frmMeetings(app::Planner& planner, QWidget* parent = nullptr);
    ~frmMeetings() override;

    std::unique_ptr<db::Recordset> rs;

    void cmdClear_Click();
    void cmdPrint_Click();
    void UpdateCombo();
    void Form_Load() override;
    void Form_Unload() override;
    void UpdateForm();

    // The expenses screen's hand-over: shows the meeting of that name, or a cleared form
    // with the name, phones and type filled in and the four moves disabled.
    void takeHandOver(const preparations::HandOver& handOver) override;

    // Handlers.
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdUpdateAndMove_Click();
    void cmdName_Click();
    void cmdDelete_Click();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void DataGrid1_Click();
    void cmdPrice_Click();
    void cmdTypes_Click();
    void cmdHelp_Click();
    void cmdReturn_Click();

    QString shownName() const { return m_shownName; }

    QLineEdit* txtName;
    QPushButton* cmdName;
    QComboBox* cmbType;
    QPushButton* cmdTypes;
    QLineEdit* txtAddress;
    QLineEdit* txtPhone1;
    QLineEdit* txtPhone2;
    QPlainTextEdit* txtDetails;
    QGroupBox* frMetting;
    ui::DateEdit* dtMeeting;
    ui::TimeEdit* tmMeeting;
    QCheckBox* chkAccomplished;
    QCheckBox* chkReminder;
    QGroupBox* frReminder;
    ui::DateEdit* dtReminder;
    ui::TimeEdit* tmReminder;
    QPushButton* cmdClear;
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdUpdateAndMove;
    QPushButton* cmdPrint;
    QPushButton* cmdPrice;
    QPushButton* cmdFirst;
    QPushButton* cmdPrevious;
    QPushButton* cmdNext;
    QPushButton* cmdLast;
    QPushButton* cmdHelp;
    QPushButton* cmdReturn;
    ui::DataGrid* DataGrid1;
    ui::DataControl* Adodc1;
    AdBanner* Frame6;

private:
    template <class Screen>
    friend void preparations::receiveHandOver(Screen&, const QString&, const QString&, const QString&,
                                              const QString&);
    // The save of add, update, update-and-move and rename; false when nothing was written.
    bool SaveMeeting(bool adding);
    // After a rolled-back write: the cursor back on the meeting shown, the failure shown.
    void rolledBack(const common::Error& failure);
    scheduler::ReminderScheduler& agent();
    void openCursor();
    bool hasRow() const;
    bool findShown(bool quiet = false);
    // Whether a meeting has that name; the cursor goes back to the one shown.
    bool nameTaken(const QString& name);
    void selectInGrid(const QString& name);
    void setEditEnabled(bool on);
    void setMovesEnabled(bool on);
    void selectType(const QString& type);
    void warn(const QString& text);
    // Runs a handler, its failure shown as a warning.
    void guarded(const std::function<void()>& handler);
    void move(void (db::Recordset::*step)());

    app::Planner& m_planner;
    std::unique_ptr<scheduler::ReminderScheduler> oReminderTasks;
    QString m_shownName;
    // The meeting shown before the last clear: the moves go on from it.
    QString m_lastShown;
    bool bSetName = false;
};
