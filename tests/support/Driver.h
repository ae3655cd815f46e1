#pragma once
// Drives screens the way a user does: only enabled, visible controls are clicked, typed
// into or picked from, text arrives as key events, a list entry is taken in the list's
// popup. A control the user could not reach fails the test with its name: that is a
// defect of the test or of the screen, never something to work around here.
#include <QString>
#include <QWidget>

#include <source_location>

class QAbstractButton;
class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace drive {

namespace detail {
void fail(const QString& what, std::source_location at);
}

// The child of `parent` named `name` (fails the test when there is none or it is of another type).
QWidget* find(QWidget* parent, const QString& name, std::source_location at = std::source_location::current());
template <class W>
W* find(QWidget* parent, const QString& name, std::source_location at = std::source_location::current())
{
    QWidget* w = find(parent, name, at);
    W* typed = qobject_cast<W*>(w);
    if (w && !typed)
        detail::fail(name + " is a " + w->metaObject()->className() + ", not a " + W::staticMetaObject.className(), at);
    return typed;
}

// True when a user could act on `w`: it and its window are visible and it is enabled.
bool reachable(const QWidget* w);

// A left click on a button, check box or option button at its centre.
bool click(QAbstractButton* button, std::source_location at = std::source_location::current());
bool click(QWidget* parent, const QString& button, std::source_location at = std::source_location::current());
// A left click at the centre of any control (a box, a label), for screens that act on it.
bool clickOn(QWidget* control, std::source_location at = std::source_location::current());

// Gives the box the focus and types `text` key by key, after what it holds.
bool keys(QWidget* box, const QString& text, std::source_location at = std::source_location::current());
// Empties the box as a user does (select all, delete) and types `text` into it.
// Boxes: QLineEdit, an editable QComboBox, QTextEdit, QPlainTextEdit, QSpinBox.
bool type(QWidget* box, const QString& text, std::source_location at = std::source_location::current());
// Empties the box and pastes `text` from the clipboard (Ctrl+V), as a user brings in text
// whose keys a box refuses.
bool paste(QWidget* box, const QString& text, std::source_location at = std::source_location::current());
bool type(QWidget* parent, const QString& box, const QString& text, std::source_location at = std::source_location::current());

// Opens the list's popup and clicks the entry (the list's `activated` fires as for a user).
bool pick(QComboBox* combo, const QString& entry, std::source_location at = std::source_location::current());
bool pick(QComboBox* combo, int index, std::source_location at = std::source_location::current());
bool pick(QWidget* parent, const QString& combo, const QString& entry, std::source_location at = std::source_location::current());
// Types into an editable list and presses Enter, as a user does to take a new entry.
bool enter(QComboBox* combo, const QString& text, std::source_location at = std::source_location::current());

// Clicks the check box when it is not already as wanted.
bool tick(QCheckBox* box, bool on = true, std::source_location at = std::source_location::current());
// Clicks the option button.
bool choose(QRadioButton* option, std::source_location at = std::source_location::current());

// A click (or double click) on a row's cell of a grid, list or tree, scrolled into view first.
bool pickRow(QAbstractItemView* view, int row, int column = 0, std::source_location at = std::source_location::current());
bool doubleClickRow(QAbstractItemView* view, int row, int column = 0, std::source_location at = std::source_location::current());
bool pickItem(QListWidget* list, const QString& text, std::source_location at = std::source_location::current());
bool pickItem(QTreeWidget* tree, QTreeWidgetItem* item, int column = 0, std::source_location at = std::source_location::current());

} // namespace drive
