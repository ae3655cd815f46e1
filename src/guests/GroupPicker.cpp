/*
 * Fills the two lists a group is chosen from with names out of table Types, emptying a list before
 * its query runs. Choosing a primary name is meant to be followed by FillSecondaryGroups with that
 * name.
 */
#include "guests/GroupPicker.h"

#include "common/db/Recordset.h"

#include <QComboBox>

namespace GroupPicker {

void FillPrimaryGroups(const db::ConnectionPtr& cn, QComboBox* primary, QComboBox* secondary)
{
    primary->clear();
    // The old secondary names belong to a primary choice that has just been emptied.
    if (secondary)
        secondary->clear();
    db::Recordset rs;
    rs.Open("Select distinct first from Types", cn);
    for (; !rs.EOF_(); rs.MoveNext())
        primary->addItem(rs.text("first"));
    rs.Close();
}

void FillSecondaryGroups(const db::ConnectionPtr& cn, const QString& primary, QComboBox* secondary)
{
    secondary->clear();
    db::Recordset rs;
    rs.Open("Select * from Types where first = ?", cn, db::adOpenForwardOnly,
            db::adLockReadOnly, {primary});
    for (; !rs.EOF_(); rs.MoveNext())
        secondary->addItem(rs.text("second"));
    rs.Close();
}

} // namespace GroupPicker
