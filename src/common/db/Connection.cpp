/*
 * Opens the program's SQLite file and runs SQL on it through statements kept prepared for reuse.
 * Open turns a DSN into a path, and OpenFile accepts the file only once it proves to hold the
 * program's tables. Queries then go through a Statement guard, which borrows a prepared statement
 * from the connection, binds values, steps, and hands it back when it ends. Failures on this path
 * are thrown as Error. checkProgramDatabase stands apart: it judges a file over a handle of its
 * own and returns the reason as text.
 */
#include "common/db/Connection.h"
#include "common/Text.h"
#include "common/db/CheckedFiles.h"
#include "common/db/Indexes.h"
#include "common/db/Registry.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>

#include <sqlite3.h>

namespace db {

QString quoteIdentifier(const QString& name)
{
    // A quote inside the name is doubled, so it cannot end the identifier early: a"b becomes
    // "a""b".
    QString inner = name;
    inner.replace('"', "\"\"");
    return '"' + inner + '"';
}

const QStringList& programTables()
{
    static const QStringList tables{"Guests", "Types", "Expenses", "Services", "Meetings", "Reminders"};
    return tables;
}

Connection::Connection() = default;

Connection::~Connection() { Close(); }

namespace {
QString notProgramDatabaseText(const QString& path)
{
    return QStringLiteral("הקובץ %1 אינו בסיס נתונים של התוכנה").arg(path);
}
} // namespace

// Takes the text and code of the connection's latest error, so it must run right after the failed
// call, before another SQLite call replaces them. With no open handle the message is `what` alone
// and the code 0.
void Connection::fail(const QString& what) const
{
    QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    throw Error(detail.isEmpty() ? what : what + ": " + common::ltrRun(detail), m_db ? sqlite3_extended_errcode(m_db) : 0);
}

// User and password are ignored. A failure to resolve the DSN throws before OpenFile is reached,
// so a connection already open stays open.
void Connection::Open(const QString& connectionString, const QString&, const QString&)
{
    QString dsn;
    for (const QString& part : connectionString.split(';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        // Splits at the first '=' only: "dsn = Vazaroz;UID=x" gives "Vazaroz", and "DSN=a=b" gives
        // "a=b". A part with no '=' or no name is skipped, and the last DSN wins.
        if (eq > 0 && part.left(eq).trimmed().compare("DSN", Qt::CaseInsensitive) == 0)
            dsn = part.mid(eq + 1).trimmed();
    }
    if (dsn.isEmpty())
        throw Error(QStringLiteral("לא צוין מקור נתונים ב-\"%1\"").arg(connectionString));
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBC.INI\\") + dsn;
    const auto dbq = RegistryStore::instance().readValue(key, "DBQ");
    if (!dbq || dbq->toString().isEmpty())
        throw Error(QStringLiteral("מקור הנתונים \"%1\" לא נמצא").arg(dsn));
    OpenFile(dbq->toString());
}

void Connection::OpenFile(const QString& path)
{
    Close();
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("קובץ בסיס הנתונים %1 לא נמצא").arg(path));
    sqlite3* handle = nullptr;
    // One thread uses a connection: no lock of its own around every call.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
        // SQLite can hand back a handle even when opening fails, and it must still be closed;
        // closing null does nothing. The message was copied first because it belongs to the
        // handle.
        sqlite3_close_v2(handle);
        throw Error(QStringLiteral("לא ניתן לפתוח את בסיס הנתונים %1: %2").arg(path, common::ltrRun(msg)), rc);
    }
    // Set before the checks below, because Execute and ScalarNumber work through m_db. From here
    // on a failure has to go through Close.
    m_db = handle;
    m_path = path;
    // A lock held by another program is waited for up to 10 seconds before a call fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 1);
    try {
        // Two programs and the grids share the file: rollback journal, never WAL.
        Execute("PRAGMA journal_mode = DELETE");
        // The names listed here must match programTables(): the count is compared with that list's
        // size, so a name added to only one of them would make every file be refused.
        const double found = ScalarNumber(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
            "('Guests','Types','Expenses','Services','Meetings','Reminders')");
        if (found != programTables().size())
            throw Error(notProgramDatabaseText(path));
        ensureIndexes(*this);
    } catch (const Error& e) {
        // SQLite reads the file's header only at the first statement, so a file that is no
        // database passes the open and fails here with SQLITE_NOTADB. The connection ends closed
        // whatever the error.
        Close();
        if (e.primaryResultCode() == SQLITE_NOTADB)
            throw Error(notProgramDatabaseText(path), e.resultCode());
        throw;
    }
}

