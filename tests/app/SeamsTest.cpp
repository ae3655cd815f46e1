// The process-wide stand-ins go back to the program's own between tests. The two tests of
// SeamsChain run, in order, in a child run of this program: the first puts a stand-in in
// every seam it reaches and leaves them there, the second finds each back at its default.
#include "common/Seams.h"
#include "common/db/DatabaseCopy.h"
#include "common/db/JoinedWrites.h"
#include "common/db/Registry.h"
#include "common/os/Clock.h"
#include "common/os/Desktop.h"
#include "common/os/WholeFile.h"
#include "common/scheduler/AtScheduler.h"
#include "common/scheduler/Scheduler.h"
#include "common/ui/Prompt.h"
#include "common/word/Model.h"
#include "datamanagement/SourceReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

int standInCalls = 0;

// The DISABLED_ prefix keeps this pair out of an ordinary run; only the child run started by the
// last test asks for disabled tests.
TEST(SeamsChain, DISABLED_1_PutsAStandInInEverySeam)
{
    os::Clock::setFixed(QDateTime(QDate(2001, 2, 3), QTime(4, 5)));
    // The comma operator counts the call and then returns false, as the other counting hooks do.
    os::setWriteFaultHook([](os::WriteStep) { return ++standInCalls, false; });
    db::setCopyFaultHook([](db::CopyStep, int) { return ++standInCalls, false; });
    db::setCopyBusyTimeout(1);
    db::setJoinedWriteHook([](int) { return ++standInCalls, false; });
    word::detail::setDocConversionLimit(1);
    scheduler::setSchedulerFactory([]() -> std::unique_ptr<scheduler::ReminderScheduler> { return ++standInCalls, nullptr; });
    scheduler::AtScheduler::setDaemonCheck([] { return ++standInCalls, false; });
    ui::Prompt::setDefaultTitle("Stand-in");
    copysource::setReaderFactory([](copysource::Kind) -> std::unique_ptr<copysource::Reader> { return ++standInCalls, nullptr; });
    // Static, so that the override outlives the test body; a local one would be undone on return
    // and leave nothing for the second test to find.
    static std::unique_ptr<os::PlatformFamilyOverride> leftInPlace;
    leftInPlace = std::make_unique<os::PlatformFamilyOverride>(os::PlatformFamily::Win32s);
    db::RegistryStore::instance().setRefuseKeysContaining("Vazaroz");

    EXPECT_EQ(os::Clock::today(), QDate(2001, 2, 3));
    EXPECT_EQ(os::platformFamily(), os::PlatformFamily::Win32s);
    EXPECT_EQ(ui::Prompt::defaultTitle().toStdString(), "Stand-in");
    EXPECT_EQ(db::RegistryStore::instance().CreateKey("HKEY_LOCAL_MACHINE", "SOFTWARE\\Vazaroz"), 0);
    EXPECT_EQ(copysource::makeReader(copysource::Kind::Excel), nullptr);
    EXPECT_EQ(standInCalls, 1);
    // The second test runs in the same process and expects 0, so the call made on purpose must not
    // be carried over.
    standInCalls = 0;
}

TEST(SeamsChain, DISABLED_2_FindsEachBackToItsDefault)
{
    EXPECT_NE(os::Clock::today(), QDate(2001, 2, 3));
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    EXPECT_TRUE(os::writeWholeFile(file, "a"));
    EXPECT_EQ(db::syncToDisk({file}, dir.path()).toStdString(), "");
    // The setter returns the value it replaces: 10000 here shows that the 1 set by the first test
    // is gone.
    EXPECT_EQ(db::setCopyBusyTimeout(10000), 10000);
    sqlite3* joined = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dir.filePath("joined.db").toUtf8().constData(), &joined,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db::joinedWritesVfs()),
              SQLITE_OK);
    // SQLite writes nothing on opening a new file, so a table is created to send real writes
    // through the VFS.
    EXPECT_EQ(sqlite3_exec(joined, "CREATE TABLE t (a)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(joined);
    EXPECT_EQ(word::detail::setDocConversionLimit(60000), 60000);
    EXPECT_FALSE(scheduler::setSchedulerFactory(nullptr));
    (void)scheduler::AtScheduler::daemonRunning();
    EXPECT_EQ(ui::Prompt::defaultTitle().toStdString(), "Velunor");
    EXPECT_NE(copysource::makeReader(copysource::Kind::Excel), nullptr);
    EXPECT_EQ(os::platformFamily(), os::PlatformFamily::WindowsNT);
    EXPECT_NE(db::RegistryStore::instance().CreateKey("HKEY_LOCAL_MACHINE", "SOFTWARE\\Vazaroz"), 0);
    EXPECT_EQ(standInCalls, 0) << "a stand-in of the test before was called";
}

TEST(Seams, AStandInSetInOneTestIsGoneInTheNext)
{
    // Declared before the child, so the folder is removed only after the process object that uses
    // it has gone.
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VAZAROZ_HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same program. The tests hand state from the first to the second, so shuffling is
    // switched off even if the environment asks for it.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SeamsChain.*", "--gtest_also_run_disabled_tests", "--gtest_shuffle=0"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A filter that matches nothing also exits with 0, so the count proves that both tests ran.
    EXPECT_TRUE(out.contains("[  PASSED  ] 2 tests.")) << out.toStdString();
}

} // namespace
