#include "guests/GroupNavigator.h"

#include "common/Numbers.h"
#include "common/db/Recordset.h"
#include "common/ui/DataGrid.h"
#include "common/ui/Prompt.h"
#include "guests/ServedScreen.h"
#include "common/app/Planner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace guests {

int asInteger(double value)
{
    const long long v = common::roundHalfEven(value);
    return int(std::clamp<long long>(v, -32768, 32767));
}

} // namespace guests

GroupNavigator::GroupNavigator(ServedScreen& screen) : QObject(screen.servedWidget()), m_screen(screen)
{
    QWidget* w = screen.servedWidget();
    auto hook = [&](const char* name, void (GroupNavigator::*handler)()) {
        if (auto* b = w->findChild<QPushButton*>(name))
            connect(b, &QPushButton::clicked, this, handler);
    };
    hook("cmdMoveFirst", &GroupNavigator::cmdMoveFirst_Click);
    hook("cmdMoveLast", &GroupNavigator::cmdMoveLast_Click);
    hook("cmdMoveNext", &GroupNavigator::cmdMoveNext_Click);
    hook("cmdMovePrev", &GroupNavigator::cmdMovePrev_Click);
    connect(screen.dataGrid(), &ui::DataGrid::picked, this, &GroupNavigator::DataGrid1_Pick);
    connect(screen.indexBox(), &QLineEdit::textChanged, this, &GroupNavigator::txtIndex_Change);
}

void GroupNavigator::setIndexText(ServedScreen& screen, const QString& text)
{
    QLineEdit* box = screen.indexBox();
    if (box->text() == text) {
        // Assigning the same text still reloads the group.
        emit box->textChanged(text);
        return;
    }
    box->setText(text);
}

void GroupNavigator::report(const QString& text) { ui::Prompt::warning(m_screen.servedWidget(), text, m_screen.servedCaption()); }

bool GroupNavigator::tableEmpty()
{
    if (!m_screen.planner().guests().EOF_())
        return false;
    report(QStringLiteral("הטבלה ריקה"));
    return true;
}

void GroupNavigator::cmdMoveFirst_Click()
{
    try {
        if (tableEmpty())
            return;
        m_screen.cmdClear_Click();
        m_screen.planner().guests().MoveFirst();
        m_screen.UpdateForm();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

void GroupNavigator::lastGroup()
{
    if (tableEmpty())
        return;
    m_screen.cmdClear_Click();
    const int m = guests::asInteger(m_screen.planner().connection().ScalarNumber("Select max(\"Index\") from Guests"));
    db::Recordset& rs = m_screen.planner().guests();
    rs.MoveFirst();
    if (!rs.Find("Index", double(m)))
        rs.MoveLast();
    m_screen.UpdateForm();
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
        m_screen.cmdClear_Click();
        db::Recordset& rs = m_screen.planner().guests();
        const int m = guests::asInteger(m_screen.planner().connection().ScalarNumber("Select max(\"Index\") from Guests"));
        int k = guests::asInteger(rs.number("Index") + 1);
        while (k <= m) {
            rs.MoveFirst();
            if (rs.Find("Index", double(k)))
                break;
            ++k;
        }
        if (rs.EOF_()) {
            rs.MoveFirst();
            lastGroup();
            return;
        }
        m_screen.UpdateForm();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

void GroupNavigator::cmdMovePrev_Click()
{
    try {
        if (tableEmpty())
            return;
        db::Recordset& rs = m_screen.planner().guests();
        if (rs.BOF()) {
            rs.MoveFirst();
            return;
        }
        m_screen.cmdClear_Click();
        int k = guests::asInteger(rs.number("Index") - 1);
        if (k == 0)
            k = 1;
        while (k > 0) {
            rs.MoveFirst();
            if (rs.Find("Index", double(k)))
                break;
            --k;
        }
        if (rs.EOF_())
            rs.MoveFirst();
        m_screen.UpdateForm();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

void GroupNavigator::DataGrid1_Pick()
{
    try {
        if (tableEmpty())
            return;
        db::Recordset& rs = m_screen.planner().guests();
        rs.MoveFirst();
        ui::DataGrid* grid = m_screen.dataGrid();
        if (grid->Row() == 0)
            return;
        const QString name = grid->Text(QStringLiteral("שם"));
        if (rs.Find("Name", name))
            m_screen.UpdateForm();
    } catch (const db::Error& e) {
        report(e.description());
    }
}

void GroupNavigator::txtIndex_Change()
{
    m_screen.primaryGroupList()->setEnabled(false);
    m_screen.secondaryGroupList()->setEnabled(false);
    try {
        const app::Planner& planner = m_screen.planner();
        const QString text = m_screen.indexBox()->text();
        if (text.isEmpty() || !planner.isOpen() || planner.guests().EOF_() || planner.guests().BOF())
            return;
        ui::DataControl* control = m_screen.dataControl();
        control->setRecordSource("Select * from Guests where \"Index\" = ? order by Name", {common::numericValue(text)});
        const QString caption = planner.guests().text("First") + " : " + planner.guests().text("Second");
        m_screen.dataGrid()->setCaption(caption);
        control->setCaption(caption);
        control->Refresh();
    } catch (const db::Error& e) {
        report(e.description());
    }
}
