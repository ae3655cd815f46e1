#pragma once
#include <QString>

class QPixmap;

// What the picture picker needs of the screen it picks for, so the picker never works that
// screen's boxes or pictures itself.
class PictureTarget {
public:
    virtual ~PictureTarget() = default;
    // The path chosen, given before it is read: a file that is no picture is still given.
    virtual void pictureChosen(const QString& path) = 0;
    // The picture read from it, to be shown at once.
    virtual void pictureShown(const QPixmap& picture) = 0;
};
