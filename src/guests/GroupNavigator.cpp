/*
 * Moves the shared guests cursor from group to group and has the served screen redraw itself from
 * the row reached. The group buttons clear the screen, search the cursor for a group index and
 * then call UpdateForm, while a grid pick searches by name instead. A change of the index box
 * takes another path: it reloads the grid with that group's guests and leaves the cursor where it
 * is. Database errors are caught in the handlers and shown as a warning.
 */
#include "guests/GroupNavigator.h"
#include "common/Texts.h"

#include "common/Numbers.h"
#include "common/db/Recordset.h"
#include "common/ui/DataGrid.h"
#include "common/ui/Prompt.h"
#include "guests/GroupStore.h"
#include "guests/ServedScreen.h"
#include "common/app/Planner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace guests {

// For example 2.5 gives 2, 3.5 gives 4, and 40000 is held at 32767.
int asInteger(double value)
{
    const long long v = common::roundHalfEven(value);
    return int(std::clamp<long long>(v, -32768, 32767));
}

bool findInGroup(db::Recordset& rs, const QVariant& index, const QString& name)
{
    if (rs.EOF_())
        return false;
    // Kept because the search by name moves the cursor, and the second search has to start from
    // the same row as the first.
    const qint64 from = rs.Bookmark(); // 0 before the first row
    if (!index.isNull() && rs.Find("Name", name)) {
        const QVariant found = rs.field("Index");
        if (!found.isNull() && found.toDouble() == index.toDouble())
            return true;
    }
    // Elsewhere or nowhere: the group's first guest, and on from there.
    if (from == 0 || !rs.setBookmark(from))
        rs.MoveFirst();
    // The order matters: the cursor first reaches the group, then looks for the name from there
    // on. If the group is not found, the name is not searched for.
    return rs.Find("Index", index) && rs.Find("Name", name);
}

} // namespace guests

GroupNavigator::GroupNavigator(const Served& served, const Controls& controls)
    : QObject(served.widget), m_served(served), m_controls(controls)
{
    // A screen may lack some of the buttons; a null one is skipped.
    auto hook = [&](QPushButton* b, void (GroupNavigator::*handler)()) {
        if (b)
            connect(b, &QPushButton::clicked, this, handler);
    };
    hook(controls.first, &GroupNavigator::cmdMoveFirst_Click);
    hook(controls.last, &GroupNavigator::cmdMoveLast_Click);
    hook(controls.next, &GroupNavigator::cmdMoveNext_Click);
    hook(controls.previous, &GroupNavigator::cmdMovePrev_Click);
    connect(served.grid, &ui::DataGrid::picked, this, &GroupNavigator::DataGrid1_Pick);
    connect(served.indexBox, &QLineEdit::textChanged, this, &GroupNavigator::txtIndex_Change);
}

void GroupNavigator::setIndexText(QLineEdit* box, const QString& text)
{
    // QLineEdit::setText sends no textChanged when the text stays the same, so the signal is sent
    // by hand.
    if (box->text() == text) {
        // Assigning the same text still reloads the group.
        emit box->textChanged(text);
        return;
    }
    box->setText(text);
}

void GroupNavigator::report(const QString& text) { ui::Prompt::warning(m_served.widget, text, m_served.widget->windowTitle()); }

bool GroupNavigator::tableEmpty()
{
    // Tests the cursor's position and does not count rows, so callers must not arrive here with
    // the cursor run off the end.
    if (!m_served.planner.guests().EOF_())
        return false;
    report(common::texts::emptyTable());
    return true;
}

