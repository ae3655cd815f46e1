#pragma once
// What the screen benchmarks share: folders set up as the program sets them, and a main
// that runs the benchmarks offscreen.
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "common/os/Desktop.h"

#include <QApplication>
#include <QString>

#include <benchmark/benchmark.h>

namespace bench {

// Points the data, settings and documents folders at the given ones, puts the shipped
// database in place and makes the desktop opener a no-op.
inline void useFolders(const QString& home, const QString& config, const QString& docs)
{
    qputenv("VAZAROZ_HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("VAZAROZ_DOCUMENTS", docs.toLocal8Bit());
    db::RegistryStore::instance().reload();
    os::DataFolder::prepare();
    os::Desktop::setOpener([](const QUrl&) { return true; });
}

inline int runOffscreen(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
