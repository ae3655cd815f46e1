/*
 * Turns a gift's shekel, dollar and head count texts into the derived box texts, refuses texts
 * that cannot be saved, and numbers ranked report rows. The functions keep no state, while
 * RunningRank remembers the previous row and so must be given the rows in report order, once each.
 * Computed amounts pass through computedText, which leaves a box empty instead of showing an
 * overflow.
 */
#include "gifts/GiftEntry.h"

#include "common/Numbers.h"

#include <cmath>

namespace gifts {

namespace {
double valueOf(const QString& text) { return common::leadingNumericValue(text); }
} // namespace

QString computedText(double value) { return std::isfinite(value) ? common::fixedText(value) : QString(); }

MoneyBoxes fromShekels(const QString& shekels, const QString& number, double rate)
{
    MoneyBoxes boxes;
    const double sum = valueOf(shekels);
    // 300 shekels at a rate of 3.75 give 80.00; a rate of 0 yields infinity or NaN and so an empty
    // box.
    boxes.dollar = computedText(sum / rate);
    const double persons = valueOf(number);
    if (!number.isEmpty() && persons != 0)
        boxes.average = computedText(sum / persons);
    else
        boxes.average = shekels;
    return boxes;
}

QString shekelsFromDollars(const QString& dollars, double rate) { return computedText(valueOf(dollars) * rate); }

std::optional<QString> saveCheck(const QString& number, const QString& shekels, const QString& dollars)
{
    if (number.isEmpty())
        return QStringLiteral("חובה להגדיר מספר אורחים");
    const double persons = valueOf(number);
    const double sum = valueOf(shekels);
    const bool averageOverflows = persons != 0 && std::isfinite(sum) && !std::isfinite(sum / persons);
    // Zero guests are accepted only as the exact text 0.
    if ((persons == 0 && number != QLatin1String("0")) || !std::isfinite(persons) || averageOverflows)
        return QStringLiteral("מספר אורחים לא חוקי");
    const auto zeroText = [](const QString& t) { return t == QLatin1String("0.00") || t == QLatin1String("0"); };
    if ((sum == 0 && !zeroText(shekels)) || !std::isfinite(sum))
        return QStringLiteral("סכום בשקלים לא חוקי");
    const double usd = valueOf(dollars);
    if ((usd == 0 && !zeroText(dollars)) || !std::isfinite(usd))
        return QStringLiteral("סכום בדולרים לא חוקי");
    return std::nullopt;
}

long long RunningRank::next(long long place3, double arrived)
{
    ++m_position;
    // Rows (1, 2), (1, 2), (2, 3) get ranks 1, 1, 3.
    if (place3 != m_place3 || arrived != m_arrived)
        m_rank = m_position;
    m_place3 = place3;
    m_arrived = arrived;
    return m_rank;
}

} // namespace gifts
