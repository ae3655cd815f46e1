/*
 * Takes the caption from the screen's window title at the moment of the call, so the title has to
 * be set before this runs.
 */
#include "common/ui/TitlePicture.h"

#include "common/ui/Label.h"

namespace ui {

QLabel* titlePicture(QWidget* screen, const Twips& at, int pointSize)
{
    auto* picture = new Label(screen->windowTitle(), screen);
    picture->setObjectName("Image1");
    picture->setAlignment(Qt::AlignCenter);
    QFont font = picture->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    picture->setFont(font);
    picture->setGeometry(at.pixels());
    return picture;
}

} // namespace ui
