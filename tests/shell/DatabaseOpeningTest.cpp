#include "support/AppTest.h"

#include "common/db/DatabaseCopy.h"
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "common/os/WholeFile.h"
#include "shell/frmVazaroz.h"

#include <QFile>

class DatabaseOpening : public AppTest {
protected:
    double backupGuests()
    {
        db::Connection cn;
        cn.OpenFile(dataFile("Vazaroz2.mdb"));
        return cn.ScalarNumber("SELECT count(*) FROM Guests");
    }
};

TEST_F(DatabaseOpening, WritesTheDataSourceInOrderAtEveryOpening)
{
    auto* main = openMain();
    auto& reg = db::RegistryStore::instance();
    const QString dsn = "HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\Vazaroz";
    EXPECT_EQ(reg.valueNames(dsn), (QStringList{"UID", "DBQ", "Driver", "FIL", "DriverId", "SafeTransactions"}));
    EXPECT_EQ(reg.valueNames(dsn + "\\Engines\\Jet"),
              (QStringList{"ImplicitCommitSync", "UserCommitSync", "MaxBufferSize", "PageTimeout", "Threads"}));
    EXPECT_EQ(reg.readValue(dsn, "DBQ")->toString(), dataFile("Vazaroz.mdb"));
    EXPECT_EQ(reg.readValue(dsn, "Driver")->toString(), "Microsoft Access Driver (*.mdb)");
    EXPECT_EQ(reg.readValue(dsn, "FIL")->toString(), "MS Access;");
    EXPECT_EQ(reg.readValue(dsn, "DriverId")->toUInt(), 25u);
    EXPECT_EQ(reg.readValue(dsn + "\\Engines\\Jet", "MaxBufferSize")->toUInt(), 2048u);
    EXPECT_EQ(reg.readValue(dsn + "\\Engines\\Jet", "UserCommitSync")->toString(), "Yes");
    EXPECT_EQ(reg.readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "Vazaroz")->toString(),
              "Microsoft Access Driver (*.mdb)");

    // The store is a file: read again from disk, a second opening writes the same values.
    reg.reload();
    EXPECT_EQ(reg.readValue(dsn, "DBQ")->toString(), dataFile("Vazaroz.mdb"));
    ReopenDatabase();
    reg.reload();
    EXPECT_EQ(reg.valueNames(dsn).size(), 6);
    EXPECT_TRUE(main->rs().EOF_()); // no guests: the cursor is at its end
}

TEST_F(DatabaseOpening, RefusedRegistryKeyKeepsTheExistingDataSource)
{
    openMain();
    db::RegistryStore::instance().setRefuseKeysContaining("Engines");
    auto* main = frmVazaroz::instance();
    EXPECT_FALSE(main->createAccessDSN("d", "Vazaroz", "/elsewhere.mdb"));
    // The opening goes on with what the store holds.
    ReopenDatabase();
    EXPECT_TRUE(main->planner().isOpen());
    db::RegistryStore::instance().setRefuseKeysContaining({});
}

// The store's file cannot be written: the opening goes on from memory, and says so once
// per opening, naming the file; an opening that writes it again says nothing.
TEST_F(DatabaseOpening, AStoreThatCannotBeWrittenIsToldAndTheDatabaseStillOpens)
{
    installShippedDatabase();
    os::setWriteFaultHook([](os::WriteStep step) { return step != os::WriteStep::Rename; });
    auto* main = openMain();
    EXPECT_TRUE(main->planner().isOpen());
    const auto calls = prompt.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].icon, ui::Icon::Warning);
    EXPECT_EQ(calls[0].text, frmVazaroz::dataSourceUnsavedText(db::RegistryStore::filePath()));
    EXPECT_TRUE(calls[0].text.contains(db::RegistryStore::filePath()));
    EXPECT_TRUE(calls[0].text.startsWith("לא ניתן לשמור את מקור הנתונים בקובץ "));
    EXPECT_FALSE(QFile::exists(db::RegistryStore::filePath()));
    ReopenDatabase(); // as after every save: told once, not at each reopen
    EXPECT_TRUE(prompt.take().empty());

    os::setWriteFaultHook({});
    ReopenDatabase();
    EXPECT_TRUE(prompt.take().empty());
    db::RegistryStore::instance().reload();
    EXPECT_EQ(db::RegistryStore::instance()
                  .readValue("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\Vazaroz", "DBQ")
                  .value_or(QVariant())
                  .toString(),
              dataFile("Vazaroz.mdb"));
}

