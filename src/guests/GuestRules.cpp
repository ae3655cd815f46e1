#include "guests/GuestRules.h"

#include "common/Numbers.h"
#include "common/db/Recordset.h"

namespace GuestRules {

bool headCountRefused(const QString& text)
{
    const double v = common::numericValue(text);
    // A number past the 32-bit range cannot be a head count.
    return (v == 0 && text != QLatin1String("0") && !text.isEmpty()) || v > 2147483647.0 || v < -2147483648.0;
}

QVariant headCountValue(const QString& text)
{
    if (text.isEmpty())
        return QVariant();
    return common::numericValue(text);
}

namespace {
std::optional<QString> countChecks(const Fields& f)
{
    if (headCountRefused(f.number))
        return QStringLiteral("מספר מוזמנים לא חוקי");
    if (headCountRefused(f.estimated))
        return QStringLiteral("מספר משוער לא חוקי");
    if (headCountRefused(f.final))
        return QStringLiteral("מספר מוזמנים סופי לא חוקי");
    if (headCountRefused(f.notknown))
        return QStringLiteral("מספר מוזמנים לא ידוע - לא חוקי");
    return std::nullopt;
}
} // namespace

std::optional<QString> entryCheck(const Fields& f)
{
    if (f.name.isEmpty())
        return QStringLiteral(".חובה להכניס שם");
    if (f.first.isEmpty())
        return QStringLiteral(".יש להגדיר קבוצה ראשית");
    if (f.second.isEmpty())
        return QStringLiteral(".יש להגדיר קבוצה משנית");
    if (f.number.isEmpty())
        return QStringLiteral("חובה להגדיר מספר מוזמנים");
    return countChecks(f);
}

std::optional<QString> writeCheck(const Fields& f)
{
    if (f.number.isEmpty() || f.second.isEmpty() || f.first.isEmpty() || f.name.isEmpty())
        return QStringLiteral("פעולה לא חוקית - חסרים נתונים");
    return countChecks(f);
}

bool nameTaken(db::Recordset& rs, const QString& name)
{
    if (rs.RecordCount() == 0)
        return false;
    rs.MoveFirst();
    return rs.Find("Name", name);
}

} // namespace GuestRules
