/*
 * Builds fonts from a list of families, the requested name first and its substitutes after it in
 * order of preference, since Qt goes through the list until it finds an installed one.
 */
#include "common/ui/Fonts.h"

namespace ui::Fonts {

QStringList families(const QString& family)
{
    if (family == QLatin1String("David"))
        return {family, QStringLiteral("David CLM")};
    if (family == QLatin1String("FrankRuehl"))
        return {family, QStringLiteral("Frank Ruehl CLM")};
    if (family == QLatin1String("MS Sans Serif"))
        return {family, QStringLiteral("Nachlieli CLM"), QStringLiteral("DejaVu Sans")};
    return {family};
}

QFont font(const QString& family, double points, bool bold)
{
    QFont f;
    f.setFamilies(families(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace ui::Fonts
