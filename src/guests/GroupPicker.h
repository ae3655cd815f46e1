#pragma once
#include <QString>

class QComboBox;

// The two-step choice of an existing group: the primary names, then the secondary names
// of one primary. Both read through the shared connection.
namespace GroupPicker {

// The primary list gets each primary name of Types once. With a secondary list given,
// that list is emptied too.
void FillPrimaryGroups(QComboBox* primary, QComboBox* secondary = nullptr);
// The secondary list gets the secondary names of the given primary name.
void FillSecondaryGroups(const QString& primary, QComboBox* secondary);

} // namespace GroupPicker
