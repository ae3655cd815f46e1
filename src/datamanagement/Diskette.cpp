/*
 * Finds the folder that serves as the diskette and the files in it, and explains in Hebrew why one
 * of them cannot be used. The functions keep no state and look at the disk on each call; the two
 * that check return an empty text when they find no problem.
 */
#include "datamanagement/Diskette.h"

#include "common/Text.h"

#include <QDir>
#include <QFile>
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
    if (QFileInfo(dir.filePath(name)).exists())
        return dir.filePath(name);
    // Hidden and system files are listed too, so a file with such an attribute is still matched.
    // Sorting by name settles which one wins when several names differ only in case.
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

QString disketteConfigProblem(const QString& file)
{
    const QFileInfo info(file);
    // exists() follows links, so a link whose target is gone looks missing; isSymLink() keeps it
    // from passing as an absent file, and it is refused below.
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString refusal = QStringLiteral("הקובץ %1 שבדיסקט ריק או שאין אפשרות לקרוא אותו. הנתונים לא הועתקו.")
                                .arg(common::ltrRun(file));
    QFile f(file);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return refusal;
    // The details are one short line: a little of the file tells whether any is there.
    const QByteArray head = f.read(64 * 1024);
    // A failed read can also return no bytes, hence the error test. Blanks and line breaks alone
    // count as empty.
    if (f.error() != QFileDevice::NoError || head.trimmed().isEmpty())
        return refusal;
    return {};
}

} // namespace datamanagement
