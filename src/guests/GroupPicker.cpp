#include "guests/GroupPicker.h"

#include "common/db/Recordset.h"
#include "shell/frmVazaroz.h"

#include <QComboBox>

namespace GroupPicker {

void FillPrimaryGroups(QComboBox* primary, QComboBox* secondary)
{
    primary->clear();
    if (secondary)
        secondary->clear();
    db::Recordset rs;
    rs.Open("Select distinct first from Types", frmVazaroz::instance()->cn);
    for (; !rs.EOF_(); rs.MoveNext())
        primary->addItem(rs.text("first"));
    rs.Close();
}

void FillSecondaryGroups(const QString& primary, QComboBox* secondary)
{
    secondary->clear();
    db::Recordset rs;
    rs.Open("Select * from Types where first = ?", frmVazaroz::instance()->cn, db::adOpenForwardOnly,
            db::adLockReadOnly, {primary});
    for (; !rs.EOF_(); rs.MoveNext())
        secondary->addItem(rs.text("second"));
    rs.Close();
}

} // namespace GroupPicker