// Can be called repeatedly. Cached statements belong to the handle, so they are finalized before
// it is closed. m_path is kept, so path() still names the last file opened.
void Connection::Close()
{
    for (Cached& c : m_cache)
        sqlite3_finalize(c.stmt);
    m_cache.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Connection::requireOpen() const
{
    if (!m_db)
        throw Error(QStringLiteral("החיבור לבסיס הנתונים סגור"));
}

sqlite3_stmt* Connection::acquire(const QString& sql)
{
    requireOpen();
    // A busy entry is passed over, so the same SQL run inside its own loop gets a second statement
    // instead of resetting the outer one. Both may then sit in the cache under the same text.
    for (Cached& c : m_cache) {
        if (!c.busy && c.sql == sql) {
            c.busy = true;
            return c.stmt;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        fail(QStringLiteral("לא ניתן לבצע את השאילתה \"%1\"").arg(common::ltrRun(sql)));
    // The cache stops growing at 64 entries and evicts none until Close. A statement prepared
    // beyond that is used once, and release, not finding it here, finalizes it.
    if (m_cache.size() < 64)
        m_cache.push_back({sql, stmt, true});
    return stmt;
}

void Connection::release(sqlite3_stmt* stmt)
{
    // The reset ends the statement's hold on the database, and clearing the bindings keeps old
    // values from reaching the next user of the same SQL.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (Cached& c : m_cache) {
        if (c.stmt == stmt) {
            c.busy = false;
            return;
        }
    }
    sqlite3_finalize(stmt);
}

Connection::Statement::Statement(Connection& cn, const QString& sql) : m_cn(cn), m_stmt(cn.acquire(sql)) {}

Connection::Statement::~Statement()
{
    // After Close the cached statements are already finalized, so a guard that outlives it must
    // not touch its pointer.
    if (m_stmt && m_cn.m_db)
        m_cn.release(m_stmt);
}

void Connection::Statement::bind(const QVariantList& params)
{
    // SQLite treats an unbound parameter as null without complaint, so a wrong number of values is
    // refused here before anything runs.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != params.size())
        throw Error(QStringLiteral("השאילתה מצפה ל-%1 ערכים וקיבלה %2").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // SQLite numbers parameters from 1, the list from 0.
        const int n = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, n, v.toBool() ? -1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::Long:
                rc = sqlite3_bind_int64(m_stmt, n, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, n, v.toDouble());
                break;
            case QMetaType::QDate: {
                const QByteArray t = v.toDate().toString("yyyy-MM-dd").toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes at once; `t` is gone by the time
                // the statement is stepped.
                rc = sqlite3_bind_text(m_stmt, n, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QTime: {
                const QByteArray t = v.toTime().toString("HH:mm").toUtf8();
                rc = sqlite3_bind_text(m_stmt, n, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, n, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            m_cn.fail(QStringLiteral("לא ניתן להעביר ערך לשאילתה"));
    }
}

bool Connection::Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Message and code are read before the reset, while they still describe this failure. The
    // reset then lets go of the statement's locks before the exception travels up.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_cn.m_db));
    const int code = sqlite3_extended_errcode(m_cn.m_db);
    sqlite3_reset(m_stmt);
    throw Error(QStringLiteral("בסיס הנתונים סירב לפעולה: ") + common::ltrRun(msg), code);
}

QVariant Connection::Statement::value(int column) const
{
    // The type is that of the stored value in the current row, not the column's declared type, so
    // one column can yield different QVariant types from row to row. Text and blobs are copied,
    // since SQLite's pointers die at the next step.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                          sqlite3_column_bytes(m_stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default:
        return QVariant();
    }
}

qint64 Connection::Statement::int64Value(int column) const { return sqlite3_column_int64(m_stmt, column); }

int Connection::Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Connection::Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant Connection::Scalar(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    st.bind(params);
    if (!st.step())
        return QVariant();
    return st.value(0);
}

double Connection::ScalarNumber(const QString& sql, const QVariantList& params)
{
    const QVariant v = Scalar(sql, params);
    return v.isNull() ? 0.0 : v.toDouble();
}

int Connection::Execute(const QString& sql, const QVariantList& params)
{
    Statement st(*this, sql);
    st.bind(params);
    while (st.step()) {
    }
    // Counts the rows of the latest INSERT, UPDATE or DELETE on this connection; other statements
    // leave the earlier count standing, so the result means something only after one of those
    // three.
    return sqlite3_changes(m_db);
}

std::vector<Row> Connection::Rows(const QString& sql, const QVariantList& params, QStringList* columns)
{
    Statement st(*this, sql);
    st.bind(params);
    std::vector<Row> rows;
    const int n = st.columnCount();
    // Names are filled in before the first step, so the caller gets them even when the query
    // returns no rows.
    if (columns) {
        columns->clear();
        for (int i = 0; i < n; ++i)
            columns->append(st.columnName(i));
    }
    while (st.step()) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(st.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList Connection::TableColumns(const QString& table)
{
    QStringList cols;
    for (const Row& r : Rows("SELECT name FROM pragma_table_info(?)", {table}))
        cols.append(r.at(0).toString());
    if (cols.isEmpty())
        throw Error(QStringLiteral("אין טבלה בשם %1").arg(common::ltrRun(table)));
    return cols;
}

qint64 Connection::LastInsertRowId() const
{
    requireOpen();
    return sqlite3_last_insert_rowid(m_db);
}

QString checkProgramDatabase(const QString& path, bool fullIntegrityCheck)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("הקובץ %1 לא נמצא").arg(path);
    // Read-write, so that a journal left by a crash is rolled back before the file is
    // judged; a read-only open would refuse such a file for ever. A file that cannot be
    // written is still checked read-only.
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        handle = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(handle);
            return QStringLiteral("לא ניתן לפתוח את הקובץ %1").arg(path);
        }
    }
    sqlite3_busy_timeout(handle, 10000);
    QString why;
    // Runs one query and reads the first column of its first row as text. False means that it
    // could not be prepared or gave no row.
    auto query = [&](const char* sql, QString* text) -> bool {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) != SQLITE_OK)
            return false;
        bool ok = sqlite3_step(st) == SQLITE_ROW;
        if (ok && text)
            *text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return ok;
    };
    // One read transaction: no other program changes the file between its fingerprint
    // and its check.
    sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    QString count;
    if (!query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
               "('Guests','Types','Expenses','Services','Meetings','Reminders')",
               &count)) {
        why = notProgramDatabaseText(path);
    } else if (count.toInt() != programTables().size()) {
        // The count arrives as text: "6" passes, while "5" means that one of the tables is
        // missing.
        why = notProgramDatabaseText(path);
    } else if (fullIntegrityCheck) {
        why = checkWhole(handle, path, QStringLiteral("בסיס הנתונים %1 פגום").arg(path));
    } else {
        QString result;
        if (!query("PRAGMA quick_check(1)", &result) || result != "ok")
            why = QStringLiteral("בסיס הנתונים %1 פגום").arg(path);
    }
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(handle);
    return why;
}

} // namespace db
