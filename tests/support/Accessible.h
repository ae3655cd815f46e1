#pragma once
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QWidget>

#include <gtest/gtest.h>

namespace drive {

// Does one of a control's actions as a screen reader does it, through the accessibility
// interface (a toggle sets a check without a click); false when the control offers none.
inline bool accessibleAction(QWidget* control, const QString& action)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface* actions = a ? a->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) {
        ADD_FAILURE() << "no " << action.toStdString() << " on " << control->objectName().toStdString();
        return false;
    }
    actions->doAction(action);
    return true;
}

inline bool accessibleToggle(QWidget* control)
{
    return accessibleAction(control, QAccessibleActionInterface::toggleAction());
}

} // namespace drive
