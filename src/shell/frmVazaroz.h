#pragma once
#include "common/db/Connection.h"
#include "common/db/Recordset.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// The main screen. It owns the program's one shared connection and guests cursor for the
// whole run, and opens them again whenever another screen asks for a reopen.
class frmVazaroz : public QWidget {
    Q_OBJECT
public:
    explicit frmVazaroz(QWidget* parent = nullptr);
    ~frmVazaroz() override;
    // The main screen of this run (null before it is made).
    static frmVazaroz* instance();

    // The shared connection and guests cursor; null while a reopen is in progress.
    db::ConnectionPtr cn;
    std::shared_ptr<db::Recordset> rs;
    // The dollar rate given since the database was last opened; 0 = not given.
    double dRate = 0;

    // The banner settings from the start-up download: number of banners, period in ms,
    // and whether the pictures have all been fetched.
    int lNumOfFiles = 0;
    int iPeriod = 5000;
    bool bPicturesLoaded = false;
    // Set when the main screen is made, cleared when the download chain completes.
    bool bFirst = true;

    // Writes the data source into the registry store; false as soon as a key cannot be made.
    bool createAccessDSN(const QString& szDriverName, const QString& szWantedDSN, const QString& dbvalue);
    // Opens the database: data source, connection, shared cursor, totals, dollar rate.
    // Throws db::Error when the connection or the cursor cannot be opened.
    void Form_Load();
    // Closes the cursor and the connection, copies the database into the backup slot and
    // ends the program. A failed copy is passed over.
    void Form_Unload(bool& Cancel);
    // The main screen's four totals.
    void UpdateNumbers();
    // Runs each time the main screen becomes active (start, return from a work screen,
    // after the details, a restore or a diskette import).
    void Form_Activate();

    // The database path: the data folder's Vazaroz.mdb.
    static QString databasePath();
    static QString backupPath();

    // How the program ends; tests replace it so the test process goes on.
    static void setEndHandler(std::function<void()> handler);
    static void endProgram();

    // The checks before the first opening. Empty when the program may go on, else the
    // warning to show (the file is named); then neither file has been touched.
    static QString checkDatabaseFiles();

protected:
    void closeShared();
};

// The close, copy and reopen step that screens run when they must see fresh data through
// the shared cursor or replace the database file.
enum class ReopenCopy {
    None,
    ToBackup,   // Vazaroz.mdb to the backup slot Vazaroz2.mdb
    FromBackup, // the backup slot over Vazaroz.mdb
    Custom,     // the caller's own copy (the diskette)
};

// Returns the copy's error description (empty when it worked or there was none). The
// connection and cursor are opened again either way; when that fails, db::Error is thrown.
// With activate, the main screen's activation runs after the opening (restore, diskette).
QString ReopenDatabase(ReopenCopy copy = ReopenCopy::None, const std::function<QString()>& customCopy = {},
                       bool activate = false);
