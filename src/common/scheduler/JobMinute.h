#pragma once
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace scheduler {

// The reminder minute a job was made for, handed by its script to the program it starts:
// the trigger's local day and minute ("YYYY-MM-DD HH:MM"), not the instant, so that the
// program knows its own reminder even after the machine's time zone has changed.
inline constexpr const char* kJobMinuteVariable = "VAZAROZ_REMINDER";

struct JobMinute {
    QDate day;
    QTime time;
    bool operator==(const JobMinute&) const = default;
};

QString jobMinuteText(const QDate& day, const QTime& time);
std::optional<JobMinute> parseJobMinute(const QString& text);

// The minute of the job that started this process; none when it was started otherwise.
std::optional<JobMinute> startingJobMinute();

} // namespace scheduler
