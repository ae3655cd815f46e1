#pragma once
#include "common/Error.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Reads one table of an Access (.mdb) file, or of an SQLite database of this program that
// carries the .mdb name, whole and once. Values come in the one text form of
// common/ValueText.h. The Access file is read by libmdb in a child process with memory and
// time limits, so a file that makes libmdb run wild costs a "damaged file" and nothing more.
namespace msaccess {

// A cell: its text form; a null cell is a null QString (an empty text an empty one);
// std::nullopt for a value with no text form (OLE object, binary data).
using Value = std::optional<QString>;

struct Table {
    QString name;        // as the file spells it
    QStringList columns; // as the file spells them
    std::vector<std::vector<Value>> rows;

    // The column of that name without regard to case, or -1.
    int column(const QString& name) const;
};

class Error : public common::Error {
public:
    enum class Kind {
        Missing,   // no such file, or no file named at all
        Unreadable,
        Empty,     // zero length
        WrongKind, // neither an Access file nor a database of ours
        Damaged,   // the file's contents cannot be read (also a reader that died or ran out of time)
        NoReader,  // the reading program could not be started
        NoTable,   // the file has no table of that name
    };
    Error(Kind kind, const QString& description) : common::Error(description), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// What the child may spend. The defaults are far above what a guest list needs.
struct Limits {
    qint64 memoryBytes = 512LL * 1024 * 1024;
    int cpuSeconds = 5;
    int wallMilliseconds = 8000;
    qint64 maxOutputBytes = 64LL * 1024 * 1024; // all rows as text, over the pipe
};

// Throws msaccess::Error.
Table readTable(const QString& path, const QString& tableName, const Limits& limits = {});

// The index of the name equal to wanted without regard to case (an exact match first), or -1.
int findName(const QStringList& names, const QString& wanted);

// The reading program: $VAZAROZ_MDB_READER, else beside this program, else the build's one.
QString readerProgram();

} // namespace msaccess
