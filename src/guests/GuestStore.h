#pragma once
#include "common/db/Connection.h"

namespace db {
class Recordset;
}

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

// The guests of table Guests over a connection, without a window: a typed Guest, the one
// catalogue of the table's columns it is read and written through, and the store. Each
// write is one transaction; results come back as values.
namespace guests {

struct Guest {
    QString name, first, second;
    double index = 0;
    QString address, city, zip, phone, cellPhone;
    bool sent = false;
    // Head counts and gift figures: none while not given.
    std::optional<double> number, estimated, final, notknown;
    double table = 0, table2 = 0;
    std::optional<double> arrived, sum, avrg;
    QString gift;
    std::optional<double> place, place2, place3;
};

// A member of Guest, standing for its column.
using GuestMember = std::variant<QString Guest::*, double Guest::*, bool Guest::*, std::optional<double> Guest::*>;

// One column of Guests and the member of Guest it fills.
struct GuestColumn {
    const char* column;
    GuestMember member;
};
// Every column of Guests, in the table's order.
const std::vector<GuestColumn>& guestColumns();
// The column's name as the table spells it, found without regard to case; empty if none.
QString guestColumn(const QString& anyCase);
// The column a member stands for.
QString columnOf(const GuestMember& member);

// The guest columns a screen offers, under its captions: the contact columns that every
// such screen captions alike ("שם" ... "טלפון נייד"), then the screen's own.
class CaptionedColumns {
public:
    struct Entry {
        const char* caption;
        GuestMember member;
    };
    explicit CaptionedColumns(std::initializer_list<Entry> ownColumns);
    // The captions in order, from the given one on.
    QStringList captions(int from = 0) const;
    // The column shown under a caption; empty when none is.
    QString column(const QString& caption) const;

private:
    std::vector<Entry> m_entries;
};

// A row read with "Select *" (its field names given) as a Guest.
Guest guestFromRow(const db::Row& row, const QStringList& fields);

// A guest row as a screen writes it: the boxes it edits, head counts null when not given.
struct GuestEntry {
    QString name, first, second;
    double index = 0;
    QString address, city, zip, phone, cellPhone;
    bool sent = false;
    QVariant number, estimated, final, notknown;
};

// The writes the screens make of a guest row through the shared cursor.
enum class GuestWrite {
    Add,    // a new guest of the guests screen: every box, tables not yet given (0)
    Update, // the shown guest's boxes, its stored name kept
    Rename, // the same, with the name
    Import, // a new guest of the import: as an add, but the invitation flag is not read from a
            // source, and a guest read without a name is left to the table's own refusal
};
// The columns a write sets, in the table's order.
QStringList columnsWritten(GuestWrite action);

class GuestStore {
public:
    explicit GuestStore(db::Connection& cn) : m_cn(cn) {}

    // The guest with this name (compared as a value), if any.
    std::optional<Guest> find(const QString& name) const;
    // A group's guests by name, or every guest by group index and name.
    std::vector<Guest> group(double index) const;
    std::vector<Guest> all() const;
    // Adds a guest; false (nothing written) when the name is taken.
    [[nodiscard]] bool add(const Guest& guest);
    // Writes every column of the guest over the row of storedName; false when there is
    // no such row or the new name is another guest's.
    [[nodiscard]] bool update(const QString& storedName, const Guest& guest);

    // The one writer of a guest row through a cursor: sets the columns the action writes on
    // its current row (a new one after AddNew) and stores it. The caller checked the rules.
    static void write(db::Recordset& rs, const GuestEntry& entry, GuestWrite action);

private:
    std::vector<Guest> read(const QString& sql, const QVariantList& params) const;
    db::Connection& m_cn;
};

} // namespace guests
