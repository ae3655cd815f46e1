/*
 * Works out where the program's own files live and fills that folder on a first run. path() reads
 * the environment on each call, and file() builds on it, so nothing is cached between calls.
 * prepare() makes the folder, clears leftovers of interrupted writes and then copies in whatever
 * shipped files are needed, each through writeWholeFile().
 */
#include "common/os/DataFolder.h"
#include "common/os/Shipped.h"
#include "common/os/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace os {

QString DataFolder::path()
{
    const QByteArray home = qgetenv("VAZAROZ_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    QByteArray xdg = qgetenv("XDG_DATA_HOME");
    QString base = xdg.isEmpty() ? QDir::homePath() + "/.local/share" : QString::fromLocal8Bit(xdg);
    return QDir::cleanPath(base + "/Vazaroz");
}

QString DataFolder::file(const QString& name)
{
    const QString folder = path();
    const QString exact = folder + '/' + name;
    // A name with a slash is never searched for, because the listing below holds only the folder's
    // direct entries.
    if (QFileInfo::exists(exact) || name.contains('/'))
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + '/' + e;
    }
    // With no match the path is still returned, so a caller can create the file there.
    return exact;
}

static bool copyShipped(const QString& resource, const QString& target, QString* error)
{
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("לא ניתן לקרוא את הקובץ %1 שמצורף לתוכנה").arg(resource);
        return false;
    }
    if (!writeWholeFile(target, in.readAll(), error))
        return false;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    return true;
}

bool DataFolder::prepare(QString* error)
{
    // Must come before the first use of a ":/shipped" path below.
    initShippedResources();
    const QString folder = path();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("לא ניתן ליצור את התיקייה %1").arg(folder);
        return false;
    }
    // Copies and saves that a crash cut off.
    removeStaleTemporaries(folder);
    // Going through file() makes "VAZAROZ.MDB" count as present too. A backup on its own also
    // blocks the empty database.
    const bool haveDb = QFileInfo::exists(file("Vazaroz.mdb"));
    const bool haveBackup = QFileInfo::exists(file("Vazaroz2.mdb"));
    if (!haveDb && !haveBackup) {
        if (!copyShipped(":/shipped/Vazaroz.mdb", folder + "/Vazaroz.mdb", error))
            return false;
    }
    if (QFile::exists(":/shipped/harrow.cur") && !QFileInfo::exists(file("harrow.cur"))) {
        if (!copyShipped(":/shipped/harrow.cur", folder + "/harrow.cur", error))
            return false;
    }
    return true;
}

} // namespace os
