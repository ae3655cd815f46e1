/*
 * Looks up and changes the guest groups in Types, and carries new names or a new index over to the
 * matching rows of Guests. Every write follows one pattern: checks that may return a refusal text,
 * then a transaction that counts only once commit is reached. Leaving earlier, by a return or an
 * exception, rolls it back.
 */
#include "guests/GroupStore.h"
#include "common/Texts.h"

#include "common/db/Transaction.h"
#include "guests/Groups.h"

namespace guests {

QString groupLimitText() { return QStringLiteral("אין אפשרות להוסיף קבוצות נוספות"); }
QString groupExistsText() { return QStringLiteral("הקבוצה כבר קיימת"); }
QString groupMissingText() { return common::texts::groupMissing(); }
QString indexTakenText() { return QStringLiteral("האינדקס הזה כבר קיים"); }
QString groupNotEmptyText() { return QStringLiteral("הקבוצה לא ריקה"); }

std::vector<double> GroupStore::indexes() const
{
    std::vector<double> out;
    // The ascending order is a precondition of Groups::smallestFreeIndex, which findOrAdd feeds
    // with this list.
    for (const db::Row& row : m_cn.Rows("Select \"Index\" from Types order by \"Index\""))
        out.push_back(row.value(0).toDouble());
    return out;
}

double GroupStore::count() const { return m_cn.ScalarNumber("select count(\"Index\") from Types"); }

bool GroupStore::indexTaken(double index) const
{
    return m_cn.ScalarNumber("Select count(*) from Types where \"Index\" = ?", {index}) > 0;
}

bool GroupStore::pairExists(const QString& first, const QString& second) const
{
    return m_cn.ScalarNumber("Select count(*) from Types where first = ? and second = ?", {first, second}) > 0;
}

std::optional<double> GroupStore::indexOf(const QString& first, const QString& second) const
{
    const QVariant stored = m_cn.Scalar("Select \"Index\" from Types where first = ? and second = ?", {first, second});
    // Null comes back when no such pair is stored, and a stored null index is treated the same
    // way.
    if (stored.isNull())
        return std::nullopt;
    return stored.toDouble();
}

std::optional<GroupStore::Pair> GroupStore::pairOf(double index) const
{
    const auto rows = m_cn.Rows("Select first, second from Types where \"Index\" = ?", {index});
    if (rows.empty() || rows.front().size() < 2)
        return std::nullopt;
    return Pair{rows.front()[0].toString(), rows.front()[1].toString()};
}

GroupStore::Found GroupStore::findOrAdd(const QString& first, const QString& second)
{
    // Looked up before the limit is tested, so an existing pair is still found when all 28 places
    // are taken.
    if (const auto stored = indexOf(first, second))
        return {*stored, false, std::nullopt};
    if (full())
        return {0, false, groupLimitText()};
    // With the indexes 1, 2 and 4 in use the new group gets 3.
    const double index = Groups::smallestFreeIndex(indexes());
    db::Transaction t(m_cn);
    m_cn.Execute("INSERT INTO Types (first, second, \"Index\") VALUES (?, ?, ?)", {first, second, index});
    t.commit();
    return {index, true, std::nullopt};
}

std::optional<QString> GroupStore::add(double index, const QString& first, const QString& second)
{
    // The order of the checks decides which refusal is shown when several apply: index, then pair,
    // then limit.
    if (indexTaken(index))
        return indexTakenText();
    if (pairExists(first, second))
        return groupExistsText();
    if (full())
        return groupLimitText();
    db::Transaction t(m_cn);
    m_cn.Execute("INSERT INTO Types (first, second, \"Index\") VALUES (?, ?, ?)", {first, second, index});
    t.commit();
    return std::nullopt;
}

std::optional<QString> GroupStore::rename(double index, const QString& first, const QString& second)
{
    // The group's own pair counts as well, so renaming a group to the names it already has is
    // refused as existing.
    if (pairExists(first, second))
        return groupExistsText();
    if (!indexTaken(index))
        return groupMissingText();
    db::Transaction t(m_cn);
    m_cn.Execute("UPDATE Types SET first = ?, second = ? WHERE \"Index\" = ?", {first, second, index});
    // Guests holds its own copy of the group's names; changing only one of the tables would leave
    // guests whose names match no group.
    m_cn.Execute("UPDATE Guests SET First = ?, Second = ? WHERE \"Index\" = ?", {first, second, index});
    t.commit();
    return std::nullopt;
}

std::optional<QString> GroupStore::reindex(const QString& first, const QString& second, double index)
{
    // The group's present index counts as taken too, so a reindex to the same number is refused.
    if (indexTaken(index))
        return indexTakenText();
    if (!pairExists(first, second))
        return groupMissingText();
    db::Transaction t(m_cn);
    m_cn.Execute("UPDATE Types SET \"Index\" = ? WHERE first = ? AND second = ?", {index, first, second});
    // The guests are found by the pair of names, which this write leaves unchanged.
    m_cn.Execute("UPDATE Guests SET \"Index\" = ? WHERE First = ? AND Second = ?", {index, first, second});
    t.commit();
    return std::nullopt;
}

std::optional<QString> GroupStore::remove(double index, const QString& first, const QString& second)
{
    // Guests are counted by the index alone, whatever names their rows carry.
    if (m_cn.ScalarNumber("Select count(*) from Guests where \"Index\" = ?", {index}) > 0)
        return groupNotEmptyText();
    db::Transaction t(m_cn);
    // All three values must match one row, so an index paired with another group's names deletes
    // nothing.
    const int removed =
        m_cn.Execute("DELETE FROM Types WHERE \"Index\" = ? AND first = ? AND second = ?", {index, first, second});
    if (removed == 0)
        return groupMissingText(); // rolled back: nothing was written
    t.commit();
    return std::nullopt;
}

} // namespace guests
