/*
 * Walks the rows of a query one at a time, with edits, filters and searches, in one of two modes
 * that Open chooses. A keyset holds the rowids of a single table and reads a row from the database
 * when it is needed; a snapshot holds the rows themselves and refuses writes. m_keys keeps the
 * rows in query order, m_view the part the filter lets through, and m_pos is an index into m_view:
 * -1 is before the first row, the view's size is past the last. Field writes gather in m_edits
 * until Update, which the moves call first.
 */
#include "common/db/Recordset.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace db {
namespace {

// "SELECT * FROM <table> rest": the shape a keyset cursor needs.
bool splitSingleTable(const QString& sql, QString* table, QString* tail)
{
    // The name may be quoted, bracketed or bare, and the rest is kept as written. SELECT * FROM
    // [Guests] ORDER BY "Name" gives the table Guests and the tail ORDER BY "Name", which readKeys
    // puts behind its own SELECT rowid. Without a match both outputs stay untouched.
    static const QRegularExpression re(
        R"(^\s*select\s+\*\s+from\s+("(?:[^"]|"")+"|\[[^\]]+\]|[A-Za-z_][A-Za-z0-9_]*)(.*)$)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return false;
    QString t = m.captured(1);
    if (t.startsWith('"'))
        t = t.mid(1, t.size() - 2).replace("\"\"", "\"");
    else if (t.startsWith('['))
        t = t.mid(1, t.size() - 2);
    *table = t;
    *tail = m.captured(2);
    return true;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// True counts as -1, not as the 1 that QVariant's own conversion gives, so in valuesEqual a true
// matches a stored -1.
double asNumber(const QVariant& v) { return v.typeId() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble(); }

// Equality as the database compares a column with a bound value.
bool valuesEqual(const QVariant& a, const QVariant& b)
{
    // Null equals null and nothing else, in line with the IS NULL that a keyset uses for a null
    // value.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // One numeric side is enough to compare as numbers: 12 equals the text " 12 ". Text that is no
    // number equals no number, not even 0. Two texts compare exactly, so "1" and "1.0" differ.
    if (isNumber(a) || isNumber(b)) {
        bool okA = true, okB = true;
        const double x = isNumber(a) ? asNumber(a) : a.toString().trimmed().toDouble(&okA);
        const double y = isNumber(b) ? asNumber(b) : b.toString().trimmed().toDouble(&okB);
        if (!okA || !okB)
            return false;
        return x == y;
    }
    return a.toString() == b.toString();
}

} // namespace

// The arguments stay in the fields after Close, so a plain Open() can run the same query again.
void Recordset::Open(const QString& sql, ConnectionPtr cn, CursorType cursor, LockType lock, const QVariantList& params)
{
    source = sql;
    activeConnection = std::move(cn);
    cursorType = cursor;
    lockType = lock;
    sourceParams = params;
    Open();
}

void Recordset::Open()
{
    if (m_open)
        throw Error(QStringLiteral("אוסף הרשומות כבר פתוח"));
    if (!activeConnection)
        throw Error(QStringLiteral("לאוסף הרשומות אין חיבור לבסיס הנתונים"));
    activeConnection->requireOpen();
    // The lock alone can force a keyset: any lock but read-only needs rowids to write through,
    // whatever cursor was asked for. A snapshot takes a query of any shape, a keyset just the
    // single-table one.
    const bool wantsKeyset = cursorType == adOpenKeyset || cursorType == adOpenDynamic || lockType != adLockReadOnly;
    QString table, tail;
    const bool single = splitSingleTable(source, &table, &tail);
    if (wantsKeyset && !single)
        throw Error(QStringLiteral("אוסף רשומות שכותב צריך שאילתה מהצורה \"SELECT * FROM table\": %1").arg(source));
    m_mode = wantsKeyset ? Mode::Keyset : Mode::Snapshot;
    m_table = table;
    m_tail = tail;
    m_filter = {};
    m_adding = false;
    m_edits.clear();
    m_currentDeleted = false;
    m_rows.clear();
    m_keys.clear();
    m_rowSql.clear();
    m_keysSql.clear();
    m_findSql.clear();
    m_uniqueColumn.clear();
    // readKeys fetches rowids alone, so a keyset takes its column names from the table. A snapshot
    // gets them from its query inside readRows, which is why the name index below is built after
    // that call.
    if (m_mode == Mode::Keyset)
        m_columns = activeConnection->TableColumns(m_table);
    readRows();
    m_columnIndex.clear();
    // Names are looked up in lower case. When a query returns the same name twice, the first
    // column keeps it and the second can be reached by index alone.
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns[i].toLower();
        if (!m_columnIndex.contains(key))
            m_columnIndex.insert(key, i);
    }
    m_view = m_keys;
    viewChanged();
    m_pos = 0;
    // Set last, so that an error while reading the rows leaves the recordset closed.
    m_open = true;
    invalidateRow();
}