void GroupNavigator::cmdMoveFirst_Click()
{
    try {
        if (tableEmpty())
            return;
        m_served.screen.cmdClear_Click();
        m_served.planner.guests().MoveFirst();
        m_served.screen.UpdateForm();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

// Has no try block of its own; both callers catch db::Error.
void GroupNavigator::lastGroup()
{
    if (tableEmpty())
        return;
    m_served.screen.cmdClear_Click();
    const int m = guests::asInteger(m_served.planner.connection().ScalarNumber("Select max(\"Index\") from Guests"));
    db::Recordset& rs = m_served.planner.guests();
    rs.MoveFirst();
    // With no row at the rounded highest index, the last row of the cursor stands in for the last
    // group.
    if (!rs.Find("Index", double(m)))
        rs.MoveLast();
    m_served.screen.UpdateForm();
}

void GroupNavigator::cmdMoveLast_Click()
{
    try {
        lastGroup();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

void GroupNavigator::cmdMoveNext_Click()
{
    try {
        if (tableEmpty())
            return;
        m_served.screen.cmdClear_Click();
        db::Recordset& rs = m_served.planner.guests();
        const int m = guests::asInteger(m_served.planner.connection().ScalarNumber("Select max(\"Index\") from Guests"));
        int k = guests::asInteger(rs.number("Index") + 1);
        // Group indexes may have gaps, so each number up to the highest is tried, from the first
        // row every time because Find only goes forward. With groups 1, 2 and 5 and the cursor in
        // 2, k runs 3, 4, 5 and stops at 5. In the last group the loop does not run and the same
        // row is shown again.
        while (k <= m) {
            rs.MoveFirst();
            if (rs.Find("Index", double(k)))
                break;
            ++k;
        }
        if (rs.EOF_()) {
            // A failed search leaves the cursor at EOF, which lastGroup would report as an empty
            // table, hence the step back to the first row.
            rs.MoveFirst();
            lastGroup();
            return;
        }
        m_served.screen.UpdateForm();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

void GroupNavigator::cmdMovePrev_Click()
{
    try {
        if (tableEmpty())
            return;
        db::Recordset& rs = m_served.planner.guests();
        // Before the first row there is no index to read, so the cursor only steps onto that row
        // and the screen is left alone.
        if (rs.BOF()) {
            rs.MoveFirst();
            return;
        }
        m_served.screen.cmdClear_Click();
        int k = guests::asInteger(rs.number("Index") - 1);
        // From group 1 the step back gives 0, which becomes 1, so the walk stays in the first
        // group.
        if (k == 0)
            k = 1;
        while (k > 0) {
            rs.MoveFirst();
            if (rs.Find("Index", double(k)))
                break;
            --k;
        }
        // No lower index was found, so the first row is shown.
        if (rs.EOF_())
            rs.MoveFirst();
        m_served.screen.UpdateForm();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

void GroupNavigator::DataGrid1_Pick()
{
    try {
        if (tableEmpty())
            return;
        db::Recordset& rs = m_served.planner.guests();
        rs.MoveFirst();
        ui::DataGrid* grid = m_served.grid;
        if (grid->Row() == 0)
            return;
        // Grid rows count from 1 and 0 means no row, while the data control counts from 0.
        const QString name = grid->dataControl()->value(int(grid->Row()) - 1, m_controls.keyColumn).toString();
        if (rs.Find("Name", name))
            m_served.screen.UpdateForm();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

void GroupNavigator::txtIndex_Change()
{
    // The pickers are locked before the checks below, so even emptying the index box locks them.
    if (m_controls.primary)
        m_controls.primary->setEnabled(false);
    if (m_controls.secondary)
        m_controls.secondary->setEnabled(false);
    try {
        const app::Planner& planner = m_served.planner;
        const QString text = m_served.indexBox->text();
        // isOpen is asked before the guests cursor is touched, and the cursor must stand on a row
        // because its index is read below.
        if (text.isEmpty() || !planner.isOpen() || planner.guests().EOF_() || planner.guests().BOF())
            return;
        ui::DataControl* control = m_served.grid->dataControl();
        const double index = common::numericValue(text);
        control->setRecordSource("Select * from Guests where \"Index\" = ? order by Name", {index});
        // The caption names the group listed: an index typed after a clear need not be the
        // group of the shared cursor's row.
        const db::Recordset& rs = planner.guests();
        QString caption;
        // The cursor's own row saves a query when it belongs to the group; otherwise Types is
        // asked. If neither knows the index, the caption stays empty.
        if (rs.number("Index") == index)
            caption = rs.text("First") + " : " + rs.text("Second");
        else if (const auto pair = guests::GroupStore(planner.connection()).pairOf(index))
            caption = pair->first + " : " + pair->second;
        m_served.grid->setCaption(caption);
        control->setCaption(caption);
        control->Refresh();
    } catch (const db::Error& e) {
        report(e.description());
    }
}
