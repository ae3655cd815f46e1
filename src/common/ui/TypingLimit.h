#pragma once
#include <QString>

class QLineEdit;

namespace ui {

// A box whose length limit applies to typing only: a stored text longer than the limit is
// shown and kept whole (a plain maximum length would cut it, and a write would store the
// cut text). Such a text may be shortened but not lengthened; once it is within the limit
// the limit holds again.
void setTypingLimit(QLineEdit* box, int limit);
// Puts a stored text in a box of setTypingLimit, whole.
void showWhole(QLineEdit* box, const QString& text);

} // namespace ui
