#pragma once
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

// What the date and time pickers share in taking typed keys over their parts.
namespace ui::parts {

// Ctrl+A selects the box as a plain box: the pickers' own select-all marks every part as
// current and then puts the parts back over whatever is typed next. True when taken.
inline bool selectAllAsText(QLineEdit* line, QKeyEvent* e)
{
    if (!e->matches(QKeySequence::SelectAll))
        return false;
    line->selectAll();
    e->accept();
    return true;
}

// A key that types a digit or one of the picker's separators, with no modifier but Shift
// or the keypad's.
template <typename Separator>
bool typesPart(const QKeyEvent* e, Separator isSeparator)
{
    const QString t = e->text();
    return t.size() == 1 && (t[0].isDigit() || isSeparator(t[0]))
           && !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

} // namespace ui::parts
