/*
 * Turns test steps into the mouse and key events of a user and fails the running gtest test when a
 * step could not be done by hand. Calls that act on a control have usable() check it before the
 * first event, and failures carry the source location of the caller. Text then goes through
 * keyTarget() and key(), row clicks through clickRect(). A failure is recorded and gives false,
 * but does not end the test body. True tells that the events were sent; pick() also checks which
 * entry was taken.
 */
#include "Driver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace drive {

namespace detail {

// AssertHelper is used directly because FAIL() would report this line instead of the one in the
// test that called the driver. Assigning the Message records the failure; it does not leave the
// calling function, so callers return false themselves.
void fail(const QString& what, std::source_location at)
{
    ::testing::internal::AssertHelper(::testing::TestPartResult::kFatalFailure, at.file_name(), int(at.line()),
                                      what.toStdString().c_str()) = ::testing::Message();
}

} // namespace detail

namespace {

// Gives text such as okButton "Save" (QPushButton in QDialog "Edit"). Only buttons get the text
// part, and w must not be null.
QString describe(const QWidget* w)
{
    QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = " \"" + b->text() + "\"";
    const QWidget* top = w->window();
    return name + text + " (" + w->metaObject()->className() + " in " + top->metaObject()->className()
           + (top->windowTitle().isEmpty() ? QString() : " \"" + top->windowTitle() + "\"") + ")";
}

// Fails the test unless a user could act on the control.
bool usable(const char* action, const QWidget* w, std::source_location at)
{
    if (!w) {
        detail::fail(QString("drive::%1: no control").arg(action), at);
        return false;
    }
    // A control in a window that is not shown is itself not visible, so the window is asked about
    // before the control is called hidden. isEnabled() is also false when a parent is disabled.
    QString why;
    if (!w->isVisible())
        why = w->window()->isVisible() ? "is hidden" : "is in a window that is not shown";
    else if (!w->isEnabled())
        why = "is disabled";
    else if (w->size().isEmpty())
        why = "has no size on the screen";
    if (why.isEmpty())
        return true;
    detail::fail(QString("drive::%1: %2 %3; a user cannot reach it").arg(action, describe(w), why), at);
    return false;
}

// The widget that takes the keys of a box.
QWidget* keyTarget(QWidget* box)
{
    // lineEdit() is null for a combo box that is not editable, and callers read that as "cannot be
    // typed into". Other widgets take the keys themselves.
    if (auto* c = qobject_cast<QComboBox*>(box))
        return c->lineEdit();
    return box;
}

bool readOnly(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(box))
        return e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(box))
        return e->isReadOnly();
    return false;
}

// Kinds not listed, such as a spin box, read as empty here, so a new kind of text box needs its
// own case for the check in type() to cover it.
QString boxText(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->text();
    if (auto* e = qobject_cast<QTextEdit*>(box))
        return e->toPlainText();
    if (auto* e = qobject_cast<QPlainTextEdit*>(box))
        return e->toPlainText();
    return {};
}

// The box's window comes to the front and the box takes the focus, as after a click on it
// (without the click, which some screens act on).
void focus(QWidget* w)
{
    QWidget* top = w->window();
    if (QApplication::activeWindow() != top)
        QApplication::setActiveWindow(top);
    w->setFocus(Qt::TabFocusReason);
}

// Where a click takes a button: a check box or option button reacts on its mark and text only.
QPoint clickPoint(QAbstractButton* b)
{
    // A check box stretched to 400 pixels with a short label ignores a click at its middle, so the
    // style is asked which part reacts.
    QStyle::SubElement element;
    if (qobject_cast<QCheckBox*>(b))
        element = QStyle::SE_CheckBoxClickRect;
    else if (qobject_cast<QRadioButton*>(b))
        element = QStyle::SE_RadioButtonClickRect;
    else
        return b->rect().center();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    const QRect r = b->style()->subElementRect(element, &opt, b);
    return r.isValid() ? r.center() : b->rect().center();
}

