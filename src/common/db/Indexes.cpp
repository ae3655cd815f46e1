#include "common/db/Indexes.h"

#include <sqlite3.h>

namespace db {

const QStringList& programIndexes()
{
    static const QStringList statements{
        // The grids' "first = ? and second = ?" and the lists' tree nodes.
        R"(CREATE INDEX IF NOT EXISTS Guests_by_family ON Guests ("First", "Second", "Name"))",
        // Every count a group or the whole list sums, read from the index alone.
        R"(CREATE INDEX IF NOT EXISTS Guests_counts ON Guests ("Index", "Number", "Estimated", "Final", "Notknown", "Arrived", "Sum"))",
        // The first arrangement's order, without a sort.
        R"(CREATE INDEX IF NOT EXISTS Guests_by_final ON Guests ("Index", "Final" DESC, "Name", "Notknown"))",
        // The seating pickers: families not yet seated, by group and name, with their counts.
        // Only rows at no table are in it, so no query ordered by table ties its rows
        // differently than before.
        R"(CREATE INDEX IF NOT EXISTS Guests_unseated ON Guests ("Table", "Index", "Name", "Final", "Notknown") WHERE "Table" = 0)",
    };
    return statements;
}

namespace {
QString indexName(const QString& statement)
{
    const QString marker = QStringLiteral("IF NOT EXISTS ");
    const int from = statement.indexOf(marker) + marker.size();
    return statement.mid(from, statement.indexOf(' ', from) - from);
}
} // namespace

void ensureIndexes(Connection& cn)
{
    QStringList present;
    for (const Row& r : cn.Rows("SELECT name FROM sqlite_master WHERE type = 'index'"))
        present << r.value(0).toString();
    QStringList missing;
    for (const QString& statement : programIndexes()) {
        if (!present.contains(indexName(statement)))
            missing << statement;
    }
    if (missing.isEmpty())
        return;
    // Another program may hold the file for a while: do not wait the long timeout for it.
    sqlite3_busy_timeout(cn.handle(), 200);
    try {
        cn.Execute("BEGIN IMMEDIATE");
        try {
            for (const QString& statement : missing)
                cn.Execute(statement);
            cn.Execute("COMMIT");
        } catch (const Error&) {
            cn.Execute("ROLLBACK");
        }
    } catch (const Error&) {
        // Read-only or busy: the queries run without the indexes, only slower.
    }
    sqlite3_busy_timeout(cn.handle(), 10000);
}

} // namespace db
