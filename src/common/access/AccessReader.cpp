/*
 * Reads one table from a file whose first bytes, not its name, decide the way. readTable asks
 * kindOf, then either readSqlite queries the database in this process or readJet sends a request
 * to a child process and decodes the answer from its output. Both ways keep to the time and output
 * limits in Limits; the memory and CPU limits go to the child. A table is returned whole or an
 * exception is thrown, never a part of one.
 */
#include "common/access/AccessReader.h"

#include "common/access/Protocol.h"
#include "common/Text.h"
#include "common/ValueText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

namespace msaccess {

namespace {

QString damagedText() { return QStringLiteral("קובץ ה-Access פגום ואין אפשרות לקרוא ממנו"); }

Error damaged() { return Error(Error::Kind::Damaged, damagedText()); }

Error noTable()
{
    return Error(Error::Kind::NoTable, QStringLiteral("שם הטבלה שנרשם לא מתאים לשם הטבלה בקובץ"));
}

enum class FileKind { Jet, SQLite };

// What the file says it is, from its first bytes; throws for anything we cannot read.
FileKind kindOf(const QString& path)
{
    if (path.trimmed().isEmpty())
        throw Error(Error::Kind::Missing, QStringLiteral("לא נבחר קובץ"));
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(Error::Kind::Missing, QStringLiteral("הקובץ %1 לא נמצא").arg(path));
    // A folder, a pipe or a device: a pipe would keep the open waiting for ever.
    if (!info.isFile())
        throw Error(Error::Kind::WrongKind, QStringLiteral("הקובץ %1 אינו קובץ Access").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(Error::Kind::Unreadable, QStringLiteral("אין אפשרות לפתוח את הקובץ %1").arg(path));
    // Tested ahead of the signatures, so an empty file gets its own message and not the one for a
    // wrong kind.
    if (file.size() == 0)
        throw Error(Error::Kind::Empty, QStringLiteral("הקובץ %1 ריק ואין בו טבלאות").arg(path));
    // 32 bytes cover both signatures and the byte at 0x14; a shorter file gives a shorter head,
    // hence the size test below.
    const QByteArray head = file.read(32);
    // The explicit 16 takes in the closing zero byte, which is part of the signature.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileKind::SQLite;
    const QByteArray signature = head.mid(4, 15);
    if (head.size() >= 0x15 && (signature == "Standard Jet DB" || signature == "Standard ACE DB")) {
        // A Jet file is whole pages; a cut one would be read in part without a word.
        const qint64 page = head[0x14] == 0 ? 2048 : 4096;
        if (file.size() % page != 0)
            throw damaged();
        return FileKind::Jet;
    }
    throw Error(Error::Kind::WrongKind, QStringLiteral("הקובץ %1 אינו קובץ Access").arg(path));
}

// A database of this program under the .mdb name: read-only, through SQLite.
Table readSqlite(const QString& path, const QString& tableName, const Limits& limits)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        throw damaged();
    }
    // Declared ahead of every statement, so it is destroyed after their Finalizers: sqlite3_close
    // refuses while a statement is open.
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    // A damaged file must cost neither unbounded memory nor time.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(protocol::kMaxFrame));
    QDeadlineTimer deadline(limits.wallMilliseconds);
    // Called about every 1000 steps of SQLite's virtual machine. A non-zero answer interrupts the
    // query, so sqlite3_step ends with something other than SQLITE_DONE and the file is reported
    // as damaged.
    sqlite3_progress_handler(
        db, 1000, [](void* d) { return static_cast<QDeadlineTimer*>(d)->hasExpired() ? 1 : 0; }, &deadline);

    // The caller owns the statement returned and puts it in a Finalizer at once, so a later throw
    // still releases it.
    auto prepare = [db](const QByteArray& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            throw damaged();
        }
        return st;
    };
    struct Finalizer {
        sqlite3_stmt* st;
        ~Finalizer() { sqlite3_finalize(st); }
    };