// Fixes which rows belong to the set and their order until the next Requery; the fields are read
// later, row by row. The source's parameters bind here because their markers stand in the tail.
void Recordset::readKeys()
{
    m_keys.clear();
    if (m_keysSql.isEmpty())
        m_keysSql = "SELECT rowid FROM " + quoteIdentifier(m_table) + m_tail;
    Connection::Statement st(*activeConnection, m_keysSql);
    st.bind(sourceParams);
    while (st.step())
        m_keys.push_back(st.int64Value(0));
}

// A pending edit is dropped here, not saved as it is by a move.
void Recordset::Close()
{
    m_open = false;
    m_rows.clear();
    m_keys.clear();
    m_view.clear();
    viewChanged();
    m_edits.clear();
    m_adding = false;
    invalidateRow();
}

// Finds a key's place in the current view, or -1 when the filter or the query leaves it out. The
// map is built at the first call after the view changed, so a run of searches pays for it once.
long Recordset::positionOf(qint64 key) const
{
    if (!m_positionsValid) {
        m_positions.clear();
        m_positions.reserve(m_view.size());
        for (size_t i = 0; i < m_view.size(); ++i)
            m_positions.emplace(m_view[i], long(i));
        m_positionsValid = true;
    }
    const auto it = m_positions.find(key);
    return it == m_positions.end() ? -1 : it->second;
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw Error(QStringLiteral("אוסף הרשומות סגור"));
    if (!activeConnection || !activeConnection->isOpen())
        throw Error(QStringLiteral("החיבור של אוסף הרשומות סגור"));
}

// A row being added passes without a look at the position, since it has no place in the view yet.
void Recordset::requireRow() const
{
    requireOpen();
    if (m_adding)
        return;
    if (m_pos < 0 || m_pos >= long(m_view.size()) || m_currentDeleted)
        throw Error(QStringLiteral("אין רשומה נוכחית: תחילת האוסף או סופו, או שהרשומה נמחקה"));
}

void Recordset::requireWritable() const
{
    requireOpen();
    if (m_mode != Mode::Keyset || lockType == adLockReadOnly)
        throw Error(QStringLiteral("אוסף הרשומות לקריאה בלבד"));
}

// Right after a delete both BOF and EOF_ are false, even if no row is left, until a move settles
// the position. In an empty view with no such delete both are true.
bool Recordset::BOF() const
{
    requireOpen();
    return !m_currentDeleted && (m_view.empty() || m_pos < 0);
}

bool Recordset::EOF_() const
{
    requireOpen();
    return !m_currentDeleted && (m_view.empty() || m_pos >= long(m_view.size()));
}

// If Update throws, the calling move stops before it changes the position, and the refused edit is
// already gone.
void Recordset::flushBeforeMove()
{
    requireOpen();
    if (editPending())
        Update(); // a move saves a pending edit, as the cursor this stands in for does
    m_currentDeleted = false;
    invalidateRow();
}

void Recordset::MoveFirst()
{
    flushBeforeMove();
    m_pos = 0;
}

void Recordset::MoveLast()
{
    flushBeforeMove();
    m_pos = m_view.empty() ? 0 : long(m_view.size()) - 1;
}

