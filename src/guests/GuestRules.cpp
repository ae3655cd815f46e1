/*
 * Checks the text of a guest's boxes before it is written and turns head counts into database
 * values. entryCheck names each missing field separately while writeCheck has one message for them
 * all; both then pass the four head counts to countChecks. The overloads without a Reading use the
 * plain one.
 */
#include "guests/GuestRules.h"

#include "common/Numbers.h"
#include "common/db/Recordset.h"

namespace GuestRules {

bool headCountRefused(const QString& text) { return headCountRefused(text, Reading::Plain); }

bool headCountRefused(const QString& text, Reading reading)
{
    // Text without a number reads as 0, so 0 is believed only from "0" itself: "abc" is refused,
    // and so is "3000000000" for its size. Empty text passes, as a count may be left out.
    const double v = common::numericValue(text, reading == Reading::WithExponent);
    // A number past the 32-bit range cannot be a head count.
    return (v == 0 && text != QLatin1String("0") && !text.isEmpty()) || v > 2147483647.0 || v < -2147483648.0;
}

QVariant headCountValue(const QString& text) { return headCountValue(text, Reading::Plain); }

QVariant headCountValue(const QString& text, Reading reading)
{
    // Null keeps a count that was not given apart from a count of 0.
    if (text.isEmpty())
        return QVariant();
    return common::numericValue(text, reading == Reading::WithExponent);
}

namespace {
std::optional<QString> countChecks(const Fields& f, Reading reading = Reading::Plain)
{
    if (headCountRefused(f.number, reading))
        return QStringLiteral("מספר מוזמנים לא חוקי");
    if (headCountRefused(f.estimated, reading))
        return QStringLiteral("מספר משוער לא חוקי");
    if (headCountRefused(f.final, reading))
        return QStringLiteral("מספר מוזמנים סופי לא חוקי");
    if (headCountRefused(f.notknown, reading))
        return QStringLiteral("מספר מוזמנים לא ידוע - לא חוקי");
    return std::nullopt;
}
} // namespace

std::optional<QString> entryCheck(const Fields& f) { return entryCheck(f, Reading::Plain); }

std::optional<QString> entryCheck(const Fields& f, Reading reading)
{
    if (f.name.isEmpty())
        return QStringLiteral(".חובה להכניס שם");
    if (f.first.isEmpty())
        return QStringLiteral(".יש להגדיר קבוצה ראשית");
    if (f.second.isEmpty())
        return QStringLiteral(".יש להגדיר קבוצה משנית");
    // countChecks lets empty text through, so the one required count needs its own test first; the
    // other three may stay empty.
    if (f.number.isEmpty())
        return QStringLiteral("חובה להגדיר מספר מוזמנים");
    return countChecks(f, reading);
}

std::optional<QString> writeCheck(const Fields& f)
{
    if (f.number.isEmpty() || f.second.isEmpty() || f.first.isEmpty() || f.name.isEmpty())
        return QStringLiteral("פעולה לא חוקית - חסרים נתונים");
    return countChecks(f);
}

bool nameTaken(db::Recordset& rs, const QString& name)
{
    // With no rows there is no first row to move to.
    if (rs.RecordCount() == 0)
        return false;
    // The search runs onward from the cursor, so it must start at the top to cover every guest.
    rs.MoveFirst();
    return rs.Find("Name", name);
}

} // namespace GuestRules