    QStringList names;
    {
        sqlite3_stmt* st = prepare("SELECT name FROM sqlite_master WHERE type = ?1");
        Finalizer f{st};
        sqlite3_bind_text(st, 1, "table", -1, SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        // The loop also ends on an interrupt or a corrupt page; only SQLITE_DONE means that all
        // the names were seen.
        if (rc != SQLITE_DONE)
            throw damaged();
    }
    const int found = findName(names, tableName);
    if (found < 0)
        throw noTable();

    Table table;
    // The file's own spelling goes into the query and the result, whatever case the caller used.
    table.name = names[found];
    // The name may hold any character, so quotes are doubled inside the quoted identifier: a"b
    // becomes "a""b".
    QString quoted = table.name;
    quoted.replace('"', QStringLiteral("\"\""));
    sqlite3_stmt* st = prepare("SELECT * FROM \"" + quoted.toUtf8() + '"');
    Finalizer f{st};
    const int count = sqlite3_column_count(st);
    for (int c = 0; c < count; ++c)
        table.columns.append(QString::fromUtf8(sqlite3_column_name(st, c)));
    // Runs over all rows together, so many small rows meet the limit as surely as one huge cell.
    qint64 bytes = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(count);
        for (int c = 0; c < count; ++c) {
            // The fixed 16 makes nulls and empty texts count as well: a row of three nulls costs
            // 48.
            bytes += 16 + sqlite3_column_bytes(st, c);
            if (bytes > limits.maxOutputBytes)
                throw damaged();
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                row.emplace_back(QString());
                break;
            case SQLITE_INTEGER:
                row.emplace_back(common::numberText(double(sqlite3_column_int64(st, c))));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(common::numberText(sqlite3_column_double(st, c)));
                break;
            case SQLITE_TEXT:
                // The length is passed along, so a zero byte inside the text does not end it.
                row.emplace_back(common::fromUtf8Text(
                    QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c))));
                break;
            default:
                // What remains is a blob, which has no text form.
                row.emplace_back(std::nullopt);
            }
        }
        table.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw damaged();
    return table;
}

Table readJet(const QString& path, const QString& tableName, const Limits& limits)
{
    const QString program = readerProgram();
    // Made up front because both an empty path and a failed start throw it.
    const Error noReader(Error::Kind::NoReader,
                         QStringLiteral("אין אפשרות להפעיל את קורא קובצי ה-Access (%1)").arg(program));
    if (program.isEmpty())
        throw noReader;
    QProcess child;
    child.setProgram(program);
    child.setArguments({});
    child.setStandardErrorFile(QProcess::nullDevice()); // libmdb's warnings; unbounded otherwise
    child.start(QIODevice::ReadWrite);
    if (!child.waitForStarted(10000))
        throw noReader;
    // The clock starts once the child runs; starting has its own ten seconds.
    const QDeadlineTimer deadline(limits.wallMilliseconds);

    // The absolute path does not depend on the child's working directory. At least one CPU second
    // is asked for, so a limit of 0 goes out as 1.
    protocol::Request request{QFileInfo(path).absoluteFilePath(), tableName, quint64(limits.memoryBytes),
                              quint32(qMax(1, limits.cpuSeconds))};
    child.write(protocol::encodeRequest(request));
    // Gives the child the end of its input once the buffered request has been written.
    child.closeWriteChannel();

    QByteArray answer;
    // Stops the child and waits up to a second for its end before the error is thrown, for the
    // exits where it is still running.
    auto give = [&](const Error& e) -> Error {
        child.kill();
        child.waitForFinished(1000);
        return e;
    };
    while (true) {
        answer += child.readAllStandardOutput();
        // Tested on every round, so a child that writes without end is stopped soon after passing
        // the limit.
        if (answer.size() > limits.maxOutputBytes)
            throw give(damaged());
        if (child.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired())
            throw give(damaged());
        // Wakes early on output, and at least once a second to look at the state and deadline
        // again; with 300 ms left it waits no longer than that.
        child.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
    // Output may arrive between the last read and the moment the child is seen to have ended;
    // without this read the tail would be lost.
    answer += child.readAllStandardOutput();
    if (answer.size() > limits.maxOutputBytes)
        throw damaged();
    // Tested before decoding, so whatever a crashed or killed child had already written is not
    // taken for a table.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw damaged();
    return protocol::decodeAnswer(answer);
}

} // namespace

QString readerProgram()
{
    // Taken without a test: a wrong path shows up in readJet as a failed start, with the path in
    // the message.
    const QString fromEnv = qEnvironmentVariable("VAZAROZ_MDB_READER");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // applicationDirPath needs the application object.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vazaroz-mdb-reader"));
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef VZ_MDB_READER_BUILD_PATH
    if (QFileInfo(QStringLiteral(VZ_MDB_READER_BUILD_PATH)).isExecutable())
        return QStringLiteral(VZ_MDB_READER_BUILD_PATH);
#endif
    // readJet turns the empty path into NoReader.
    return {};
}

Table readTable(const QString& path, const QString& tableName, const Limits& limits)
{
    // With no default here, a compiler can warn when a new FileKind is left out.
    switch (kindOf(path)) {
    case FileKind::SQLite:
        return readSqlite(path, tableName, limits);
    case FileKind::Jet:
        return readJet(path, tableName, limits);
    }
    throw damaged();
}

} // namespace msaccess
