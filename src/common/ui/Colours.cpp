/*
 * Colours widgets through their palette and buttons through a style sheet; background also turns
 * on auto-fill, without which a plain child widget leaves its Window colour unpainted.
 */
#include "common/ui/Colours.h"

#include <QWidget>

namespace ui::Colours {

void set(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

void background(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    set(w, QPalette::Window, c);
}

void buttonFace(QWidget* button, const QColor& c)
{
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

} // namespace ui::Colours
