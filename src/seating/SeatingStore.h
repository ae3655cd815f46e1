#pragma once
#include "common/db/Connection.h"
#include "common/db/Transaction.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The seating of the guests: Guests.Table is the table a family sits at (0 = not seated),
// Guests.Table2 the number of that table in the hall (0 = none). Only attending guests
// (Final or Notknown above 0) are seated. Every operation that writes is one
// transaction, so a failure leaves the database as it was.
namespace seating {

// The filter of every seating query.
inline constexpr const char* kAttending = "(Final > 0 OR Notknown > 0)";

// A count column as a whole number: empty counts 0, a half goes to the even neighbour.
int wholeValue(const QVariant& value);
// The seats a family takes: Final plus Notknown, each as a whole number.
int peopleCount(const QVariant& final, const QVariant& notknown);
// How a family is listed: the name, " , " and the people count.
QString entryText(const QString& name, int people);

// Table and hall numbers typed into a box. A table number is whole, 1..32767; a hall
// number whole, 0..32767. The text is read by its numeric value.
enum class NumberText { Empty, Valid, Invalid };
NumberText readTableNumber(const QString& text, int* value);
NumberText readHallNumber(const QString& text, int* value);
inline constexpr int kMaxTableNumber = 32767;
inline constexpr int kTableLimit = 10; // families at a table, and people at an arranged table

// A number from a one-value query as a whole number; 0 when null.
int scalarWhole(db::Connection& cn, const QString& sql, const QVariantList& params = {});
// Whether any attending guest exists.
bool anyAttending(db::Connection& cn);

// Unseats every row that is not an attending guest.
void unseatNotAttending(db::Connection& cn);
// Unseats every attending guest.
void clearArrangement(db::Connection& cn);
// The hall numbers the seating screen offers, in increasing order.
QList<int> offeredHallNumbers(db::Connection& cn);
// The lowest table number of 1 or more that no attending guest carries; none when no
// guest is attending.
std::optional<int> nextFreeTable(db::Connection& cn);

// Stores one table as the seating screen's panel holds it.
struct SaveOutcome {
    enum Kind { Saved, HallTaken, NameMissing } kind = Saved;
    QString name; // the panel name that matched no attending row
};
// table: the table number; hall: its hall number, none for 0 on every row; names: the
// families of the panel, by their stored names; shown: the families the panel showed
// when it last read the table. Families of the table that the panel never showed stay
// at it (with the table's hall number); those it showed and no longer holds are unseated.
SaveOutcome saveTable(db::Connection& cn, int table, std::optional<int> hall, const QStringList& names,
                      const QSet<QString>& shown);

// Whether another table's attending row carries this hall number.
bool hallNumberTaken(db::Connection& cn, int hall, int table);

// Moves one attending guest to a table, with that table's hall number. False when no
// attending guest has this name.
bool moveGuest(db::Connection& cn, const QString& name, int table);

// The automatic first arrangement: every attending guest is given a table, group by
// group in increasing group index and by decreasing Final within a group, a family never
// split, up to ten people and ten families at a table, and a new table for every group
// index; all hall numbers become 0. Rows whose group index is not a whole number from 1
// to the highest one are seated after the highest group, as one more group. Returns the
// number of families seated (0: nobody is attending, nothing written).
int arrangeSeating(db::Connection& cn);

} // namespace seating
