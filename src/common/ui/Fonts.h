#pragma once
#include <QFont>
#include <QStringList>

// The type faces the screens ask for by their Windows names, each followed by the
// installed faces that stand in for it (the Culmus family on Debian).
namespace ui::Fonts {

// "David", "FrankRuehl", "MS Sans Serif" with their stand-ins; any other family alone.
QStringList families(const QString& family);
QFont font(const QString& family, double points, bool bold = false);

inline QFont david(double points, bool bold = false) { return font(QStringLiteral("David"), points, bold); }
inline QFont frankRuehl(double points, bool bold = false) { return font(QStringLiteral("FrankRuehl"), points, bold); }
// The dialog face of the screens' boxes and buttons.
inline QFont sansSerif(double points = 8.25, bool bold = false) { return font(QStringLiteral("MS Sans Serif"), points, bold); }

} // namespace ui::Fonts