// One key as a keyboard gives it: ASCII with its key code, other letters (Hebrew) with
// their text only.
void key(QWidget* w, QChar ch)
{
    // Both line ends become the Return key. A tab takes the last branch and arrives as text, not
    // as the Tab key. A character beyond 16 bits is two QChars and arrives as two events.
    if (ch == '\n' || ch == '\r')
        QTest::keyClick(w, Qt::Key_Return);
    else if (ch.unicode() >= 32 && ch.unicode() < 127)
        QTest::keyClick(w, char(ch.unicode()));
    else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The view is checked before the index because callers pass an invalid index for a null view too,
// and the message should then tell of the missing view.
bool clickRect(const char* action, QAbstractItemView* view, const QModelIndex& index, bool twice,
               std::source_location at)
{
    if (!usable(action, view, at))
        return false;
    if (!index.isValid()) {
        detail::fail(QString("drive::%1: %2 has no such row").arg(action, describe(view)), at);
        return false;
    }
    view->scrollTo(index);
    const QRect r = view->visualRect(index);
    // visualRect() depends on the scroll position, hence the scrolling first. A row partly cut off
    // still passes as long as its centre, where the click goes, is inside the viewport.
    if (r.isEmpty() || !view->viewport()->rect().contains(r.center())) {
        detail::fail(QString("drive::%1: row %2 of %3 is not shown").arg(action).arg(index.row()).arg(describe(view)),
                     at);
        return false;
    }
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    return true;
}

} // namespace

// Asks the same questions as usable() without failing the test, so the two have to change
// together.
bool reachable(const QWidget* w) { return w && w->isVisible() && w->isEnabled() && !w->size().isEmpty(); }

// findChild() searches all levels below the parent, not only direct children. The typed template
// in the header adds no message when this returns null, so a missing control is reported once.
QWidget* find(QWidget* parent, const QString& name, std::source_location at)
{
    QWidget* w = parent ? parent->findChild<QWidget*>(name) : nullptr;
    if (!w)
        detail::fail("drive: no control " + name + (parent ? " in " + describe(parent) : QString()), at);
    return w;
}

bool click(QAbstractButton* button, std::source_location at)
{
    if (!usable("click", button, at))
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, clickPoint(button));
    return true;
}

bool click(QWidget* parent, const QString& button, std::source_location at)
{
    auto* b = find<QAbstractButton>(parent, button, at);
    return b && click(b, at);
}

bool clickOn(QWidget* control, std::source_location at)
{
    if (!usable("clickOn", control, at))
        return false;
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    return true;
}

// Nothing is read back, so a key that the box refuses still gives true.
bool keys(QWidget* box, const QString& text, std::source_location at)
{
    if (!usable("keys", box, at))
        return false;
    QWidget* target = keyTarget(box);
    if (!target) {
        detail::fail("drive::keys: " + describe(box) + " is a list that cannot be typed into", at);
        return false;
    }
    if (readOnly(target)) {
        detail::fail("drive::keys: " + describe(box) + " is read-only", at);
        return false;
    }
    focus(target);
    for (QChar ch : text)
        key(target, ch);
    return true;
}

bool type(QWidget* box, const QString& text, std::source_location at)
{
    if (!usable("type", box, at))
        return false;
    QWidget* target = keyTarget(box);
    if (!target || readOnly(target)) {
        detail::fail("drive::type: " + describe(box) + (target ? " is read-only" : " cannot be typed into"), at);
        return false;
    }
    focus(target);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    // Whatever the box kept would otherwise mix with the new text.
    if (!boxText(target).isEmpty()) {
        detail::fail("drive::type: " + describe(box) + " kept \"" + boxText(target) + "\" after select all and delete",
                     at);
        return false;
    }
    for (QChar ch : text)
        key(target, ch);
    return true;
}

bool paste(QWidget* box, const QString& text, std::source_location at)
{
    // Typing nothing brings the checks, the focus and the emptying. It fails when there is no key
    // target, so keyTarget(box) below is not null.
    if (!type(box, QString(), at))
        return false;
    QApplication::clipboard()->setText(text);
    QTest::keyClick(keyTarget(box), Qt::Key_V, Qt::ControlModifier);
    return true;
}

bool type(QWidget* parent, const QString& box, const QString& text, std::source_location at)
{
    QWidget* w = find(parent, box, at);
    return w && type(w, text, at);
}

