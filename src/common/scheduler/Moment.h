#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVariant>

#include <optional>

namespace scheduler {

// The moment of a reminder: its day and its minute (seconds dropped) in local time.
// A minute that a daylight-saving change skips becomes the one a gap later (02:30 on a
// spring-forward night is 03:30), a minute it repeats is its first occurrence. The job's
// time, the test for a past trigger and the reminder program's purge all use this one
// function, so no job is stale to its own reminder.
QDateTime reminderMoment(const QDate& day, const QTime& time);

// The same from the stored texts ("YYYY-MM-DD", "HH:MM"); no value when either is empty
// or unreadable.
std::optional<QDateTime> reminderMoment(const QVariant& date, const QVariant& hour);

// The stored forms of a reminder's day and minute.
QString dayText(const QDate& day);
QString minuteText(const QTime& time);
std::optional<QDate> parseDay(const QVariant& date);
std::optional<QTime> parseMinute(const QVariant& hour);
// How the reports and the reminder window show them: "d/M/yy" and "H:mm".
QString shownDay(const QDate& day);
QString shownMinute(const QTime& time);

} // namespace scheduler
