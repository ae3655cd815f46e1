#include "support/AppTest.h"

#include "common/db/Registry.h"
#include "common/os/WholeFile.h"
#include "shell/frmVazaroz.h"

#include <QFile>

using Reg = db::RegistryStore;

class RegistryTest : public AppTest {};

TEST_F(RegistryTest, TheStoreIsWrittenOnlyWhenItsContentChanges)
{
    installShippedDatabase();
    int writes = 0;
    os::setWriteFaultHook([&](os::WriteStep s) {
        writes += s == os::WriteStep::Create;
        return true;
    });
    auto* main = openMain();
    EXPECT_EQ(writes, 3); // a first opening writes the data source key by key
    writes = 0;
    ReopenDatabase();
    EXPECT_EQ(writes, 0); // the same data source again: nothing to write

    // A change is written, and read back from the file.
    EXPECT_TRUE(main->createAccessDSN("Microsoft Access Driver (*.mdb)", "Vazaroz", "/elsewhere.mdb"));
    EXPECT_EQ(writes, 1);
    Reg::instance().reload();
    EXPECT_EQ(Reg::instance().readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\Vazaroz", "DBQ")->toString(),
              "/elsewhere.mdb");
    // A store file removed behind our back is written again.
    writes = 0;
    QFile::remove(Reg::filePath());
    EXPECT_TRUE(main->createAccessDSN("Microsoft Access Driver (*.mdb)", "Vazaroz", "/elsewhere.mdb"));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(QFile::exists(Reg::filePath()));
    os::setWriteFaultHook({});
}