// Entries count from 0. Each stage has its own message, and a failure after the popup has opened
// leaves it closed, so that it does not stay in the way of later steps.
bool pick(QComboBox* combo, int index, std::source_location at)
{
    if (!usable("pick", combo, at))
        return false;
    if (index < 0 || index >= combo->count()) {
        detail::fail(QString("drive::pick: %1 has no entry %2").arg(describe(combo)).arg(index), at);
        return false;
    }
    // The popup shows one column below one root of the model, so both are needed to get from the
    // entry's number to its item.
    const QModelIndex item = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    if (!(item.flags() & Qt::ItemIsEnabled)) {
        detail::fail("drive::pick: entry \"" + combo->itemText(index) + "\" of " + describe(combo) + " is disabled", at);
        return false;
    }
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!view->isVisible()) {
        detail::fail("drive::pick: the list of " + describe(combo) + " did not open", at);
        return false;
    }
    view->scrollTo(item);
    const QRect r = view->visualRect(item);
    if (r.isEmpty()) {
        combo->hidePopup();
        detail::fail("drive::pick: entry \"" + combo->itemText(index) + "\" of " + describe(combo) + " is not shown", at);
        return false;
    }
    // Read before the click because a slot that runs on it may refill the combo box.
    const QString text = combo->itemText(index);
    int taken = -1;
    // activated fires even when the chosen entry was already current, where currentIndexChanged
    // stays silent. The lambda writes to a local variable, so the connection must end before the
    // function does.
    const auto watch = QObject::connect(combo, &QComboBox::activated, combo, [&taken](int i) { taken = i; });
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    QObject::disconnect(watch);
    if (view->isVisible()) {
        combo->hidePopup();
        detail::fail("drive::pick: the list of " + describe(combo) + " stayed open after a click on \"" + text + "\"", at);
        return false;
    }
    // With index 2 wanted, 3 means the click took the entry after it, and -1 that no entry was
    // taken.
    if (taken != index) {
        detail::fail("drive::pick: the click on \"" + text + "\" in the list of " + describe(combo) + " picked "
                         + (taken < 0 ? QString("nothing") : "entry " + QString::number(taken)),
                     at);
        return false;
    }
    return true;
}

bool pick(QComboBox* combo, const QString& entry, std::source_location at)
{
    // findText() runs before the other overload can check the pointer, hence the test here.
    if (!combo) {
        detail::fail("drive::pick: no list", at);
        return false;
    }
    const int i = combo->findText(entry, Qt::MatchExactly);
    if (i < 0) {
        QStringList all;
        for (int k = 0; k < combo->count(); ++k)
            all << combo->itemText(k);
        detail::fail("drive::pick: \"" + entry + "\" is not in " + describe(combo) + " [" + all.join(" | ") + "]", at);
        return false;
    }
    return pick(combo, i, at);
}

bool pick(QWidget* parent, const QString& combo, const QString& entry, std::source_location at)
{
    auto* c = find<QComboBox>(parent, combo, at);
    return c && pick(c, entry, at);
}

bool enter(QComboBox* combo, const QString& text, std::source_location at)
{
    if (!type(combo, text, at))
        return false;
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    return true;
}

bool tick(QCheckBox* box, bool on, std::source_location at)
{
    if (!usable("tick", box, at))
        return false;
    // A click toggles, so it is sent only when the state differs. A disabled box has failed above
    // even if it already had the wanted state.
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, clickPoint(box));
    return true;
}

bool choose(QRadioButton* option, std::source_location at)
{
    if (!usable("choose", option, at))
        return false;
    QTest::mouseClick(option, Qt::LeftButton, {}, clickPoint(option));
    return true;
}

bool pickRow(QAbstractItemView* view, int row, int column, std::source_location at)
{
    // Rows are counted below the view's root, so in a tree these are the top-level rows.
    const QModelIndex i = view && view->model() ? view->model()->index(row, column, view->rootIndex()) : QModelIndex();
    return clickRect("pickRow", view, i, false, at);
}

bool doubleClickRow(QAbstractItemView* view, int row, int column, std::source_location at)
{
    const QModelIndex i = view && view->model() ? view->model()->index(row, column, view->rootIndex()) : QModelIndex();
    return clickRect("doubleClickRow", view, i, true, at);
}

bool pickItem(QListWidget* list, const QString& text, std::source_location at)
{
    const auto found = list ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
    if (found.isEmpty()) {
        detail::fail("drive::pickItem: \"" + text + "\" is not in " + (list ? describe(list) : QString("no list")), at);
        return false;
    }
    return clickRect("pickItem", list, list->indexFromItem(found.front()), false, at);
}

bool pickItem(QTreeWidget* tree, QTreeWidgetItem* item, int column, std::source_location at)
{
    // Without this, clickRect() would say only that the row is not shown. A null item becomes an
    // invalid index and fails there.
    if (item && item->isHidden()) {
        detail::fail("drive::pickItem: \"" + item->text(column) + "\" is hidden in " + describe(tree), at);
        return false;
    }
    return clickRect("pickItem", tree, tree && item ? tree->indexFromItem(item, column) : QModelIndex(), false, at);
}

} // namespace drive
