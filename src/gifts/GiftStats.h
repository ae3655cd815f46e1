#pragma once
#include "common/db/Connection.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace db {
class Recordset;
}

// The gift figures of a set of guests and the three places of every family, over a
// connection and without widgets. A set's figures come from one statement each, so
// showing a guest scans the guests once for the overall block and once for the group.
namespace gifts {

// Each figure is empty when its query found nothing to sum (its box is then empty and the
// figure counts 0). The average is computed only when persons, money and the persons of
// families without an other gift are all non-zero and some family that came gave money.
struct Figures {
    std::optional<double> persons;
    std::optional<double> money;
    std::optional<double> average;

    double personsValue() const { return persons.value_or(0); }
    double moneyValue() const { return money.value_or(0); }
    double averageValue() const { return average.value_or(0); }
};

Figures overallFigures(db::Connection& cn);
Figures groupFigures(db::Connection& cn, double index);
// A primary group's figures; shown, never stored.
Figures primaryFigures(db::Connection& cn, const QString& first);

// Writes a group's figures into its Types row (an empty figure as 0). The row is rewritten
// only when a figure changed. False when the index has no Types row: nothing is stored.
[[nodiscard]] bool storeGroupFigures(db::Connection& cn, double index, const Figures& figures);

// What the ranking rules read of one row.
struct RankValues {
    QVariant avrg, sum, arrived, gift;
};
struct Places {
    long long place = 0;  // by average; 0 = not ranked
    long long place2 = 0; // by sum
    long long place3 = 0; // weighted
    bool operator==(const Places&) const = default;
};

// The weighted place: the mean of the two, a half going to the even neighbour.
long long weightedPlace(double place, double place2);

// The places of one row against every row of Guests as stored now (two counts).
Places placesOf(db::Connection& cn, const RankValues& row);

// The writes the gifts screen makes of a guest row.
enum class GiftWrite {
    Gift,   // the save of the shown guest: who came, the sum, the average when one is shown, the other gift
    Places, // the three places a family ranks at
};
// What a write takes; an average of none is not written.
struct GiftRow {
    double arrived = 0, sum = 0;
    std::optional<double> avrg;
    QString gift;
    Places places;
};
// The columns a write sets and their values.
std::vector<std::pair<QString, QVariant>> giftFields(GiftWrite action, const GiftRow& row);
// The columns a write sets when every value is given.
QStringList columnsWritten(GiftWrite action);
// The one writer of a guest's gift columns through a cursor: sets the write's columns on
// its current row and stores it. A failed store throws and leaves the row as it was.
void writeGift(db::Recordset& rs, const GiftRow& row, GiftWrite action);

// The places of every row of Guests, computed from one sorted read and written in one
// transaction; only rows whose stored places differ are rewritten. When a write fails the
// rows done so far are committed and db::Error is thrown. Returns the rows rewritten.
int storeAllPlaces(db::Connection& cn);

} // namespace gifts
