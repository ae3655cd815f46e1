#pragma once
#include "common/db/Connection.h"

#include <QString>
#include <QStringList>

class QComboBox;

// The two-step choice of an existing group: the primary names, then the secondary names
// of one primary. Both read through the given connection.
namespace GroupPicker {

// Each primary name of Types once, in stored order.
QStringList primaryGroups(const db::ConnectionPtr& cn);
// The secondary names of one primary name, in stored order.
QStringList secondaryGroups(const db::ConnectionPtr& cn, const QString& primary);

// The primary list gets each primary name of Types once. With a secondary list given,
// that list is emptied too.
void FillPrimaryGroups(const db::ConnectionPtr& cn, QComboBox* primary, QComboBox* secondary = nullptr);
// The secondary list gets the secondary names of the given primary name.
void FillSecondaryGroups(const db::ConnectionPtr& cn, const QString& primary, QComboBox* secondary);

} // namespace GroupPicker
