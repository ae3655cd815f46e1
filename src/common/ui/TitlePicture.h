#pragma once
#include "common/ui/ScreenBuilder.h"

class QLabel;

namespace ui {

// A screen's fixed decorative picture `Image1`: its caption drawn large and bold, centred
// in the place given, as the seating screens draw their title pictures.
QLabel* titlePicture(QWidget* screen, const Twips& at, int pointSize = 16);

} // namespace ui
