#include "seating/SeatingStore.h"
#include "common/Text.h"

#include "common/Numbers.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace seating {
namespace {
const QString kAttendingWhere = QString::fromLatin1(kAttending);

NumberText readWhole(const QString& text, int low, int* value)
{
    if (text.isEmpty())
        return NumberText::Empty;
    const double v = common::numericValue(text);
    if (v != std::floor(v) || v < low || v > kMaxTableNumber)
        return NumberText::Invalid;
    *value = int(v);
    return NumberText::Valid;
}
} // namespace

int wholeValue(const QVariant& value)
{
    if (value.isNull())
        return 0;
    const double v = value.typeId() == QMetaType::QString ? common::numericValue(value.toString()) : value.toDouble();
    if (!std::isfinite(v))
        return 0;
    // Beyond the 32-bit range the nearest end, which no table limit lets through.
    return int(std::clamp<long long>(common::roundHalfEven(v), INT_MIN, INT_MAX));
}

int peopleCount(const QVariant& final, const QVariant& notknown)
{
    return int(std::clamp<long long>(static_cast<long long>(wholeValue(final)) + wholeValue(notknown), INT_MIN, INT_MAX));
}

QString entryText(const QString& name, int people) { return name + " , " + QString::number(people); }

NumberText readTableNumber(const QString& text, int* value) { return readWhole(text, 1, value); }
NumberText readHallNumber(const QString& text, int* value)
{
    const NumberText state = readWhole(text, 0, value);
    // A text that reads as 0 is a hall number only when it is "0" itself.
    if (state == NumberText::Valid && *value == 0 && text != "0")
        return NumberText::Invalid;
    return state;
}

int scalarWhole(db::Connection& cn, const QString& sql, const QVariantList& params)
{
    return wholeValue(cn.Scalar(sql, params));
}

bool anyAttending(db::Connection& cn)
{
    return !cn.Scalar("SELECT 1 FROM Guests WHERE " + kAttendingWhere + " LIMIT 1").isNull();
}

void unseatNotAttending(db::Connection& cn)
{
    db::Transaction t(cn);
    cn.Execute("UPDATE Guests SET \"Table\" = 0, Table2 = 0 WHERE (\"Table\" > 0 OR Table2 > 0) "
               "AND NOT (coalesce(Final, 0) > 0 OR coalesce(Notknown, 0) > 0)");
    t.commit();
}

void clearArrangement(db::Connection& cn)
{
    db::Transaction t(cn);
    cn.Execute("UPDATE Guests SET \"Table\" = 0, Table2 = 0 WHERE " + kAttendingWhere);
    t.commit();
}

namespace {
// Values counted apart as DISTINCT counts them: numbers by value (an integer and a real
// equal to it once), texts and blobs by their bytes, every null as one.
class DistinctValues {
public:
    void add(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::LongLong:
            m_whole.insert(v.toLongLong());
            break;
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (d == std::floor(d) && d >= -9.2e18 && d <= 9.2e18)
                m_whole.insert(qint64(d));
            else
                m_real.insert(d);
            break;
        }
        case QMetaType::QString:
            m_text.insert(v.toString());
            break;
        case QMetaType::QByteArray:
            m_blob.insert(v.toByteArray());
            break;
        default:
            m_null = true;
        }
    }
    long long count() const
    {
        return (long long)(m_whole.size() + m_real.size() + m_text.size() + m_blob.size()) + (m_null ? 1 : 0);
    }

private:
    QSet<qint64> m_whole;
    QSet<double> m_real;
    QSet<QString> m_text;
    QSet<QByteArray> m_blob;
    bool m_null = false;
};
} // namespace

