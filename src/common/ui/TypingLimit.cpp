/*
 * Keeps the typing limit in a dynamic property of the box and sets the maximum length to the
 * larger of limit and text length: with limit 10, a text of 14 gives 14.
 */
#include "common/ui/TypingLimit.h"

#include <QLineEdit>

#include <algorithm>

namespace ui {
namespace {
const char* kLimit = "vzTypingLimit";

int limitOf(const QLineEdit* box)
{
    const QVariant v = box->property(kLimit);
    return v.isValid() ? v.toInt() : box->maxLength();
}
} // namespace

void setTypingLimit(QLineEdit* box, int limit)
{
    box->setProperty(kLimit, limit);
    box->setMaxLength(limit);
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        box->setMaxLength(std::max(limitOf(box), int(text.size())));
    });
}

void showWhole(QLineEdit* box, const QString& text)
{
    // Raised before setText, which would otherwise cut the text.
    box->setMaxLength(std::max(limitOf(box), int(text.size())));
    box->setText(text);
}

} // namespace ui
