/*
 * Turns rows of Guests into Guest values and back, with the table returned by guestColumns()
 * deciding which member belongs to which column. Reading visits each column's member with Reader.
 * The SQL writes add and update visit the same members with Writer, inside a transaction. The
 * cursor write takes a GuestEntry instead and asks entryValue column by column whether the action
 * sets it. Because the statement text and its bound values are built by walking the same table,
 * they stay in step as long as both keep that order.
 */
#include "guests/GuestStore.h"

#include "common/db/Recordset.h"
#include "common/db/Transaction.h"

namespace guests {

// Built on the first call and kept for the life of the program, so the reference may be held. A
// new column needs a member in Guest and a line here; the INSERT, the UPDATE and the reading then
// pick it up.
const std::vector<GuestColumn>& guestColumns()
{
    static const std::vector<GuestColumn> columns = {
        {"Name", &Guest::name},           {"First", &Guest::first},         {"Second", &Guest::second},
        {"Index", &Guest::index},         {"Address", &Guest::address},     {"City", &Guest::city},
        {"Zip", &Guest::zip},             {"Phone", &Guest::phone},         {"Cell Phone", &Guest::cellPhone},
        {"Sent", &Guest::sent},           {"Number", &Guest::number},       {"Estimated", &Guest::estimated},
        {"Final", &Guest::final},         {"Notknown", &Guest::notknown},   {"Table", &Guest::table},
        {"Table2", &Guest::table2},       {"Arrived", &Guest::arrived},     {"Sum", &Guest::sum},
        {"Gift", &Guest::gift},           {"Avrg", &Guest::avrg},           {"Place", &Guest::place},
        {"Place2", &Guest::place2},       {"Place3", &Guest::place3},
    };
    return columns;
}

// Hands back the table's own spelling, so "cell phone" gives "Cell Phone". The result never
// contains the caller's text, only a name from the table or an empty string.
QString guestColumn(const QString& anyCase)
{
    for (const GuestColumn& c : guestColumns()) {
        if (anyCase.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return QLatin1String(c.column);
    }
    return {};
}

// Two members are equal only when they have the same type and point to the same field, so a double
// member never matches an optional one.
QString columnOf(const GuestMember& member)
{
    for (const GuestColumn& c : guestColumns()) {
        if (c.member == member)
            return QLatin1String(c.column);
    }
    return {};
}

// The seven shared entries take positions 0 to 6, so captions(7) lists just the screen's own
// columns. Adding a shared entry shifts that number for callers that pass one.
CaptionedColumns::CaptionedColumns(std::initializer_list<Entry> ownColumns)
    : m_entries{{"שם", &Guest::name},     {"כתובת", &Guest::address}, {"עיר", &Guest::city},
                {"מיקוד", &Guest::zip},   {"נשלחה הזמנה", &Guest::sent}, {"טלפון", &Guest::phone},
                {"טלפון נייד", &Guest::cellPhone}}
{
    m_entries.insert(m_entries.end(), ownColumns.begin(), ownColumns.end());
}

// A negative start counts as 0, and a start past the end gives an empty list.
QStringList CaptionedColumns::captions(int from) const
{
    QStringList out;
    for (size_t i = size_t(std::max(0, from)); i < m_entries.size(); ++i)
        out << QString::fromUtf8(m_entries[i].caption);
    return out;
}

// The caption must match exactly, and the first match wins: an own column captioned like a shared
// one would not be reached.
QString CaptionedColumns::column(const QString& caption) const
{
    for (const Entry& e : m_entries) {
        if (caption == QString::fromUtf8(e.caption))
            return columnOf(e.member);
    }
    return {};
}

namespace {

// Visitor that stores one database value in whichever member it is given. It holds references
// only, so it must not outlive the row value or the Guest.
struct Reader {
    Guest& g;
    const QVariant& v;
    void operator()(QString Guest::*m) const { g.*m = v.isNull() ? QString() : v.toString(); }
    void operator()(double Guest::*m) const { g.*m = v.toDouble(); }
    // Goes through the number, so any non-zero value, -1 as well as 1, reads as true and a null
    // reads as false.
    void operator()(bool Guest::*m) const { g.*m = v.toDouble() != 0; }
    void operator()(std::optional<double> Guest::*m) const
    {
        // Keeps a null apart from a 0; the plain double members above read both as 0.
        g.*m = v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
    }
};

// The opposite of Reader: an optional without a value becomes a null QVariant, which Reader turns
// back into none.
struct Writer {
    const Guest& g;
    QVariant operator()(QString Guest::*m) const { return g.*m; }
    QVariant operator()(double Guest::*m) const { return g.*m; }
    QVariant operator()(bool Guest::*m) const { return g.*m; }
    QVariant operator()(std::optional<double> Guest::*m) const
    {
        return (g.*m) ? QVariant(*(g.*m)) : QVariant();
    }
};

// Quoting is needed because Index and Table are SQL keywords and "Cell Phone" contains a space.
QString columnList()
{
    QStringList names;
    for (const GuestColumn& c : guestColumns())
        names << db::quoteIdentifier(QLatin1String(c.column));
    return names.join(", ");
}

// Must walk the columns in the same order as columnList, since the values are bound by position.
QVariantList values(const Guest& g)
{
    QVariantList out;
    for (const GuestColumn& c : guestColumns())
        out << std::visit(Writer{g}, c.member);
    return out;
}

} // namespace

Guest guestFromRow(const db::Row& row, const QStringList& fields)
{
    Guest g;
    for (const GuestColumn& c : guestColumns()) {
        // Matches by field name, not position, so the query may return its columns in any order. A
        // column that is absent leaves the member at its default, and the first of two equal names
        // wins.
        for (int i = 0; i < fields.size() && i < row.size(); ++i) {
            if (fields[i].compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0) {
                std::visit(Reader{g, row[i]}, c.member);
                break;
            }
        }
    }
    return g;
}

// The field names come back once with the rows and serve to decode each of them.
std::vector<Guest> GuestStore::read(const QString& sql, const QVariantList& params) const
{
    QStringList fields;
    const auto rows = m_cn.Rows(sql, params, &fields);
    std::vector<Guest> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows)
        out.push_back(guestFromRow(r, fields));
    return out;
}

std::optional<Guest> GuestStore::find(const QString& name) const
{
    auto found = read("Select * from Guests where Name = ?", {name});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<Guest> GuestStore::group(double index) const
{
    return read("Select * from Guests where \"Index\" = ? order by Name", {index});
}

std::vector<Guest> GuestStore::all() const { return read("Select * From Guests order by \"Index\", Name", {}); }

bool GuestStore::add(const Guest& guest)
{
    db::Transaction t(m_cn);
    // The count and the insert share one transaction. A taken name returns before commit.
    if (m_cn.ScalarNumber("Select count(*) from Guests where Name = ?", {guest.name}) > 0)
        return false;
    // One mark for each column, less the final comma and space: three columns would give "?, ?, ?,
    // " and then "?, ?, ?".
    const QString marks = QString("?, ").repeated(int(guestColumns().size())).chopped(2);
    m_cn.Execute(QStringLiteral("INSERT INTO Guests (%1) VALUES (%2)").arg(columnList(), marks), values(guest));
    t.commit();
    return true;
}

bool GuestStore::update(const QString& storedName, const Guest& guest)
{
    db::Transaction t(m_cn);
    // The count is made only for a changed name, because the guest's own row would otherwise count
    // as a holder of it.
    if (guest.name != storedName
        && m_cn.ScalarNumber("Select count(*) from Guests where Name = ?", {guest.name}) > 0)
        return false;
    QStringList sets;
    for (const GuestColumn& c : guestColumns())
        sets << db::quoteIdentifier(QLatin1String(c.column)) + " = ?";
    QVariantList params = values(guest);
    // The stored name goes last, matching the one mark in the WHERE clause after those of the SET
    // list.
    params << storedName;
    const int changed = m_cn.Execute(QStringLiteral("UPDATE Guests SET %1 WHERE Name = ?").arg(sets.join(", ")), params);
    if (changed == 0)
        return false;
    t.commit();
    return true;
}

namespace {

// The value of a column in an entry, when the action writes it.
std::optional<QVariant> entryValue(const GuestEntry& e, GuestWrite action, const QString& column)
{
    // In the result, nullopt means the column is left alone, while a null QVariant inside it means
    // the column is set to null. An emptied head count is thus really cleared.
    const bool adding = action == GuestWrite::Add || action == GuestWrite::Import;
    if (column == "Name") {
        if (action == GuestWrite::Update || (action == GuestWrite::Import && e.name.isEmpty()))
            return std::nullopt;
        return e.name;
    }
    // A new row starts at table 0; the other writes leave the seating already stored untouched.
    if (column == "Table" || column == "Table2")
        return adding ? std::optional<QVariant>(0) : std::nullopt;
    if (column == "Sent")
        return action == GuestWrite::Import ? std::nullopt : std::optional<QVariant>(e.sent);
    const std::pair<const char*, QVariant> boxes[] = {
        {"First", e.first},       {"Second", e.second},       {"Index", e.index},
        {"Address", e.address},   {"City", e.city},           {"Zip", e.zip},
        {"Phone", e.phone},       {"Cell Phone", e.cellPhone}, {"Number", e.number},
        {"Estimated", e.estimated}, {"Final", e.final},       {"Notknown", e.notknown},
    };
    for (const auto& [name, value] : boxes) {
        if (column == QLatin1String(name))
            return value;
    }
    return std::nullopt; // the gift figures and places belong to the gifts screen
}

} // namespace

QStringList columnsWritten(GuestWrite action)
{
    GuestEntry probe;
    // An import leaves out an empty name, so the probe needs one for Name to be listed.
    probe.name = QStringLiteral("x");
    QStringList out;
    for (const GuestColumn& c : guestColumns()) {
        // Tests whether there is a value to write, not what it is, so the probe's null head counts
        // are still listed. An Update lists 13 columns, a Rename 14 with Name, and an Add 16 with
        // Name and both tables.
        if (entryValue(probe, action, QLatin1String(c.column)))
            out << QLatin1String(c.column);
    }
    return out;
}

// Works on whatever row the cursor stands on, so the caller must first find the guest or call
// AddNew. For an Update the entry's name is ignored.
void GuestStore::write(db::Recordset& rs, const GuestEntry& entry, GuestWrite action)
{
    for (const GuestColumn& c : guestColumns()) {
        const QString column = QLatin1String(c.column);
        if (const auto value = entryValue(entry, action, column))
            rs.setField(column, *value);
    }
    rs.Update();
}

} // namespace guests
