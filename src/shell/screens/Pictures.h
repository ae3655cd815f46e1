#pragma once
#include <QByteArray>
#include <QPixmap>
#include <QString>

namespace shell {

// Only a regular file is read: a FIFO or a device in its place would block the program.
bool isRegularFile(const QString& path);
// Loads a picture from a regular file; false otherwise or when it is no picture.
bool loadPicture(QPixmap& picture, const QString& path);

} // namespace shell
