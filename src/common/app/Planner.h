#pragma once
#include "common/db/Connection.h"
#include "common/db/Recordset.h"

#include <QString>

#include <functional>
#include <memory>

namespace app {

// What a reopen copies while no shared connection is open.
enum class ReopenCopy {
    None,
    ToBackup,   // Vazaroz.mdb to the backup slot Vazaroz2.mdb
    FromBackup, // the backup slot over Vazaroz.mdb
    Custom,     // the caller's own copy (the diskette)
};

// The open wedding planner of a run of the main program, without widgets: the one shared
// connection and guests cursor, the dollar rate, the couple's details and the banner
// settings. Screens borrow the connection and the cursor through the accessors, which
// throw db::Error while the planner is not open, so no screen can reach a closed cursor.
//
// States: Closed (before the first opening and after close()), Open, and Failed (a reopen
// could not open the database again). Failed stays until an opening succeeds; the owner
// is told once through the reopen-failed handler and ends the program.
class Planner {
public:
    enum class State { Closed, Open, Failed };

    Planner();
    ~Planner();
    Planner(const Planner&) = delete;
    Planner& operator=(const Planner&) = delete;

    // The database file and the backup slot in the data folder.
    static QString databasePath();
    static QString backupPath();

    // Writes the data source into the registry store; false as soon as a key cannot be made.
    // *stored (when given) becomes false when the store's file could not be written; the
    // values are then held in memory only.
    static bool createAccessDSN(const QString& szDriverName, const QString& szWantedDSN, const QString& dbvalue,
                                bool* stored = nullptr);

    // Opens the database: data source, connection, shared cursor on its first row, the
    // totals (UpdateNumbers), dollar rate 0. Throws db::Error and is
    // then closed (or still Failed after a failed reopen).
    void open();
    // Closes and releases the cursor, then the connection. A Failed planner stays Failed.
    void close();

    // The close, copy and open protocol. Without a copy, the connection to the same file
    // is kept with its cache, and the cursor and all else an opening gives are new.
    // Returns the copy's error description (empty when
    // it worked or there was none); the database is opened again either way, and with
    // activate the activation handler runs after the opening. When the opening fails the
    // planner becomes Failed, the reopen-failed handler is called with the description,
    // and the db::Error is thrown on to the caller, who shows its description.
    QString reopen(ReopenCopy copy = ReopenCopy::None, const std::function<QString()>& customCopy = {},
                   bool activate = false);

    State state() const { return m_state; }
    bool isOpen() const { return m_state == State::Open; }
    // Why the last reopen failed (empty unless Failed).
    QString failure() const { return m_failure; }

    // The shared connection and guests cursor. Throw db::Error while not open.
    db::Connection& connection() const;
    db::ConnectionPtr sharedConnection() const;
    db::Recordset& guests() const;
    std::shared_ptr<db::Recordset> sharedGuests() const;

    // The main screen's four totals, recomputed through the totals handler; screens call it
    // after they write guests or expenses.
    void UpdateNumbers();

    // The sums over all guests (Null where no guest has a value), read again only when a
    // write has touched the database file since they were read, also across reopens.
    struct GuestTotals {
        QVariant number, estimated, final, notknown, arrived, sum;
    };
    GuestTotals guestTotals();

    // The totals (run by UpdateNumbers), the activation of an activating reopen, and what
    // runs when a reopen's opening failed (with the failure's description).
    void setTotalsHandler(std::function<void()> handler) { m_totals = std::move(handler); }
    void setActivateHandler(std::function<void()> handler) { m_activate = std::move(handler); }
    void setReopenFailedHandler(std::function<void(const QString&)> handler) { m_reopenFailed = std::move(handler); }
    // What runs when an opening could not write the data source into the store's file
    // (with that file's path); the opening goes on from what the store holds.
    void setDataSourceUnsavedHandler(std::function<void(const QString&)> handler)
    {
        m_dataSourceUnsaved = std::move(handler);
    }

    // The dollar rate given since the database was last opened; 0 = not given.
    double dRate = 0;
    // The couple's details from config.txt; empty until a non-empty file has been read.
    QString sBride, sGroom, sDate, sPicture, sAddress;
    // The number of banners and the banner period in milliseconds (0: no rotation).
    int lNumOfFiles = 0;
    int iPeriod = 5000;
    // All banner files are fetched; the main screen's banner rotates only then.
    bool bPicturesLoaded = false;

    // The description of a use of the connection or cursor while the planner is not open.
    static QString closedText();

private:
    void release();
    // The new shared cursor over this connection, and the rest of an opening.
    void start(db::ConnectionPtr connection);
    bool connectionKeepable() const;
    void reopenKeepingConnection();

    State m_state = State::Closed;
    QString m_failure;
    db::ConnectionPtr m_cn;
    std::shared_ptr<db::Recordset> m_rs;
    std::function<void()> m_totals, m_activate;
    std::function<void(const QString&)> m_reopenFailed, m_dataSourceUnsaved;
    bool m_toldUnsaved = false;
    void writeDataSource();
    QByteArray m_fileId;    // the file the connection opened
    QByteArray m_sumsStamp; // the file the sums were read from
    GuestTotals m_sums;
};

} // namespace app
