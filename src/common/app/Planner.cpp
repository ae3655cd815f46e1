#include "common/app/Planner.h"

#include "common/db/ChangeStamp.h"
#include "common/db/DatabaseCopy.h"
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

namespace app {

Planner::Planner() = default;

Planner::~Planner() { release(); }

QString Planner::databasePath() { return os::DataFolder::file("Vazaroz.mdb"); }
QString Planner::backupPath() { return os::DataFolder::file("Vazaroz2.mdb"); }

QString Planner::closedText() { return QStringLiteral("בסיס הנתונים אינו פתוח"); }

bool Planner::createAccessDSN(const QString& szDriverName, const QString& szWantedDSN, const QString& dbvalue,
                              bool* stored)
{
    bool written = true;
    const auto keyRefused = [&] {
        if (stored)
            *stored = written;
        return false;
    };
    using T = db::RegistryStore::Type;
    auto& reg = db::RegistryStore::instance();
    const QString root = "HKEY_LOCAL_MACHINE";
    const QString dsnKey = "SOFTWARE\\ODBC\\ODBC.INI\\" + szWantedDSN;

    const auto k1 = reg.CreateKey(root, dsnKey);
    if (!k1)
        return keyRefused();
    reg.SetValue(k1, "UID", T::String, QString());
    reg.SetValue(k1, "DBQ", T::String, dbvalue);
    reg.SetValue(k1, "Driver", T::String, szDriverName);
    reg.SetValue(k1, "FIL", T::String, QStringLiteral("MS Access;"));
    reg.SetValue(k1, "DriverId", T::DWord, 25u);
    reg.SetValue(k1, "SafeTransactions", T::DWord, 0u);
    written = reg.CloseKey(k1) && written;

    const auto k2 = reg.CreateKey(root, dsnKey + "\\Engines\\Jet");
    if (!k2)
        return keyRefused();
    reg.SetValue(k2, "ImplicitCommitSync", T::String, QString());
    reg.SetValue(k2, "UserCommitSync", T::String, QStringLiteral("Yes"));
    reg.SetValue(k2, "MaxBufferSize", T::DWord, 2048u);
    reg.SetValue(k2, "PageTimeout", T::DWord, 5u);
    reg.SetValue(k2, "Threads", T::DWord, 3u);
    written = reg.CloseKey(k2) && written;

    const auto k3 = reg.CreateKey(root, "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources");
    if (!k3)
        return keyRefused();
    reg.SetValue(k3, szWantedDSN, T::String, QStringLiteral("Microsoft Access Driver (*.mdb)"));
    written = reg.CloseKey(k3) && written;
    if (stored)
        *stored = written;
    return true;
}

void Planner::writeDataSource()
{
    // A refused key is passed over silently; a store that could not be written is told once,
    // not again at every reopen after a save, until a write succeeds.
    bool stored = true;
    createAccessDSN("Microsoft Access Driver (*.mdb)", "Vazaroz", databasePath(), &stored);
    if (!stored && !m_toldUnsaved && m_dataSourceUnsaved)
        m_dataSourceUnsaved(db::RegistryStore::filePath());
    m_toldUnsaved = !stored;
}

namespace {
// The file at a path, as the file system names it; empty when there is none.
QByteArray fileIdentity(const QString& path)
{
    // Device and inode numbers identify the file itself, so a file put in place of another under
    // the same path can be told from it.
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number((long long)st.st_dev) + '/' + QByteArray::number((long long)st.st_ino);
}
} // namespace

void Planner::open()
{
    close();
    writeDataSource();

    auto connection = std::make_shared<db::Connection>();
    connection->Open("DSN=Vazaroz", "", "");
    m_fileId = fileIdentity(connection->path());
    start(std::move(connection));
}

void Planner::start(db::ConnectionPtr connection)
{
    // The cursor is built in a local variable, so if opening it throws, the members and the state
    // are as they were.
    auto cursor = std::make_shared<db::Recordset>();
    cursor->cursorType = db::adOpenKeyset;
    cursor->lockType = db::adLockOptimistic;
    cursor->source = "Select * From Guests order by \"Index\", Name";
    cursor->activeConnection = connection;
    cursor->Open();

    m_cn = std::move(connection);
    m_rs = std::move(cursor);
    m_state = State::Open;
    m_failure.clear();
    // Called after the state is Open because the totals callback may use accessors that throw in
    // any other state.
    UpdateNumbers();
    dRate = 0;
}

bool Planner::connectionKeepable() const
{
    // Only the very file the data source names, with no transaction left open on it.
    return m_state == State::Open && m_cn && m_cn->isOpen() && sqlite3_get_autocommit(m_cn->handle()) != 0
           && !m_fileId.isEmpty() && m_cn->path() == databasePath() && fileIdentity(databasePath()) == m_fileId;
}

void Planner::reopenKeepingConnection()
{
    // The connection and its page cache stay; the cursor is new, as is everything else a
    // reopen gives: the data source written again, the first row, the totals, no rate.
    db::ConnectionPtr kept = m_cn;
    if (m_rs)
        m_rs->Close();
    m_rs.reset();
    m_cn.reset();
    m_state = State::Closed;
    try {
        writeDataSource();
        start(kept);
    } catch (const db::Error&) {
        release();
        if (m_cn != kept)
            kept->Close();
        if (m_state == State::Open)
            m_state = State::Closed;
        throw;
    }
}

void Planner::UpdateNumbers()
{
    if (m_totals)
        m_totals();
}

// Returns the cached sums while the stamp is unchanged, and otherwise sums the whole table again.
Planner::GuestTotals Planner::guestTotals()
{
    db::Connection& cn = connection();
    // Inside a caller's transaction the stamp is read in it; else in a read transaction of
    // its own, so the sums and the stamp are of one state of the file.
    const bool own = sqlite3_get_autocommit(cn.handle()) != 0;
    try {
        if (own)
            cn.Execute("BEGIN");
        const QByteArray stamp = db::changeStamp(cn);
        // An empty stamp is not treated as a match, so without a usable stamp the sums are
        // computed on every call.
        if (stamp.isEmpty() || stamp != m_sumsStamp) {
            // Cleared before the query and set again after it, so a failure in between cannot
            // leave a stamp that vouches for the wrong sums.
            m_sumsStamp.clear();
            // One pass over the counts index gives them all.
            const std::vector<db::Row> rows = cn.Rows("select sum(Number), sum(Estimated), sum(Final), sum(Notknown), "
                                                      "sum(Arrived), sum(\"Sum\") from Guests");
            const db::Row r = rows.empty() ? db::Row() : rows.front();
            m_sums = {r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5)};
            m_sumsStamp = stamp;
        }
        if (own)
            cn.Execute("COMMIT");
    } catch (const db::Error&) {
        m_sumsStamp.clear();
        // The transaction may not have begun, or SQLite may have rolled it back itself, so its
        // state is checked. The plain call's result is ignored, which lets the original error be
        // the one that is rethrown.
        if (own && sqlite3_get_autocommit(cn.handle()) == 0)
            sqlite3_exec(cn.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return m_sums;
}

// The cursor is closed before the connection it reads through. The state is left alone, and a
// repeated call finds null pointers and does nothing.
void Planner::release()
{
    if (m_rs)
        m_rs->Close();
    if (m_cn)
        m_cn->Close();
    m_rs.reset();
    m_cn.reset();
}

void Planner::close()
{
    release();
    // Failed is kept as it is, which lets reopen recognise a repeated failure.
    if (m_state == State::Open)
        m_state = State::Closed;
}

// A copy that fails does not stop the reopening: its error text is returned at the end, while a
// failure to open is thrown.
QString Planner::reopen(ReopenCopy copy, const std::function<QString()>& customCopy, bool activate)
{
    // A reopen that copies no file keeps the connection to the same file.
    const bool keep = copy == ReopenCopy::None && connectionKeepable();
    // Decided before closing, since close drops the connection the decision looks at. A copy
    // therefore runs only after the planner has let go of the database.
    if (!keep)
        close();

    QString error;
    switch (copy) {
    case ReopenCopy::None:
        break;
    case ReopenCopy::ToBackup:
        error = db::copyOut(databasePath(), backupPath());
        break;
    case ReopenCopy::FromBackup:
        error = db::copyIn(backupPath(), databasePath());
        break;
    case ReopenCopy::Custom:
        if (customCopy)
            error = customCopy();
        break;
    }
    try {
        if (keep)
            reopenKeepingConnection();
        else
            open();
    } catch (const db::Error& e) {
        // If opening fails twice in a row, the second pass finds the state still Failed: m_failure
        // is updated, but m_reopenFailed is not called again.
        const bool first = m_state != State::Failed;
        m_state = State::Failed;
        m_failure = e.description();
        if (first && m_reopenFailed)
            m_reopenFailed(m_failure);
        throw;
    }
    if (activate && m_activate)
        m_activate();
    return error;
}

// The reference is not an owner and may dangle after a close or reopen; code that has to hold on
// longer should take sharedConnection.
db::Connection& Planner::connection() const { return *sharedConnection(); }

// The returned pointer keeps the object alive but not open: release closes the connection for all
// its holders.
db::ConnectionPtr Planner::sharedConnection() const
{
    if (m_state != State::Open || !m_cn)
        throw db::Error(closedText());
    return m_cn;
}

db::Recordset& Planner::guests() const { return *sharedGuests(); }

std::shared_ptr<db::Recordset> Planner::sharedGuests() const
{
    if (m_state != State::Open || !m_rs)
        throw db::Error(closedText());
    return m_rs;
}

} // namespace app
