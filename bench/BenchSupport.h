#pragma once
// What the screen benchmarks share: folders set up as the program sets them, and a main
// that runs the benchmarks offscreen.
#include "common/db/Connection.h"
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "common/os/Desktop.h"
#include "common/ui/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QString>

#include <functional>
#include <stdexcept>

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

// Where the benchmarks make their folders: on the ordinary disk (not a tmpfs /tmp), so
// that syncs cost what they cost the program; VAZAROZ_BENCH_DIR to choose another.
inline QString benchFolder()
{
    const QString base = qEnvironmentVariableIsEmpty("VAZAROZ_BENCH_DIR") ? QStringLiteral("/var/tmp")
                                                                          : qEnvironmentVariable("VAZAROZ_BENCH_DIR");
    QDir().mkpath(base);
    return base;
}

// The planner's 28 groups, named by their index.
inline void addGroups(db::Connection& cn, const std::function<QString(int)>& primary,
                      const std::function<QString(int)>& secondary)
{
    for (int g = 1; g <= 28; ++g)
        cn.Execute("INSERT INTO Types (\"Index\", first, second) VALUES (?, ?, ?)", {g, primary(g), secondary(g)});
}
// Groups 1 to 14 on the groom's side, the others on the bride's, each a group of its own.
inline QString sideOf(int g) { return g <= 14 ? QStringLiteral("חתן") : QStringLiteral("כלה"); }
inline QString groupOf(int g) { return QStringLiteral("קבוצה %1").arg(g); }
// Seven primaries of four groups each.
inline QString primaryByFour(int g) { return QStringLiteral("ראשית %1").arg((g + 3) / 4); }
inline QString secondaryByIndex(int g) { return QStringLiteral("משנית %1").arg(g); }

// Presses an enabled button of a screen.
inline void click(QWidget* parent, const QString& name)
{
    auto* b = parent->findChild<QPushButton*>(name);
    if (!b || !b->isEnabled())
        throw std::runtime_error(("no enabled button " + name).toStdString());
    b->click();
}

// Any box shown is a failure of the run: the figures would be of another path.
inline bool quiet(ui::Prompt::Script& prompt, benchmark::State& state)
{
    const QStringList shown = prompt.takeTexts();
    if (shown.isEmpty())
        return true;
    state.SkipWithError(("a box was shown: " + shown.join(" | ")).toStdString().c_str());
    return false;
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
