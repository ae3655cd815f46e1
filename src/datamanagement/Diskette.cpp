/*
 * Finds the folder that serves as the diskette, looks a file up in it and words the reason when
 * the folder is absent or is not a folder.
 */
#include "datamanagement/Diskette.h"

#include <QDir>
#include <QFileInfo>

namespace datamanagement {

QString disketteFolder()
{
    const QString named = qEnvironmentVariable("VAZAROZ_DISKETTE");
    if (!named.isEmpty())
        return QDir::cleanPath(named);
    return QDir::homePath() + "/Vazaroz-diskette";
}

QString disketteFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // An exact name wins. The listing is scanned afterwards, in name order, and its first match
    // without regard to case is taken.
    if (QFileInfo(dir.filePath(name)).exists())
        return dir.filePath(name);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    }
    return dir.filePath(name);
}

QString disketteProblem(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("אין דיסקט בכונן: התיקייה %1 לא נמצאה").arg(folder);
    if (!info.isDir())
        return QStringLiteral("%1 אינו תיקייה, ולכן אינו יכול לשמש כדיסקט").arg(folder);
    return {};
}

} // namespace datamanagement
