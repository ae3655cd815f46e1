/*
 * Supplies the Access tests with files: it locates the shared fixtures through an environment
 * variable and reads or writes whole files in one call. Tests that need fixtures skip themselves
 * when these are absent.
 */
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace accesstest {

// The shared Access fixtures, or an empty text when they are not there.
inline QString fixtureDir()
{
    const QString root = qEnvironmentVariable("VAZAROZ_FIXTURES");
    const QString dir = QDir(root).filePath(QStringLiteral("mdb"));
    // One known file stands for the whole set; a folder without it counts as absent.
    return QFileInfo::exists(QDir(dir).filePath(QStringLiteral("jet3-tables.mdb"))) ? dir : QString();
}

inline QString fixture(const QString& name) { return QDir(fixtureDir()).filePath(name); }

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // Truncating lets a test reuse one name for shorter content.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

} // namespace accesstest

// GTEST_SKIP returns from the function it stands in, so this belongs in the test body itself,
// ahead of the first fixture read.
#define SKIP_WITHOUT_FIXTURES()                                                                      \
    do {                                                                                            \
        if (accesstest::fixtureDir().isEmpty())                                                     \
            GTEST_SKIP() << "The Access fixtures are not there: $VAZAROZ_FIXTURES/mdb/jet3-tables.mdb"; \
    } while (0)
