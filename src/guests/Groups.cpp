/*
 * Works out which group indexes are free and turns a typed pair of names into a group index on the
 * screen. Both index functions walk a list that must be in ascending order, comparing it with 1,
 * 2, 3 and so on.
 */
#include "guests/Groups.h"
#include "guests/GroupPicker.h"

#include "common/Numbers.h"
#include "common/db/Recordset.h"
#include "common/ui/Prompt.h"
#include "common/app/Planner.h"

#include <QComboBox>
#include <QLineEdit>

namespace Groups {

int smallestFreeIndex(const std::vector<double>& idx)
{
    if (idx.empty())
        return 1;
    const long count = long(idx.size());
    size_t pos = 0;
    for (long i = 1; i <= count + 1; ++i) {
        if (idx[pos] != double(i))
            return int(i);
        // Steps over repeats of the same index. For 1, 2, 4 the walk reaches i = 3, meets 4 and
        // returns 3; for 1, 2, 3 the list runs out and 4 is returned.
        while (pos < idx.size() && idx[pos] == double(i))
            ++pos;
        if (pos >= idx.size())
            return int(i + 1);
    }
    return int(count + 1);
}

std::vector<int> freeIndexList(const std::vector<double>& idx)
{
    if (idx.empty())
        return {1};
    std::vector<int> out;
    size_t pos = 0;
    for (int i = 1; i <= kMaxGroups; ++i) {
        if (idx[pos] != double(i)) {
            out.push_back(i);
            continue;
        }
        ++pos;
        if (pos >= idx.size()) {
            // Past the last used index everything is free: 1 and 3 in use give 2, then 4 to 28.
            for (int j = i + 1; j <= kMaxGroups; ++j)
                out.push_back(j);
            break;
        }
    }
    return out;
}

bool EnsureGroup(const Entry& e)
{
    try {
        guests::GroupStore store(e.planner.connection());
        const auto found = store.findOrAdd(e.txtFirst->currentText(), e.txtSecond->currentText());
        if (found.refusal) {
            ui::Prompt::warning(e.screen, *found.refusal, e.caption);
            return false;
        }
        e.txtIndex->setText(common::plainNumber(found.index));
        if (!found.added) {
            e.txtIndex->setEnabled(false);
            return true;
        }
        // The callback is optional; only an added group can bring a new primary name.
        if (e.UpdateComboBox)
            e.UpdateComboBox();
        return true;
    } catch (const db::Error& err) {
        ui::Prompt::warning(e.screen, err.description(), e.caption);
        return false;
    }
}

void UpdateComboBox(const db::ConnectionPtr& cn, QComboBox* txtFirst)
{
    // Refilling clears the box along with its typed text, so the text is saved first.
    const QString kept = txtFirst->currentText();
    GroupPicker::FillPrimaryGroups(cn, txtFirst);
    txtFirst->setEditText(kept);
}

} // namespace Groups
