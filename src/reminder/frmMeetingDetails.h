#pragma once
#include "common/ui/TimeEdit.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmMeeting;

// The meeting's details, read once at load and never edited. Its button leads back to the
// reminder window ready for a further reminder; its close box unloads it.
class frmMeetingDetails : public QWidget {
    Q_OBJECT
public:
    explicit frmMeetingDetails(frmMeeting* reminderWindow);

    void Form_Load();
    void UpdateForm();
    void cmdReminder_Click();

    QLineEdit* txtName;
    QComboBox* cmbType;
    QLineEdit* txtAddress;
    QLineEdit* txtPhone1;
    QLineEdit* txtPhone2;
    QPlainTextEdit* txtDetails;
    QGroupBox* frMetting;
    QDateEdit* dtMeeting;
    ui::TimeEdit* tmMeeting;
    QCheckBox* chkAccomplished;
    QPushButton* cmdReminder;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmMeeting* m_reminder;
};
