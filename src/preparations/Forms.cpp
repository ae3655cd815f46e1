/*
 * Keeps the cursors of the preparation screens, fills a service type list and passes one screen's
 * values to the other. Each cursor belongs to the caller's unique_ptr. ensureCursor goes through
 * openCursor when none is open, and hasRow and findName accept a null pointer.
 */
#include "preparations/Forms.h"

#include "common/Error.h"
#include "common/ui/Guard.h"
#include "shell/Screens.h"

#include <QSignalBlocker>

namespace preparations {

void openCursor(std::unique_ptr<db::Recordset>& rs, const QString& sql, db::ConnectionPtr cn)
{
    auto fresh = std::make_unique<db::Recordset>();
    fresh->Open(sql, std::move(cn), db::adOpenKeyset, db::adLockOptimistic);
    if (rs)
        rs->Close();
    rs = std::move(fresh);
}

bool hasRow(const std::unique_ptr<db::Recordset>& rs) { return rs && rs->isOpen() && !rs->BOF() && !rs->EOF_(); }

db::Recordset& ensureCursor(std::unique_ptr<db::Recordset>& rs, const QString& sql, db::ConnectionPtr cn)
{
    // A cursor already open is returned as it stands, whatever sql says.
    if (!rs || !rs->isOpen())
        openCursor(rs, sql, std::move(cn));
    return *rs;
}

QLineEdit* formEdit(const ui::ScreenBuilder& sb, QWidget* /*screen: the builder's parent*/, const char* name,
                    int maxLength, const ui::Twips& at)
{
    return sb.textBox(name, at, maxLength);
}

void fillTypes(QComboBox* box, db::Connection& cn)
{
    // The first item added to an empty box becomes its current one, so signals stay blocked until
    // the index is back at -1.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const db::Row& r : cn.Rows("Select Type from Services order by \"Index\""))
        box->addItem(r[0].toString());
    box->setCurrentIndex(-1);
}

void guarded(const std::function<void()>& handler, const std::function<void(const QString&)>& warn)
{
    ui::guardedShowing(handler, warn);
}

void handOverTo(const QString& screenName, QWidget* from, const HandOver& handOver)
{
    // A null or other kind of screen fails the cast, and the hand-over is dropped.
    if (auto* other = dynamic_cast<HandOverTarget*>(shell::openScreen(screenName, from)))
        other->takeHandOver(handOver);
}

bool findName(const std::unique_ptr<db::Recordset>& rs, const QString& name)
{
    if (!rs || rs->RecordCount() == 0)
        return false;
    rs->MoveFirst();
    return rs->Find("Name", name);
}

} // namespace preparations
