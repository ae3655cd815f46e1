#include "common/scheduler/Moment.h"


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

namespace {
// The number the ASCII digits text[from, from + count) spell; -1 when one is no digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}
} // namespace

std::optional<QDate> parseDay(const QVariant& date)
{
    // "yyyy-MM-dd", as the program stores a day.
    const QString text = date.toString().trimmed();
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    const QDate day(y, m, d);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

std::optional<QTime> parseMinute(const QVariant& hour)
{
    // "H:mm" or "HH:mm", seconds after them passed over.
    const QString text = hour.toString().trimmed();
    const qsizetype colon = text.indexOf(':');
    if (colon < 1 || colon > 2 || (text.size() != colon + 3 && text.size() != colon + 6))
        return std::nullopt;
    if (text.size() == colon + 6 && (text[colon + 3] != ':' || digits(text, colon + 4, 2) < 0))
        return std::nullopt;
    const int h = digits(text, 0, colon), m = digits(text, colon + 1, 2);
    if (h < 0 || m < 0)
        return std::nullopt;
    const QTime t(h, m);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Written digit by digit: a format string goes through the locale each time.
QString shownDay(const QDate& day)
{
    if (!day.isValid())
        return {};
    const int yy = ((day.year() % 100) + 100) % 100;
    return QString::number(day.day()) + '/' + QString::number(day.month()) + '/' + QChar(u'0' + yy / 10)
           + QChar(u'0' + yy % 10);
}

QString shownMinute(const QTime& time)
{
    if (!time.isValid())
        return {};
    const int m = time.minute();
    return QString::number(time.hour()) + ':' + QChar(u'0' + m / 10) + QChar(u'0' + m % 10);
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
