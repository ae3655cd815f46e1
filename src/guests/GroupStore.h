#pragma once
#include "common/db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

// The guest groups of table Types over a connection, without a window. Each write is one
// transaction, and a write that renames or re-indexes a group rewrites its guests in the
// same transaction. A refusal comes back as the text the screens show; a database failure
// is thrown as db::Error and leaves the tables as they were.
namespace guests {

// At most this many groups, with indexes 1 to kMaxGroups.
inline constexpr int kMaxGroups = 28;

// The refusals.
QString groupLimitText();    // a group past the limit
QString groupExistsText();   // the pair is taken
QString groupMissingText();  // no such group
QString indexTakenText();    // the index is taken
QString groupNotEmptyText(); // the group has guests

class GroupStore {
public:
    explicit GroupStore(db::Connection& cn) : m_cn(cn) {}

    // The groups' indexes in ascending order.
    std::vector<double> indexes() const;
    double count() const;
    bool full() const { return count() > kMaxGroups - 1; }
    bool indexTaken(double index) const;
    bool pairExists(const QString& first, const QString& second) const;
    // The index of the pair, if it exists.
    std::optional<double> indexOf(const QString& first, const QString& second) const;
    // The names of the group with this index, if there is one.
    struct Pair {
        QString first, second;
    };
    std::optional<Pair> pairOf(double index) const;

    // The pair's index when it exists, else the pair added with the smallest free index.
    struct Found {
        double index = 0;
        bool added = false;
        std::optional<QString> refusal; // set when a new group would pass the limit; nothing written
    };
    [[nodiscard]] Found findOrAdd(const QString& first, const QString& second);

    // Each returns the refusal, or none once written.
    [[nodiscard]] std::optional<QString> add(double index, const QString& first, const QString& second);
    // New names for the group with this index, and for its guests.
    [[nodiscard]] std::optional<QString> rename(double index, const QString& first, const QString& second);
    // A new index for the named group, and for its guests.
    [[nodiscard]] std::optional<QString> reindex(const QString& first, const QString& second, double index);
    // Removes the group the index and both names name; refused while it has guests.
    [[nodiscard]] std::optional<QString> remove(double index, const QString& first, const QString& second);

private:
    db::Connection& m_cn;
};

} // namespace guests
