#include "shell/screens/Pictures.h"

#include <QFileInfo>

namespace shell {

bool isRegularFile(const QString& path)
{
    // QFileInfo follows a link to what it names, which must be a regular file too.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool loadPicture(QPixmap& picture, const QString& path)
{
    return isRegularFile(path) && picture.load(path);
}

} // namespace shell
