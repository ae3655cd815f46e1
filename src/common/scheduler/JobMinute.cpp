/*
 * Turns a reminder's day and minute into one text and back, so that a started process can read
 * them from its environment.
 */
#include "common/scheduler/JobMinute.h"

#include "common/scheduler/Moment.h"

namespace scheduler {

QString jobMinuteText(const QDate& day, const QTime& time)
{
    if (!day.isValid() || !time.isValid())
        return QString();
    // 2025-03-05 with 09:05:40 gives "2025-03-05 09:05".
    return dayText(day) + ' ' + minuteText(QTime(time.hour(), time.minute()));
}

std::optional<JobMinute> parseJobMinute(const QString& text)
{
    const QStringList parts = text.trimmed().split(' ', Qt::SkipEmptyParts);
    // An unset variable reads as empty text, which has no parts and so gives no value.
    if (parts.size() != 2)
        return std::nullopt;
    const auto day = parseDay(parts[0]);
    const auto time = parseMinute(parts[1]);
    if (!day || !time)
        return std::nullopt;
    return JobMinute{*day, *time};
}

std::optional<JobMinute> startingJobMinute() { return parseJobMinute(qEnvironmentVariable(kJobMinuteVariable)); }

} // namespace scheduler