TEST_F(DatabaseOpening, ReopenResetsRateAndStandsOnFirstRow)
{
    addGroup(1, "a", "b");
    addGuest("Zed", 2, "a", "b", 1);
    addGuest("Abe", 1, "a", "b", 1);
    auto* main = openMain();
    EXPECT_EQ(main->rs().text("Name"), "Abe");
    main->dRate = 3.7;
    auto oldCursor = main->planner().sharedGuests();
    main->rs().MoveLast();
    EXPECT_EQ(ReopenDatabase(), "");
    EXPECT_EQ(main->dRate, 0);
    EXPECT_NE(main->planner().sharedGuests(), oldCursor);
    EXPECT_EQ(main->rs().text("Name"), "Abe");
    EXPECT_THROW(oldCursor->field("Name"), db::Error); // the old cursor answers with an error
}

TEST_F(DatabaseOpening, FailedCopyInReopenStillOpens)
{
    addGuest("Abe", 1, "a", "b", 1);
    auto* main = openMain();
    db::setCopyFaultHook([](db::CopyStep s, int) { return s != db::CopyStep::Rename; });
    EXPECT_NE(ReopenDatabase(ReopenCopy::ToBackup), "");
    EXPECT_FALSE(QFile::exists(dataFile("Vazaroz2.mdb")));
    EXPECT_TRUE(main->planner().isOpen());
    EXPECT_EQ(main->rs().text("Name"), "Abe");
    // A restore from a missing backup slot also reports and reopens.
    db::setCopyFaultHook({});
    EXPECT_NE(ReopenDatabase(ReopenCopy::FromBackup), "");
    EXPECT_EQ(main->rs().text("Name"), "Abe");
}

TEST_F(DatabaseOpening, UnloadFillsTheBackupSlotAndEnds)
{
    addGuest("Abe", 1, "a", "b", 1);
    auto* main = openMain();
    bool cancel = true;
    main->Form_Unload(cancel);
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(main->planner().isOpen());
    EXPECT_EQ(backupGuests(), 1);

    // A failed copy at exit ends all the same, the slot keeps its old contents.
    direct().Execute("INSERT INTO Guests (Name) VALUES ('Bea')");
    main->Form_Load();
    db::setCopyFaultHook([](db::CopyStep s, int) { return s != db::CopyStep::Write; });
    main->Form_Unload(cancel);
    EXPECT_EQ(programEnds, 2);
    EXPECT_EQ(backupGuests(), 1);
}

TEST_F(DatabaseOpening, StartUpChecksOfTheDatabaseFiles)
{
    // First run: the shipped database is put in place.
    installShippedDatabase();
    EXPECT_TRUE(QFile::exists(dataFile("Vazaroz.mdb")));
    EXPECT_EQ(frmVazaroz::checkDatabaseFiles(), "");

    // Only the backup slot: nothing is put in place and the program says so.
    ASSERT_TRUE(QFile::rename(dataFile("Vazaroz.mdb"), dataFile("Vazaroz2.mdb")));
    installShippedDatabase();
    EXPECT_FALSE(QFile::exists(dataFile("Vazaroz.mdb")));
    EXPECT_TRUE(frmVazaroz::checkDatabaseFiles().contains("Vazaroz.mdb"));

    // A file that is not our database is named and left as it is.
    QFile junk(dataFile("Vazaroz.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    EXPECT_TRUE(frmVazaroz::checkDatabaseFiles().contains("Vazaroz.mdb"));
    QFile again(dataFile("Vazaroz.mdb"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "not a database");
}

TEST_F(DatabaseOpening, FileNamesWithoutRegardToCase)
{
    installShippedDatabase();
    QFile f(dataFile("ad1.gif"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(os::DataFolder::file("Ad1.GIF"), dataFile("ad1.gif"));
}

TEST_F(DatabaseOpening, TheMainScreensOwnErrorsAreCommonErrors)
{
    auto* main = openMain();
    // One handler for every error with a description catches the main screen's too.
    try {
        main->UpdateForm("a", "b", "לא תאריך", "");
        ADD_FAILURE() << "no error";
    } catch (const common::Error& e) {
        EXPECT_NE(dynamic_cast<const ShellError*>(&e), nullptr);
        EXPECT_TRUE(e.description().contains("config.txt")) << e.description().toStdString();
    }
}
