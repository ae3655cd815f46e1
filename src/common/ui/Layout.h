#pragma once
#include <QWidget>

namespace ui {

// Screens are laid out in twips, 15 to a pixel, as seen on screen from the left edge.
constexpr int twips(int t) { return t / 15; }

// Places a widget by its left, top, width and height in twips.
template <typename W>
W* place(W* w, int left, int top, int width, int height)
{
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return w;
}

} // namespace ui
