#include "guests/Groups.h"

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
            for (int j = i + 1; j <= kMaxGroups; ++j)
                out.push_back(j);
            break;
        }
    }
    return out;
}

std::vector<double> storedIndexes(const db::ConnectionPtr& cn)
{
    std::vector<double> out;
    db::Recordset rs;
    rs.Open("Select * from Types order by \"Index\"", cn);
    for (; !rs.EOF_(); rs.MoveNext())
        out.push_back(rs.number("Index"));
    rs.Close();
    return out;
}

bool EnsureGroup(const Entry& e)
{
    try {
        const QString primary = e.txtFirst->currentText();
        const QString secondary = e.txtSecond->currentText();
        auto cn = e.planner.sharedConnection();
        db::Recordset rs2;
        rs2.Open("Select * from Types where first = ? and second = ?", cn, db::adOpenKeyset, db::adLockOptimistic,
                 {primary, secondary});
        const double count = cn->ScalarNumber("select count(\"Index\") from Types");
        if (!rs2.EOF_()) {
            e.txtIndex->setText(common::plainNumber(rs2.number("Index")));
            e.txtIndex->setEnabled(false);
            rs2.Close();
            return true;
        }
        rs2.Close();
        if (count > kMaxGroups - 1) {
            ui::Prompt::warning(e.screen, limitText(), e.caption);
            return false;
        }
        rs2.Open("Select * from Types order by \"Index\"", cn, db::adOpenKeyset, db::adLockOptimistic);
        std::vector<double> idx;
        for (; !rs2.EOF_(); rs2.MoveNext())
            idx.push_back(rs2.number("Index"));
        e.txtIndex->setText(QString::number(smallestFreeIndex(idx)));
        rs2.AddNew();
        rs2.setField("first", primary);
        rs2.setField("second", secondary);
        rs2.setField("Index", common::numericValue(e.txtIndex->text()));
        rs2.Update();
        rs2.Close();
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
    const QString kept = txtFirst->currentText();
    txtFirst->clear();
    db::Recordset rs2;
    rs2.Open("Select distinct first from Types", cn, db::adOpenForwardOnly, db::adLockReadOnly);
    for (; !rs2.EOF_(); rs2.MoveNext())
        txtFirst->addItem(rs2.text("first"));
    rs2.Close();
    txtFirst->setEditText(kept);
}

} // namespace Groups
