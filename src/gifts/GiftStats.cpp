/*
 * Computes gift totals and averages over the guests, and the places by which families are ranked.
 * The totals come from one query whose filter selects everyone, a group or a primary group, and a
 * group's result can be stored in its Types row. Places are found for a single row with count
 * queries or for the whole table with sorted lists; both ways follow the same rules, so a change
 * to one must be made in the other. One function lists the columns of each kind of write, and the
 * record write and the bulk update both draw on it.
 */
#include "gifts/GiftStats.h"

#include "common/Numbers.h"
#include "common/db/Recordset.h"
#include "common/db/Transaction.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gifts {

namespace {

// Null, text that is not a number, infinity and NaN all come back as no value, which callers keep
// apart from a real 0.
std::optional<double> number(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// persons, plain persons, money, money of families that came; one pass over the rows.
Figures figuresOf(db::Connection& cn, const QString& where, const QVariantList& params, bool needGiverWhoCame)
{
    // A CASE without ELSE yields null, which sum skips, and a sum with nothing to add is null. So
    // r[3] has a value only if some family with Arrived above 0 has a Sum.
    const auto rows = cn.Rows("SELECT sum(Arrived), sum(CASE WHEN Gift = '' THEN Arrived END), sum(\"Sum\"), "
                              "sum(CASE WHEN Arrived > 0 THEN \"Sum\" END) FROM Guests" +
                                  where,
                              params);
    Figures f;
    if (rows.empty())
        return f;
    const db::Row& r = rows.front();
    f.persons = number(r[0]);
    // Persons of families without an other gift, as a whole number.
    const long long plain = common::roundHalfEven(number(r[1]).value_or(0));
    f.money = number(r[2]);
    const bool someCameAndGave = number(r[3]).has_value();
    // The average divides all the money by the persons of families without an other gift: 2000
    // from 10 persons, 8 of them plain, gives 250. If any condition fails, the average is left
    // unset.
    if (f.personsValue() != 0 && f.moneyValue() != 0 && (someCameAndGave || !needGiverWhoCame) && plain != 0) {
        const double average = f.moneyValue() / double(plain);
        if (std::isfinite(average))
            f.average = average;
    }
    return f;
}

// True for a stored 0 alone; an empty value is not zero here.
bool holdsZero(const QVariant& v)
{
    const auto d = number(v);
    return d && *d == 0;
}

bool isOtherGift(const QVariant& gift) { return !gift.isNull() && !gift.toString().isEmpty(); }

// The rules of one place: 1 + the rows above, 0 when the value is empty or the family is
// not ranked by it.
long long placeBy(long long above, const RankValues& row, const QVariant& value)
{
    if (!number(value))
        return 0;
    // Nobody came and the value is 0: not ranked. With nobody present but a value of 500, the
    // family still gets a place.
    if (holdsZero(row.arrived) && holdsZero(value))
        return 0;
    // An other gift with a money sum of 0 is not ranked. An empty sum does not count as 0 in this
    // test.
    if (isOtherGift(row.gift) && holdsZero(row.sum))
        return 0;
    return above + 1;
}

} // namespace

Figures overallFigures(db::Connection& cn) { return figuresOf(cn, {}, {}, true); }

Figures groupFigures(db::Connection& cn, double index)
{
    return figuresOf(cn, " WHERE \"Index\" = ?", {index}, true);
}

Figures primaryFigures(db::Connection& cn, const QString& first)
{
    // A primary group's average needs no family that came with money.
    return figuresOf(cn, " WHERE First = ?", {first}, false);
}

// Returns whether the group has a Types row, not whether anything was written: equal figures also
// give true, without an update.
bool storeGroupFigures(db::Connection& cn, double index, const Figures& figures)
{
    const auto rows = cn.Rows("SELECT Arrived, \"Sum\", Avrg FROM Types WHERE \"Index\" = ?", {index});
    if (rows.empty())
        return false;
    const db::Row& r = rows.front();
    // An empty stored value equals nothing, so a null column is written even when the new figure
    // is 0.
    const auto same = [](const QVariant& stored, double value) {
        const auto d = number(stored);
        return d && *d == value;
    };
    if (same(r[0], figures.personsValue()) && same(r[1], figures.moneyValue()) && same(r[2], figures.averageValue()))
        return true;
    cn.Execute("UPDATE Types SET Arrived = ?, \"Sum\" = ?, Avrg = ? WHERE \"Index\" = ?",
               {figures.personsValue(), figures.moneyValue(), figures.averageValue(), index});
    return true;
}

// The mean of the two places, rounded half to even: 1 and 2 give 1.5, so 2, while 2 and 3 give
// 2.5, also 2. A place of 0 takes part like any other, so 0 and 4 give 2.
long long weightedPlace(double place, double place2) { return common::roundHalfEven((place + place2) / 2); }

Places placesOf(db::Connection& cn, const RankValues& row)
{
    Places p;
    // Counts strictly greater values, so equal ones share a place: averages 300, 250, 250, 200 get
    // 1, 2, 2, 4.
    if (const auto avrg = number(row.avrg))
        p.place = placeBy(qint64(cn.ScalarNumber("SELECT count(*) FROM Guests WHERE Avrg > ?", {*avrg})), row, row.avrg);
    if (const auto sum = number(row.sum))
        p.place2 = placeBy(qint64(cn.ScalarNumber("SELECT count(*) FROM Guests WHERE \"Sum\" > ?", {*sum})), row, row.sum);
    p.place3 = weightedPlace(double(p.place), double(p.place2));
    return p;
}

std::vector<std::pair<QString, QVariant>> giftFields(GiftWrite action, const GiftRow& row)
{
    std::vector<std::pair<QString, QVariant>> out;
    switch (action) {
    case GiftWrite::Gift:
        out = {{QStringLiteral("Arrived"), row.arrived}, {QStringLiteral("Sum"), row.sum}};
        // Without an average the column is left out of the write and keeps its stored value.
        if (row.avrg)
            out.emplace_back(QStringLiteral("Avrg"), *row.avrg);
        out.emplace_back(QStringLiteral("Gift"), row.gift);
        break;
    case GiftWrite::Places:
        out = {{QStringLiteral("Place"), double(row.places.place)},
               {QStringLiteral("Place2"), double(row.places.place2)},
               {QStringLiteral("Place3"), double(row.places.place3)}};
        break;
    }
    return out;
}

QStringList columnsWritten(GiftWrite action)
{
    GiftRow every;
    // Set so that the optional Avrg column shows up in the list; the value itself is not used.
    every.avrg = 0;
    QStringList out;
    for (const auto& [column, value] : giftFields(action, every))
        out << column;
    return out;
}

void writeGift(db::Recordset& rs, const GiftRow& row, GiftWrite action)
{
    try {
        for (const auto& [column, value] : giftFields(action, row))
            rs.setField(column, value);
        rs.Update();
    } catch (const db::Error&) {
        try {
            // Drops the half-made edit, so the recordset is not left with fields of a write that
            // failed.
            if (rs.editPending())
                rs.CancelUpdate();
        } catch (const db::Error&) {
            // The first failure is the one reported.
        }
        // The inner handler has ended by now, so this rethrows the first error and not one from
        // CancelUpdate.
        throw;
    }
}

// Recomputes the places of all guests and returns how many rows were updated. It reads everything
// first, ranks in memory, then writes the differences in one transaction.
int storeAllPlaces(db::Connection& cn)
{
    // What the rules need of a row, read once: no row is kept as variants.
    struct Entry {
        qint64 rowid;
        std::optional<double> avrg, sum, stored[3];
        bool arrivedZero, sumZero, otherGift;
    };
    std::vector<Entry> entries;
    std::vector<double> avrgs, sums;
    {
        // The enclosing braces end this read before the updates of the same table begin.
        db::Connection::Statement st(
            cn, QStringLiteral("SELECT rowid, Avrg, \"Sum\", Arrived, Gift, Place, Place2, Place3 FROM Guests"));
        while (st.step()) {
            Entry e{st.int64Value(0), number(st.value(1)), number(st.value(2)), {}, false, false, false};
            e.arrivedZero = holdsZero(st.value(3));
            e.sumZero = e.sum && *e.sum == 0;
            e.otherGift = isOtherGift(st.value(4));
            for (int i = 0; i < 3; ++i)
                e.stored[i] = number(st.value(5 + i));
            if (e.avrg)
                avrgs.push_back(*e.avrg);
            if (e.sum)
                sums.push_back(*e.sum);
            entries.push_back(e);
        }
    }
    std::sort(avrgs.begin(), avrgs.end());
    std::sort(sums.begin(), sums.end());
    // The rows whose value is greater than v.
    const auto above = [](const std::vector<double>& sorted, double v) {
        // upper_bound steps past equal values: in 200, 250, 250, 300 a value of 250 leaves one
        // above it, hence place 2.
        return qint64(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), v));
    };
    // The rules of placeBy over the digested row.
    const auto placeOf = [](long long above, const Entry& e, double value) -> long long {
        if (e.arrivedZero && value == 0)
            return 0;
        if (e.otherGift && e.sumZero)
            return 0;
        return above + 1;
    };
    const auto storedAs = [](const std::optional<double>& stored, long long value) {
        return stored && *stored == double(value);
    };

    // The columns of the places write, in one statement over the row ids.
    QStringList sets;
    // The SET list and the values below both follow the order of giftFields, with the row id last
    // for the WHERE.
    for (const QString& column : columnsWritten(GiftWrite::Places))
        sets << QStringLiteral("%1 = ?").arg(column);
    const QString update = QStringLiteral("UPDATE Guests SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", ")));

    int written = 0;
    db::Transaction tx(cn);
    try {
        for (const Entry& e : entries) {
            Places p;
            // The test for an empty value, which placeBy makes itself, is made here before placeOf
            // is called.
            if (e.avrg)
                p.place = placeOf(above(avrgs, *e.avrg), e, *e.avrg);
            if (e.sum)
                p.place2 = placeOf(above(sums, *e.sum), e, *e.sum);
            p.place3 = weightedPlace(double(p.place), double(p.place2));
            // A row is skipped only if all three places are stored and equal; a null place forces
            // the write.
            if (storedAs(e.stored[0], p.place) && storedAs(e.stored[1], p.place2) && storedAs(e.stored[2], p.place3))
                continue;
            QVariantList values;
            for (const auto& [column, value] : giftFields(GiftWrite::Places, {0, 0, std::nullopt, {}, p}))
                values << value;
            values << e.rowid;
            cn.Execute(update, values);
            ++written;
        }
    } catch (const db::Error&) {
        // The rows already updated keep their new places.
        try {
            tx.commit();
        } catch (const db::Error&) {
            // The failure ended the transaction itself.
        }
        // The caller gets the error that stopped the loop, and no count of the rows written.
        throw;
    }
    tx.commit();
    return written;
}

} // namespace gifts
