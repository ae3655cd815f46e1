#pragma once
#include "common/db/Connection.h"
#include "common/scheduler/Moment.h"
#include "common/scheduler/Scheduler.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

// The reminder-job rules that the meetings screen, the reminder program, the restore and
// the diskette import share. A job is a Reminders row, the task of the same name and the
// meeting's Reminder flag; the flag is the caller's to write, with its meeting row.
// Days and minutes are stored as "YYYY-MM-DD" and "HH:MM".
namespace reminders {

using scheduler::reminderMoment;

// The postponement's message, shown once per minute added.
inline const QString kPostponed = QStringLiteral(".נקבעה כבר תזכורת לשעה זו לכן התזכורת נדחתה בדקה");

// The Meeting executable beside this program ($VAZAROZ_MEETING_PROGRAM in tests).
QString meetingProgram();

// Whether a task gets the account, by the platform family's text.
bool accountWanted(const QString& windowsVersion);

// Removes the Reminders row of the name and, when there was one, its task; a task that
// cannot be deleted is passed over. Returns whether a row was there. Throws db::Error.
bool DeleteReminderJob(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name);

struct Slot {
    QDate day;
    QTime time;
    bool operator==(const Slot&) const = default;
};

// The one-minute postponement: one forward pass over Reminders by Date, Hour; each row of
// the same day at the same minute adds a minute and calls announce(kPostponed). Past
// 23:59 it goes on at 00:00 of the next day, against that day's rows. Seconds are dropped.
Slot Postpone(db::Connection& cn, const QDate& day, const QTime& time,
              const std::function<void(const QString&)>& announce);

// What the task of a job is made of.
scheduler::TaskSpec reminderTask(const QString& name, const QDate& day, const QTime& time, bool setAccount);

// The task part of a job (Refresh, CreateTask, Program, Flags, one trigger, the account
// unless setAccount is false, Commit). Throws scheduler::Error.
void CreateReminderTask(scheduler::ReminderScheduler& agent, const QString& name, const QDate& day,
                        const QTime& time, bool setAccount);

// The task part, then the Reminders row. When the row cannot be written the task just made
// is deleted again before the error goes on. Throws scheduler::Error or db::Error.
void CreateReminderJob(db::Connection& cn, scheduler::ReminderScheduler& agent, const QString& name,
                       const QDate& day, const QTime& time, bool setAccount);

// The re-sync around a database that is replaced or emptied.
// Before: deletes the task of every Reminders row, passing over the failures.
void DeleteAllReminderTasks(db::Connection& cn, scheduler::ReminderScheduler& agent);

struct TaskFailure {
    QString name;
    QString description;
};
// After: makes the task of every Reminders row in Date, Hour order, no postponement,
// nothing written. It stops at no row; the rows whose task could not be made come back.
std::vector<TaskFailure> CreateAllReminderTasks(db::Connection& cn, scheduler::ReminderScheduler& agent,
                                                bool setAccount);

} // namespace reminders
