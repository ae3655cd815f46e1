/*
 * Creates a screen's standard controls under one parent, with places given in twips. Most go
 * through make(), which constructs the control, has dress() name it and set the font, then places
 * it. Since Qt's default tab order follows creation order, the order of calls matters to keyboard
 * users.
 */
#include "common/ui/ScreenBuilder.h"

#include "common/ui/Label.h"
#include "common/ui/TypingLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

// A null or empty name leaves the object name unset, and without a builder font the control
// inherits its parent's.
void ScreenBuilder::dress(QWidget* w, const char* name) const
{
    if (name && *name)
        w->setObjectName(QString::fromLatin1(name));
    if (m_font)
        w->setFont(*m_font);
}

QLabel* ScreenBuilder::label(const char* name, const QString& text, const Twips& at, Qt::Alignment align) const
{
    auto* l = make<Label>(name, at, text);
    l->setAlignment(align);
    return l;
}

QPushButton* ScreenBuilder::button(const char* name, const QString& text, const Twips& at) const
{
    return make<QPushButton>(name, at, text);
}

QLineEdit* ScreenBuilder::edit(const char* name, const Twips& at, int maxLength) const
{
    auto* e = make<QLineEdit>(name, at);
    // Unlike textBox(), this limit also cuts text set by the program.
    e->setMaxLength(maxLength);
    return e;
}

QLineEdit* ScreenBuilder::textBox(const char* name, const Twips& at, int typingLimit) const
{
    auto* e = make<QLineEdit>(name, at);
    setTypingLimit(e, typingLimit);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QComboBox* ScreenBuilder::textCombo(const char* name, const Twips& at) const
{
    // Must be editable: otherwise lineEdit() is null on the next line.
    auto* c = combo(name, at, true);
    c->lineEdit()->setAlignment(Qt::AlignRight); // as the other boxes, numbers too
    return c;
}

QLabel* ScreenBuilder::caption(const QString& text, const Twips& at, QWidget* names) const
{
    auto* l = new Label(text, m_parent);
    place(l, at);
    if (names)
        l->setBuddy(names);
    return l;
}

QComboBox* ScreenBuilder::combo(const char* name, const Twips& at, bool editable) const
{
    auto* c = make<QComboBox>(name, at);
    c->setEditable(editable);
    // Otherwise pressing Enter would add the typed text to the list.
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QCheckBox* ScreenBuilder::check(const char* name, const QString& text, const Twips& at) const
{
    return make<QCheckBox>(name, at, text);
}

// Controls built with inside() on this frame count from its corner: a frame at 1500 and a child at
// 150 put the child 110 pixels across.
QGroupBox* ScreenBuilder::frame(const char* name, const QString& title, const Twips& at) const
{
    return make<QGroupBox>(name, at, title);
}

} // namespace ui
