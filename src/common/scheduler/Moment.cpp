#include "common/scheduler/Moment.h"

#include <QRegularExpression>

namespace scheduler {

QDateTime reminderMoment(const QDate& day, const QTime& time)
{
    if (!day.isValid() || !time.isValid())
        return {};
    const QTime minute(time.hour(), time.minute());
    // The wall-clock reading as if it were UTC; the real instant is that minus the offset.
    const qint64 naive = QDateTime(day, minute, Qt::UTC).toSecsSinceEpoch();
    // The offsets in force well before and well after cover any change on that day.
    const int before = QDateTime::fromSecsSinceEpoch(naive - 14 * 3600).toLocalTime().offsetFromUtc();
    const int after = QDateTime::fromSecsSinceEpoch(naive + 14 * 3600).toLocalTime().offsetFromUtc();
    std::optional<qint64> best;
    for (int offset : {before, after}) {
        const qint64 instant = naive - offset;
        const QDateTime local = QDateTime::fromSecsSinceEpoch(instant).toLocalTime();
        if (local.date() == day && local.time() == minute && (!best || instant < *best))
            best = instant;
    }
    // No instant reads that minute: it lies in a gap, and the offset before the change
    // carries it forward by the gap's length.
    return QDateTime::fromSecsSinceEpoch(best ? *best : naive - before).toLocalTime();
}

QString dayText(const QDate& day) { return day.toString("yyyy-MM-dd"); }
QString minuteText(const QTime& time) { return time.toString("HH:mm"); }

std::optional<QDate> parseDay(const QVariant& date)
{
    static const QRegularExpression form("^\\d{4}-\\d{2}-\\d{2}$");
    const QString text = date.toString().trimmed();
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(text, "yyyy-MM-dd");
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> parseMinute(const QVariant& hour)
{
    static const QRegularExpression form("^(\\d{1,2}):(\\d{2})(:\\d{2})?$");
    const auto m = form.match(hour.toString().trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> reminderMoment(const QVariant& date, const QVariant& hour)
{
    const auto d = parseDay(date);
    const auto t = parseMinute(hour);
    if (!d || !t)
        return std::nullopt;
    return reminderMoment(*d, *t);
}

} // namespace scheduler
