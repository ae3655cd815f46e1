/*
 * Builds the text forms with fixed separators and locale-independent conversions; dateTimeText
 * joins the results of dateText and timeText.
 */
#include "common/ValueText.h"

#include <QLocale>

#include <cmath>

namespace common {

std::optional<QString> numberText(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Trimming needs a point to stop at: "100" has none and keeps its zeros.
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

QString booleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString dateText(const QDate& date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString timeText(const QTime& time)
{
    // The hour is not padded: 9:05:03.
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour())
        .arg(time.minute(), 2, 10, QChar('0'))
        .arg(time.second(), 2, 10, QChar('0'));
}

QString dateTimeText(const QDateTime& when)
{
    const QTime t = when.time();
    // Compared to the millisecond, so half a second past midnight still gets its time, "0:00:00".
    if (t == QTime(0, 0))
        return dateText(when.date());
    return dateText(when.date()) + ' ' + timeText(t);
}

} // namespace common
