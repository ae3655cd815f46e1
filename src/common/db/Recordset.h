#pragma once
#include "common/db/Connection.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace db {

enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };

// A cursor over a query, with the positioning and editing the screens use.
//
// A keyset cursor (or any cursor that may write) needs a source of the form
// "SELECT * FROM <table> [WHERE ...] [ORDER BY ...]": it reads the row keys at open and
// each row fresh when it is positioned on, so it sees other connections' changes to
// those rows. A read-only static or forward-only cursor reads all rows at open.
// No cursor keeps an SQLite statement open between calls, so a cursor held for a
// screen's life never locks another connection out.
//
// Positions: BOF before the first row, EOF after the last. After Open the cursor stands
// on the first row, or at EOF when there is none. After Delete the deleted row stays
// current (its fields read as null) until the next move. Every call on a closed cursor,
// or on one whose connection was closed, throws Error.
class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // The properties set before a plain Open().
    CursorType cursorType = adOpenForwardOnly;
    LockType lockType = adLockReadOnly;
    QString source;
    QVariantList sourceParams;
    ConnectionPtr activeConnection;

    void Open();
    void Open(const QString& sql, ConnectionPtr cn, CursorType cursor = adOpenForwardOnly,
              LockType lock = adLockReadOnly, const QVariantList& params = {});
    void Close();
    bool isOpen() const { return m_open; }

    bool BOF() const;
    bool EOF_() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    long RecordCount() const;
    // 1-based position of the current row among the visible rows; 0 at BOF/EOF.
    long AbsolutePosition() const;
    void setAbsolutePosition(long position);
    // The current row's key, to come back to it later; 0 when there is no current row.
    qint64 Bookmark() const;
    bool setBookmark(qint64 bookmark);

    // Forward search from the current row (the current row included unless skipCurrent)
    // for the first row whose column equals the value; stands at EOF when none does.
    // The value is compared as a value, never as a pattern.
    bool Find(const QString& column, const QVariant& value, bool skipCurrent = false);

    // Filters: the visible rows become those whose column holds the text (as plain
    // characters) or equals the value; the cursor moves to the first of them.
    void FilterContains(const QString& column, const QString& text);
    void FilterEquals(const QString& column, const QVariant& value);
    void ClearFilter();

    // Fields of the current row, by name without regard to case.
    QVariant field(const QString& name) const;
    QString text(const QString& name) const { return field(name).toString(); }
    double number(const QString& name) const; // null counts as 0
    bool flag(const QString& name) const { return number(name) != 0; }
    bool hasField(const QString& name) const;
    int FieldCount() const;
    QString FieldName(int index) const;
    QVariant fieldAt(int index) const;

    // Editing: set fields, then Update. A failed Update throws and leaves nothing pending.
    void setField(const QString& name, const QVariant& value);
    void AddNew();
    void Update();
    void CancelUpdate();
    bool editPending() const { return m_adding || !m_edits.empty(); }
    void Delete();
    void Requery();

private:
    enum class Mode { Keyset, Snapshot };
    void requireOpen() const;
    void requireRow() const;
    void requireWritable() const;
    void loadRow() const;
    void invalidateRow() { m_rowLoaded = false; }
    void flushBeforeMove();
    int columnIndex(const QString& name) const; // -1 when unknown
    std::vector<qint64> matchingKeys(const QString& where, const QVariantList& params) const;
    void applyFilter();
    void readKeys();
    // The keys of a keyset, or the rows of a snapshot.
    void readRows();
    void viewChanged() { m_positionsValid = false; }
    long positionOf(qint64 key) const; // -1 when the key is not visible

    bool m_open = false;
    Mode m_mode = Mode::Snapshot;
    QString m_table;
    QString m_tail; // WHERE/ORDER BY part of a keyset source
    QStringList m_columns;
    QHash<QString, int> m_columnIndex; // lower-case name -> index

    std::vector<qint64> m_keys;   // keyset: all row keys in order; snapshot: 0..n-1
    std::vector<Row> m_rows;      // snapshot: all rows
    std::vector<qint64> m_view;   // visible rows: row keys (keyset) or indexes into m_rows
    long m_pos = 0;               // index into m_view; -1 = BOF, size = EOF
    mutable std::unordered_map<qint64, long> m_positions; // key -> index into m_view
    mutable bool m_positionsValid = false;
    // Statement texts of a keyset cursor, built once per open.
    mutable QString m_rowSql;
    QString m_keysSql;
    QHash<int, QString> m_findSql; // by column * 2, + 1 for "IS NULL"
    QHash<int, bool> m_uniqueColumn; // by column: no two rows hold one value in it
    bool m_currentDeleted = false;

    struct Filter {
        enum Kind { None, Contains, Equals } kind = None;
        QString column;
        QVariant value;
    } m_filter;

    mutable bool m_rowLoaded = false;
    mutable Row m_row;
    mutable bool m_rowMissing = false;

    bool m_adding = false;
    std::map<int, QVariant> m_edits;
};

} // namespace db
