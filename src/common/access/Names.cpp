/*
 * Finds names regardless of case, exact spelling first: among "guests" and "Guests", "Guests"
 * gives 1 although index 0 also matches loosely.
 */
#include "common/access/AccessReader.h"

namespace msaccess {

int Table::column(const QString& name) const { return findName(columns, name); }

int findName(const QStringList& names, const QString& wanted)
{
    const int exact = int(names.indexOf(wanted));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < names.size(); ++i)
        if (QString::compare(names[i], wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace msaccess
