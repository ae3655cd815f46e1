/*
 * Reads group names from Types and loads them into combo boxes. The Fill functions empty their box
 * before they query, so a read that throws leaves it empty rather than showing old names.
 */
#include "guests/GroupPicker.h"

#include "common/db/Recordset.h"

#include <QComboBox>

namespace GroupPicker {

QStringList primaryGroups(const db::ConnectionPtr& cn)
{
    QStringList out;
    db::Recordset rs;
    rs.Open("Select distinct first from Types", cn);
    for (; !rs.EOF_(); rs.MoveNext())
        out << rs.text("first");
    rs.Close();
    return out;
}

QStringList secondaryGroups(const db::ConnectionPtr& cn, const QString& primary)
{
    QStringList out;
    db::Recordset rs;
    // The name is bound as a parameter, so a quote in it cannot break the statement.
    rs.Open("Select second from Types where first = ?", cn, db::adOpenForwardOnly, db::adLockReadOnly, {primary});
    for (; !rs.EOF_(); rs.MoveNext())
        out << rs.text("second");
    rs.Close();
    return out;
}

void FillPrimaryGroups(const db::ConnectionPtr& cn, QComboBox* primary, QComboBox* secondary)
{
    primary->clear();
    if (secondary)
        secondary->clear();
    primary->addItems(primaryGroups(cn));
}

void FillSecondaryGroups(const db::ConnectionPtr& cn, const QString& primary, QComboBox* secondary)
{
    secondary->clear();
    secondary->addItems(secondaryGroups(cn, primary));
}

} // namespace GroupPicker
