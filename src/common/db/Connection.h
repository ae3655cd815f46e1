#pragma once
#include "common/db/Error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Quotes an identifier for SQL: Index -> "Index", Cell Phone -> "Cell Phone".
QString quoteIdentifier(const QString& name);

// One row of a query, in the query's column order.
using Row = QVariantList;

// A connection to the database. "DSN=Vazaroz" is looked up in the registry store, which
// names the database file. Every value reaches SQL as a bound parameter: a QString binds
// as text, a bool as -1 or 0, a QDate as YYYY-MM-DD, a QTime as HH:MM, an invalid
// QVariant as null. Results come back as qlonglong, double, QString or a null QVariant.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a connection string "DSN=<name>". Throws Error.
    void Open(const QString& connectionString, const QString& user = {}, const QString& password = {});
    // Opens a database file directly; it must exist and hold the program's tables.
    void OpenFile(const QString& path);
    void Close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // A one-value query: the first column of the first row, or a null QVariant.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    // The same with a null (or no row) counted as 0.
    double ScalarNumber(const QString& sql, const QVariantList& params = {});
    // Runs a statement that returns no rows; returns the number of rows changed.
    int Execute(const QString& sql, const QVariantList& params = {});
    // Reads all rows of a query at once.
    std::vector<Row> Rows(const QString& sql, const QVariantList& params = {}, QStringList* columns = nullptr);

    // The columns of a table, as the table declares them.
    QStringList TableColumns(const QString& table);
    qint64 LastInsertRowId() const;

    sqlite3* handle() const { return m_db; }
    void requireOpen() const;

    // A prepared statement that is reset and cleared when the guard ends, so it never
    // holds a lock between calls.
    class Statement {
    public:
        Statement(Connection& cn, const QString& sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        void bind(const QVariantList& params);
        bool step(); // true while a row is available; throws on error
        QVariant value(int column) const;
        qint64 int64Value(int column) const;
        int columnCount() const;
        QString columnName(int column) const;

    private:
        Connection& m_cn;
        sqlite3_stmt* m_stmt = nullptr;
    };

private:
    friend class Statement;
    sqlite3_stmt* acquire(const QString& sql);
    void release(sqlite3_stmt* stmt);
    [[noreturn]] void fail(const QString& what) const;

    sqlite3* m_db = nullptr;
    QString m_path;
    struct Cached {
        QString sql;
        sqlite3_stmt* stmt;
        bool busy;
    };
    std::vector<Cached> m_cache;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// The names of the program's six tables.
const QStringList& programTables();

// Opens a file as a database of the program's: it must be an SQLite file that holds the six
// tables. Returns an empty text when it is, else why not.
QString checkProgramDatabase(const QString& path, bool fullIntegrityCheck);

} // namespace db
