/*
 * Paints plain text itself with a direction mark in front, and leaves rich, selectable or empty
 * text, pictures and movies to QLabel.
 */
#include "common/ui/Label.h"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace ui {

void Label::paintEvent(QPaintEvent* e)
{
    const bool rich = textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    if (rich || !pixmap().isNull() || movie() || text().isEmpty() || (textInteractionFlags() & Qt::TextSelectableByMouse)) {
        QLabel::paintEvent(e);
        return;
    }
    QFrame::paintEvent(e); // the frame, if any
    QPainter p(this);
    const int m = margin();
    const QRect r = contentsRect().adjusted(m, m, -m, -m);
    // Left and right swap in a right-to-left label unless the alignment is absolute.
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    // Only with a buddy does an ampersand mark a shortcut letter; otherwise it is drawn as it
    // stands.
    if (buddy())
        flags |= Qt::TextShowMnemonic;
    // A leading direction mark sets the paragraph's direction; it takes no room.
    const QChar mark = layoutDirection() == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E);
    style()->drawItemText(&p, r, flags, palette(), isEnabled(), mark + text(), foregroundRole());
}

} // namespace ui