void Recordset::MoveNext()
{
    // Taken before flushBeforeMove, which clears the flag. With rows A, B, C and B deleted at
    // position 1, C has slid to 1: MoveNext stays there, while MovePrevious goes to 0, which is A.
    const bool wasDeleted = m_currentDeleted;
    requireOpen();
    if (!wasDeleted && m_pos >= long(m_view.size()))
        throw Error(QStringLiteral("אין רשומה נוכחית: תחילת האוסף או סופו"));
    flushBeforeMove();
    if (!wasDeleted)
        ++m_pos; // after a delete the next row already stands at the position
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (!m_currentDeleted && m_pos < 0)
        throw Error(QStringLiteral("אין רשומה נוכחית: תחילת האוסף או סופו"));
    flushBeforeMove();
    // From past the end this lands on the last row; from the first row it lands on -1, where BOF
    // turns true and another call throws.
    m_pos = std::max<long>(-1, m_pos - 1);
}

long Recordset::RecordCount() const
{
    requireOpen();
    return long(m_view.size());
}

long Recordset::AbsolutePosition() const
{
    requireOpen();
    if (m_currentDeleted || m_pos < 0 || m_pos >= long(m_view.size()))
        return 0;
    return m_pos + 1;
}

void Recordset::setAbsolutePosition(long position)
{
    // Saving comes before the range check, so a row just added already counts as a valid position.
    flushBeforeMove();
    if (position < 1 || position > long(m_view.size()))
        throw Error(QStringLiteral("המיקום %1 מחוץ לאוסף הרשומות").arg(position));
    m_pos = position - 1;
}

qint64 Recordset::Bookmark() const
{
    requireOpen();
    if (m_currentDeleted || m_pos < 0 || m_pos >= long(m_view.size()))
        return 0;
    // One more than the key, because a snapshot's first key is 0 and 0 here means no current row.
    // The bookmark follows the row, not its position, so it still finds the row after a filter
    // change that keeps it.
    return m_view[m_pos] + 1;
}

bool Recordset::setBookmark(qint64 bookmark)
{
    // A pending edit is saved even when the bookmark is then not found; in that case the position
    // stays where it was.
    flushBeforeMove();
    const long at = positionOf(bookmark - 1);
    if (at < 0)
        return false;
    m_pos = at;
    return true;
}

int Recordset::columnIndex(const QString& name) const { return m_columnIndex.value(name.toLower(), -1); }

bool Recordset::hasField(const QString& name) const { return columnIndex(name) >= 0; }

int Recordset::FieldCount() const { return int(m_columns.size()); }

QString Recordset::FieldName(int index) const { return m_columns.value(index); }

// Fills m_row once for the current position; whatever moves or writes has to call invalidateRow,
// or the fields of the earlier row would still be returned.
void Recordset::loadRow() const
{
    if (m_rowLoaded)
        return;
    m_rowLoaded = true;
    m_rowMissing = false;
    if (m_mode == Mode::Snapshot) {
        m_row = m_rows[size_t(m_view[m_pos])];
        return;
    }
    // Read the row fresh: another connection may have changed it since the last look.
    if (m_rowSql.isEmpty())
        m_rowSql = "SELECT * FROM " + quoteIdentifier(m_table) + " WHERE rowid = ?";
    Connection::Statement st(*activeConnection, m_rowSql);
    st.bind({m_view[m_pos]});
    m_row.clear();
    if (st.step()) {
        for (int i = 0; i < st.columnCount(); ++i)
            m_row.append(st.value(i));
    } else {
        m_rowMissing = true; // deleted elsewhere: its fields read as null
        for (int i = 0; i < m_columns.size(); ++i)
            m_row.append(QVariant());
    }
}