QList<int> offeredHallNumbers(db::Connection& cn)
{
    QList<int> out;
    const QVariant highest = cn.Scalar("SELECT max(\"Table\") FROM Guests");
    if (highest.isNull() || highest.toDouble() == 0)
        return out;
    // The attending rows read once: DISTINCT counts would sort them twice more, which after
    // an arrangement at 20,000 guests costs more than the rest of the screen's reload.
    DistinctValues tables, halls;
    QSet<double> taken;
    db::Connection::Statement st(cn, "SELECT \"Table\", Table2 FROM Guests WHERE " + kAttendingWhere);
    while (st.step()) {
        tables.add(st.value(0));
        const QVariant hall = st.value(1);
        halls.add(hall);
        if (!hall.isNull())
            taken.insert(hall.toDouble());
    }
    if (halls.count() == 0)
        return out;
    const long long k = tables.count() - halls.count() + 1;
    int candidate = 1;
    for (long long i = 0; i < k; ++i) {
        while (taken.contains(double(candidate)))
            ++candidate;
        out << candidate++;
    }
    return out;
}

std::optional<int> nextFreeTable(db::Connection& cn)
{
    if (!anyAttending(cn))
        return std::nullopt;
    const auto rows = cn.Rows("SELECT DISTINCT \"Table\" FROM Guests WHERE " + kAttendingWhere
                              + " AND \"Table\" >= 1 ORDER BY \"Table\"");
    int free = 1;
    for (const auto& row : rows) {
        const double t = row.value(0).toDouble();
        if (t > free)
            break;
        if (t == free)
            ++free;
    }
    return free;
}

bool hallNumberTaken(db::Connection& cn, int hall, int table)
{
    return !cn.Scalar("SELECT 1 FROM Guests WHERE " + kAttendingWhere
                          + " AND Table2 = ? AND coalesce(\"Table\", 0) <> ? LIMIT 1",
                      {hall, table})
                .isNull();
}

SaveOutcome saveTable(db::Connection& cn, int table, std::optional<int> hall, const QStringList& names,
                      const QSet<QString>& shown)
{
    if (hall && hallNumberTaken(cn, *hall, table))
        return {SaveOutcome::HallTaken, {}};
    const int hallValue = hall.value_or(0);
    const QSet<QString> inPanel(names.begin(), names.end());

    db::Transaction t(cn);
    const auto seated = cn.Rows("SELECT rowid, Name FROM Guests WHERE " + kAttendingWhere + " AND \"Table\" = ?", {table});
    for (const auto& row : seated) {
        const QString name = row.value(1).toString();
        if (inPanel.contains(name))
            continue;
        if (shown.contains(name)) // taken out of the panel
            cn.Execute("UPDATE Guests SET \"Table\" = 0, Table2 = 0 WHERE rowid = ?", {row.value(0)});
        else // seated here meanwhile, not shown: it stays, with the table's hall number
            cn.Execute("UPDATE Guests SET Table2 = ? WHERE rowid = ?", {hallValue, row.value(0)});
    }
    for (const QString& name : names) {
        const int changed = cn.Execute("UPDATE Guests SET \"Table\" = ?, Table2 = ? WHERE Name = ? AND " + kAttendingWhere,
                                       {table, hallValue, name});
        if (changed == 0)
            return {SaveOutcome::NameMissing, name}; // rolled back
    }
    t.commit();
    return {};
}

bool moveGuest(db::Connection& cn, const QString& name, int table)
{
    db::Transaction t(cn);
    const QVariant hall =
        cn.Scalar("SELECT Table2 FROM Guests WHERE \"Table\" = ? AND Table2 IS NOT NULL ORDER BY rowid LIMIT 1", {table});
    const int changed = cn.Execute("UPDATE Guests SET \"Table\" = ?, Table2 = ? WHERE Name = ? AND " + kAttendingWhere,
                                   {table, wholeValue(hall), name});
    if (changed == 0)
        return false;
    t.commit();
    return true;
}

