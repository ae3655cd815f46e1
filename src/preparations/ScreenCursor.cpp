/*
 * Opens keyset cursors for screens that hold them in a unique_ptr, which may still be null, and
 * finds records by name.
 */
#include "preparations/ScreenCursor.h"

namespace preparations {

void openCursor(std::unique_ptr<db::Recordset>& rs, const QString& sql, db::ConnectionPtr cn)
{
    // Opened before the old recordset is closed: if Open throws, rs still holds its earlier
    // cursor.
    auto fresh = std::make_unique<db::Recordset>();
    fresh->Open(sql, std::move(cn), db::adOpenKeyset, db::adLockOptimistic);
    if (rs)
        rs->Close();
    rs = std::move(fresh);
}

bool hasRow(const std::unique_ptr<db::Recordset>& rs) { return rs && rs->isOpen() && !rs->BOF() && !rs->EOF_(); }

db::Recordset& ensureCursor(std::unique_ptr<db::Recordset>& rs, const QString& sql, db::ConnectionPtr cn)
{
    if (!rs || !rs->isOpen())
        openCursor(rs, sql, std::move(cn));
    return *rs;
}

bool findName(const std::unique_ptr<db::Recordset>& rs, const QString& name)
{
    if (!rs || rs->RecordCount() == 0)
        return false;
    rs->MoveFirst();
    return rs->Find("Name", name);
}

} // namespace preparations
