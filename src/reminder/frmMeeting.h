#pragma once
#include "common/db/Connection.h"
#include "common/scheduler/Scheduler.h"
#include "common/ui/TimeEdit.h"
#include "reminder/MeetingRules.h"
#include "reminder/frmMeetingDetails.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;

// The reminder window: drops the stale reminders, shows and consumes the one due, and
// offers a further reminder for the same meeting.
class frmMeeting : public QWidget {
    Q_OBJECT
public:
    explicit frmMeeting(QWidget* parent = nullptr);
    ~frmMeeting() override;

    enum class Start { Show, Nothing, Failed };
    // Opens the data source, purges, and takes the reminder that is due. Nothing when no
    // reminder is due (the program ends without a window); Failed after a warning.
    Start Form_Load();
    void cmdUpdate_Click();
    void cmdDetails_Click();

    db::Connection& cn() { return *m_cn; }
    // The stored name of the meeting shown; every write finds the meeting by it.
    const QString& meetingName() const { return m_name; }
    bool meetingFound() const { return m_found; }
    bool remindersOffered() const { return m_offered; }
    frmMeetingDetails* details() const { return m_details; }

    // What ends the program (tests replace it; an empty function restores the quit).
    static void setEndHandler(std::function<void()> handler);

    QLabel* Label1;
    QLabel* lblName;
    QLabel* lblTime;
    QPushButton* cmdDetails;
    QLabel* lblReminder;
    QCheckBox* chkReminder;
    QPushButton* cmdUpdate;
    QGroupBox* frReminder;
    QLabel* Label13;
    QDateEdit* dtReminder;
    QLabel* Label12;
    ui::TimeEdit* tmReminder;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Unload();
    void warn(const QString& text);
    void showLine(QLabel* line, const QString& text);

    db::ConnectionPtr m_cn;
    std::unique_ptr<scheduler::ReminderScheduler> oReminderTasks;
    QString m_name;
    bool m_found = false;
    bool m_offered = true;
    bool m_centred = false;
    QPointer<frmMeetingDetails> m_details;
};