namespace {
// A larger page cache while one operation rewrites most of the table; the connection's
// own size comes back after it.
class LargerCache {
public:
    explicit LargerCache(db::Connection& cn) : m_cn(cn), m_kept(cn.Scalar("PRAGMA cache_size"))
    {
        m_cn.Execute("PRAGMA cache_size = -65536");
    }
    ~LargerCache()
    {
        try {
            m_cn.Execute("PRAGMA cache_size = " + QString::number(m_kept.toLongLong()));
        } catch (const db::Error&) {
        }
    }
    LargerCache(const LargerCache&) = delete;
    LargerCache& operator=(const LargerCache&) = delete;

private:
    db::Connection& m_cn;
    QVariant m_kept;
};

// The tables chosen, by row key, as an SQL function for one UPDATE: SQLite then rewrites
// the rows in a single pass over the table, as fast as a plain UPDATE of them.
class SeatFunction {
public:
    SeatFunction(db::Connection& cn, const std::unordered_map<qint64, int>& seats) : m_cn(cn)
    {
        if (sqlite3_create_function_v2(cn.handle(), kName, 1, SQLITE_UTF8, const_cast<void*>(static_cast<const void*>(&seats)),
                                       &SeatFunction::call, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw db::Error(QStringLiteral("לא ניתן להושיב את המשפחות: ") + common::ltrRun(QString::fromUtf8(sqlite3_errmsg(cn.handle()))));
    }
    ~SeatFunction() { sqlite3_create_function_v2(m_cn.handle(), kName, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr); }
    SeatFunction(const SeatFunction&) = delete;
    SeatFunction& operator=(const SeatFunction&) = delete;
    static constexpr const char* kName = "vazaroz_seat";

private:
    static void call(sqlite3_context* ctx, int, sqlite3_value** argv)
    {
        const auto& seats = *static_cast<const std::unordered_map<qint64, int>*>(sqlite3_user_data(ctx));
        const auto it = seats.find(sqlite3_value_int64(argv[0]));
        if (it == seats.end())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_int(ctx, it->second);
    }
    db::Connection& m_cn;
};
} // namespace

int arrangeSeating(db::Connection& cn)
{
    struct Family {
        qint64 rowid;
        int people;
    };
    LargerCache cache(cn);
    const QVariant highest = cn.Scalar("SELECT max(\"Index\") FROM Guests");
    const double g = highest.isNull() ? 0 : highest.toDouble();
    const int groups = g >= 1 ? int(std::floor(g)) : 0;

    // Families by group index 1..G; any other index makes one more group after them. Ties
    // in Final go by name, the order the group index has always given them.
    std::vector<std::vector<Family>> byGroup(size_t(groups) + 2);
    size_t attending = 0;
    {
        db::Connection::Statement st(cn, "SELECT rowid, \"Index\", Final, Notknown FROM Guests WHERE " + kAttendingWhere
                                             + " ORDER BY \"Index\", Final DESC, Name");
        while (st.step()) {
            const QVariant idx = st.value(1);
            const double v = idx.isNull() ? 0 : idx.toDouble();
            const bool valid = !idx.isNull() && v == std::floor(v) && v >= 1 && v <= groups;
            byGroup[valid ? size_t(v) : size_t(groups) + 1].push_back(
                {st.int64Value(0), peopleCount(st.value(2), st.value(3))});
            ++attending;
        }
    }
    if (attending == 0)
        return 0;
    size_t last = size_t(groups) + 1;
    while (byGroup[last].empty())
        --last; // rows exist, so some group is filled

    std::unordered_map<qint64, int> seats; // rowid -> table
    seats.reserve(attending);
    int table = 0, people = 0, families = 0;
    for (size_t i = 1; i <= last; ++i) {
        ++table; // every group index opens a table, with or without guests
        people = 0;
        families = 0;
        for (const Family& f : byGroup[i]) {
            if (people + f.people <= kTableLimit && families < kTableLimit) {
                people += f.people;
                ++families;
            } else {
                ++table;
                people = f.people;
                families = 1;
            }
            seats[f.rowid] = table;
        }
    }
    // The rows read above, whatever happened to them since, and none other; a row already
    // at its table with no hall number is left as it is.
    db::Transaction t(cn);
    {
        SeatFunction seat(cn, seats);
        cn.Execute("UPDATE Guests SET \"Table\" = vazaroz_seat(rowid), Table2 = 0 WHERE vazaroz_seat(rowid) IS NOT NULL "
                   "AND (\"Table\" IS NOT vazaroz_seat(rowid) OR Table2 IS NOT 0)");
    }
    t.commit();
    return int(seats.size());
}

} // namespace seating
