#pragma once
#include "common/db/Connection.h"
#include "guests/GroupStore.h"

#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;
namespace app {
class Planner;
}

// The guest groups of table Types: indexes 1..28, at most 28 groups, a pair of names each.
namespace Groups {

constexpr int kMaxGroups = guests::kMaxGroups;

inline QString limitText() { return guests::groupLimitText(); }

// The index a new group gets: the smallest whole number from 1 that no group uses, found
// by walking the indexes in ascending order.
int smallestFreeIndex(const std::vector<double>& indexesInOrder);
// Every number from 1 to 28 that no group uses, ascending; with no group only 1.
std::vector<int> freeIndexList(const std::vector<double>& indexesInOrder);
// What the find-or-add of a typed group works on: the screen that adds guests.
struct Entry {
    const app::Planner& planner; // the connection the group is looked up and added through
    QWidget* screen;           // parent of its message
    QString caption;           // title of its message
    QComboBox* txtFirst;       // primary group name
    QComboBox* txtSecond;      // secondary group name
    QLineEdit* txtIndex;       // gets the group's index
    std::function<void()> UpdateComboBox; // reloads the screen's primary list
};

// Finds the typed pair in Types or adds it with the smallest free index (GroupStore);
// writes the index into the index box (disabling it when the pair was found). False after
// refusing a 29th group, or after showing a database error; then nothing is written.
bool EnsureGroup(const Entry& e);

// Refills a primary-group list with the distinct primary names, keeping its typed text.
void UpdateComboBox(const db::ConnectionPtr& cn, QComboBox* txtFirst);

} // namespace Groups
