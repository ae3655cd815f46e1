#pragma once
#include <QColor>
#include <QPalette>

class QWidget;

// The named colours of the screens.
namespace ui::Colours {

inline const QColor mainBack{153, 197, 244};     // the main screen
inline const QColor salmon{243, 154, 156};       // the main screen's top buttons
inline const QColor orange{192, 64, 0};          // the main screen's title and countdown
inline const QColor pink{255, 128, 128};         // the guests screen and the couple's details
inline const QColor steelBlue{140, 184, 210};    // the guests screen's help and return buttons
inline const QColor listsBack{0x52, 0xB8, 0xDA}; // the guest lists
inline const QColor rose{0xD8, 0x7E, 0x97};      // the guest lists' help and return buttons
inline const QColor helpBack{255, 224, 192};     // the help screens
inline const QColor blush{255, 236, 236};        // the couple's details picture

// Sets one colour role of a widget's palette.
void set(QWidget* w, QPalette::ColorRole role, const QColor& c);
// Fills the widget's background with the colour.
void background(QWidget* w, const QColor& c);
// A push button filled with the colour (styles ignore the palette's button colour).
void buttonFace(QWidget* button, const QColor& c);

} // namespace ui::Colours