QVariant Recordset::fieldAt(int index) const
{
    requireOpen();
    if (index < 0 || index >= m_columns.size())
        throw Error(QStringLiteral("השדה %1 לא נמצא באוסף").arg(index));
    // Pending values win over stored ones, so a caller reads back what it has just set. The tests
    // for a new and for a deleted row come before requireRow, because a deleted row is to read as
    // null here and requireRow would throw.
    if (const auto it = m_edits.find(index); it != m_edits.end())
        return it->second;
    if (m_adding)
        return QVariant();
    if (m_currentDeleted)
        return QVariant();
    requireRow();
    loadRow();
    return m_row.value(index);
}

QVariant Recordset::field(const QString& name) const
{
    requireOpen();
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("השדה %1 לא נמצא באוסף").arg(name));
    return fieldAt(i);
}

// Null and text that is no number both give 0; text is trimmed first, so " 12 " gives 12.
double Recordset::number(const QString& name) const
{
    const QVariant v = field(name);
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

void Recordset::setField(const QString& name, const QVariant& value)
{
    requireWritable();
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("השדה %1 לא נמצא באוסף").arg(name));
    if (!m_adding)
        requireRow();
    m_edits[i] = value;
}

// The position is left alone, so CancelUpdate brings back the row that was current. If saving an
// earlier edit throws, no new row is begun.
void Recordset::AddNew()
{
    requireWritable();
    if (editPending())
        Update();
    m_currentDeleted = false;
    m_adding = true;
    m_edits.clear();
    invalidateRow();
}

void Recordset::CancelUpdate()
{
    m_adding = false;
    m_edits.clear();
    invalidateRow();
}

void Recordset::Update()
{
    requireWritable();
    if (!editPending())
        return;
    // Whatever happens below, nothing stays pending: a refused write is dropped.
    const bool adding = m_adding;
    std::map<int, QVariant> edits;
    edits.swap(m_edits);
    m_adding = false;
    invalidateRow();
    QVariantList values;
    if (adding) {
        QStringList cols, marks;
        for (const auto& [i, v] : edits) {
            cols << quoteIdentifier(m_columns[i]);
            marks << "?";
            values << v;
        }
        // A new row with no field set needs its own form, since SQLite does not accept empty
        // column and value lists.
        const QString sql = cols.isEmpty()
                                ? "INSERT INTO " + quoteIdentifier(m_table) + " DEFAULT VALUES"
                                : "INSERT INTO " + quoteIdentifier(m_table) + " (" + cols.join(", ") + ") VALUES ("
                                      + marks.join(", ") + ")";
        activeConnection->Execute(sql, values);
        const qint64 id = activeConnection->LastInsertRowId();
        // The new row goes to the end of both lists and becomes current, whether or not it fits
        // the filter or the query's order. The next filter call tests it; its sorted place comes
        // with Requery.
        m_keys.push_back(id);
        m_view.push_back(id);
        m_pos = long(m_view.size()) - 1;
        if (m_positionsValid)
            m_positions[id] = m_pos;
        m_currentDeleted = false;
        return;
    }
    if (m_pos < 0 || m_pos >= long(m_view.size()) || m_currentDeleted)
        throw Error(QStringLiteral("אין רשומה נוכחית: תחילת האוסף או סופו, או שהרשומה נמחקה"));
    QStringList sets;
    for (const auto& [i, v] : edits) {
        sets << quoteIdentifier(m_columns[i]) + " = ?";
        values << v;
    }
    values << m_view[m_pos];
    const int changed = activeConnection->Execute(
        "UPDATE " + quoteIdentifier(m_table) + " SET " + sets.join(", ") + " WHERE rowid = ?", values);
    // SQLite counts a matched row as changed even when the values are the same, so 0 means that
    // the rowid is no longer in the table.
    if (changed == 0)
        throw Error(QStringLiteral("הרשומה נמחקה על ידי משתמש אחר"));
}

void Recordset::Delete()
{
    requireWritable();
    // Deleting a row that is still being added just discards it; the database is not touched.
    if (m_adding) {
        CancelUpdate();
        return;
    }
    requireRow();
    m_edits.clear();
    const qint64 id = m_view[m_pos];
    activeConnection->Execute("DELETE FROM " + quoteIdentifier(m_table) + " WHERE rowid = ?", {id});
    // The key has to leave m_keys as well, or the next filter change would bring the deleted row
    // back into the view. m_pos stays, so the following row now stands at it.
    m_keys.erase(std::remove(m_keys.begin(), m_keys.end(), id), m_keys.end());
    m_view.erase(m_view.begin() + m_pos);
    viewChanged();
    m_currentDeleted = true;
    invalidateRow();
}

// Drops a pending edit, keeps the filter and goes back to the first row.
void Recordset::Requery()
{
    requireOpen();
    CancelUpdate();
    readRows();
    applyFilter();
}

void Recordset::readRows()
{
    if (m_mode == Mode::Keyset) {
        readKeys();
        return;
    }
    // A snapshot holds its rows; its keys are their positions.
    m_rows = activeConnection->Rows(source, sourceParams, &m_columns);
    m_keys.resize(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_keys[i] = qint64(i);
}

// Searches the whole table without the source's tail, so the result may hold rows outside this
// recordset, in any order. Callers must match it against their own keys.
std::vector<qint64> Recordset::matchingKeys(const QString& where, const QVariantList& params) const
{
    std::vector<qint64> out;
    Connection::Statement st(*activeConnection, "SELECT rowid FROM " + quoteIdentifier(m_table) + " WHERE " + where);
    st.bind(params);
    while (st.step())
        out.push_back(st.int64Value(0));
    return out;
}

void Recordset::applyFilter()
{
    m_currentDeleted = false;
    invalidateRow();
    viewChanged();
    m_pos = 0;
    // Each filter starts from m_keys, so a new one replaces the earlier one and does not narrow
    // it.
    if (m_filter.kind == Filter::None) {
        m_view = m_keys;
        return;
    }
    const int col = columnIndex(m_filter.column);
    if (col < 0)
        throw Error(QStringLiteral("השדה %1 לא נמצא באוסף").arg(m_filter.column));
    m_view.clear();
    if (m_mode == Mode::Keyset) {
        const QString c = quoteIdentifier(m_columns[col]);
        const std::vector<qint64> hits = m_filter.kind == Filter::Contains
                                             ? matchingKeys("instr(" + c + ", ?) > 0", {m_filter.value.toString()})
                                             : m_filter.value.isNull() ? matchingKeys(c + " IS NULL", {})
                                                                       : matchingKeys(c + " = ?", {m_filter.value});
        // Walking m_keys keeps the query's order and drops foreign rows: keys 7, 3, 9 with hits 3,
        // 7, 12 give the view 7, 3.
        const std::unordered_set<qint64> set(hits.begin(), hits.end());
        for (qint64 k : m_keys) {
            if (set.count(k))
                m_view.push_back(k);
        }
        return;
    }
    for (qint64 k : m_keys) {
        const QVariant& v = m_rows[size_t(k)].at(col);
        const bool hit = m_filter.kind == Filter::Contains
                             ? (!v.isNull() && v.toString().contains(m_filter.value.toString(), Qt::CaseSensitive))
                             : valuesEqual(v, m_filter.value);
        if (hit)
            m_view.push_back(k);
    }
}

void Recordset::FilterContains(const QString& column, const QString& text)
{
    requireOpen();
    // Unlike a move, setting or clearing a filter throws a pending edit away.
    CancelUpdate();
    m_filter = {Filter::Contains, column, text};
    applyFilter();
}

void Recordset::FilterEquals(const QString& column, const QVariant& value)
{
    requireOpen();
    CancelUpdate();
    m_filter = {Filter::Equals, column, value};
    applyFilter();
}

void Recordset::ClearFilter()
{
    requireOpen();
    CancelUpdate();
    m_filter = {};
    applyFilter();
}

// Searches forward from the current row without wrapping round. A miss leaves the position past
// the end, so EOF_ is true afterwards.
bool Recordset::Find(const QString& column, const QVariant& value, bool skipCurrent)
{
    requireOpen();
    const int col = columnIndex(column);
    if (col < 0)
        throw Error(QStringLiteral("השדה %1 לא נמצא באוסף").arg(column));
    const bool wasDeleted = m_currentDeleted;
    flushBeforeMove();
    long start = m_pos < 0 ? 0 : m_pos;
    // After a delete the next row already stands at m_pos and has not been looked at, so
    // skipCurrent must not pass over it.
    if (skipCurrent && !wasDeleted && m_pos >= 0)
        ++start;
    if (start >= long(m_view.size())) {
        m_pos = long(m_view.size());
        return false;
    }
    if (m_mode == Mode::Keyset) {
        // One statement gives each matching row's key and fields: the nearest one from
        // the start on becomes current, read fresh as any positioned row is.
        const int slot = col * 2 + (value.isNull() ? 1 : 0);
        QString& text = m_findSql[slot];
        if (text.isEmpty()) {
            text = "SELECT rowid, * FROM " + quoteIdentifier(m_table) + " WHERE " + quoteIdentifier(m_columns[col])
                   + (value.isNull() ? " IS NULL" : " = ?");
        }
        // A value of a column that a unique index covers is in one row at most (a null may
        // be in many), so the first row found is the only one.
        // The index must compare as the column does, or "=" could match rows it keeps apart.
        auto unique = m_uniqueColumn.find(col);
        if (unique == m_uniqueColumn.end()) {
            const char* collation = nullptr;
            const QByteArray table = m_table.toUtf8(), column = m_columns[col].toUtf8();
            sqlite3_table_column_metadata(activeConnection->handle(), "main", table.constData(), column.constData(),
                                          nullptr, &collation, nullptr, nullptr, nullptr);
            const QString own = QString::fromUtf8(collation ? collation : "BINARY");
            bool isUnique = false;
            // Counts a full unique index on this column alone; one over several columns, or a
            // partial one, may still let a value repeat. The answer is kept until the next Open. A
            // false answer costs speed and not correctness, as the loop below then reads every
            // match.
            for (const Row& r : activeConnection->Rows(
                     "SELECT x.coll FROM pragma_index_list(?) l, pragma_index_xinfo(l.name) x"
                     " WHERE l.\"unique\" AND NOT l.partial AND x.key AND x.name = ? COLLATE NOCASE"
                     " AND (SELECT count(*) FROM pragma_index_info(l.name)) = 1",
                     {m_table, m_columns[col]}))
                isUnique = isUnique || r.value(0).toString().compare(own, Qt::CaseInsensitive) == 0;
            unique = m_uniqueColumn.insert(col, isUnique);
        }
        const bool once = *unique && !value.isNull();
        Connection::Statement st(*activeConnection, text);
        if (!value.isNull())
            st.bind({value});
        long best = -1;
        Row row;
        while (st.step()) {
            const long at = positionOf(st.int64Value(0));
            // Matches come in the database's order, not the view's, so the nearest is kept: from
            // start 2, hits at 9, 4 and 6 end with 4. A row outside the view has position -1 and
            // falls under the first test. A unique value that fails here has no other row, so the
            // search ends.
            if (at < start || (best >= 0 && at >= best)) {
                if (once)
                    break;
                continue;
            }
            best = at;
            row.clear();
            // Column 0 is the rowid; the rest line up with what loadRow reads, so the row can be
            // handed over below and the next field access needs no second query.
            for (int i = 1; i < st.columnCount(); ++i)
                row.append(st.value(i));
            // Nothing nearer than the start itself, and nothing else when the value is unique.
            if (at == start || once)
                break;
        }
        if (best >= 0) {
            m_pos = best;
            m_row = std::move(row);
            m_rowMissing = false;
            m_rowLoaded = true;
            return true;
        }
    } else {
        // A snapshot compares in memory; loadRow copies the found row when a field is first read.
        for (long i = start; i < long(m_view.size()); ++i) {
            if (valuesEqual(m_rows[size_t(m_view[i])].at(col), value)) {
                m_pos = i;
                return true;
            }
        }
    }
    m_pos = long(m_view.size());
    return false;
}

} // namespace db
