/*
 * Edits the Services table from a modal dialog with a grid, a name box and add, delete and close
 * buttons. Picking a grid row copies its type into m_selected, the value a delete acts on, while
 * an add reads the name box. Both writes check and change the table inside one transaction and
 * reload the grid after the commit. Closing goes through done(), which runs the opener's callback
 * before the dialog ends.
 */
#include "preparations/ServiceTypesEditor.h"

#include "common/Numbers.h"
#include "common/app/Planner.h"
#include "common/db/Transaction.h"
#include "common/ui/DataControlBar.h"
#include "common/ui/DataGrid.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/Prompt.h"
#include "common/ui/RejectQuoteKey.h"
#include "common/ui/ScreenBuilder.h"

#include <QLineEdit>
#include <QPushButton>

#include <limits>

ServiceTypesEditor::ServiceTypesEditor(app::Planner& planner, const QString& name,
                                       std::function<void()> rebuildOpener, QWidget* parent)
    : QDialog(parent), m_planner(planner), m_rebuild(std::move(rebuildOpener))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("סוגי השירותים"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(ui::pixelsOf(5400), ui::pixelsOf(6600));
    const ui::ScreenBuilder sb(this);

    DataGrid1 = new ui::DataGrid(this);
    DataGrid1->setObjectName("DataGrid1");
    Adodc1 = new ui::DataControl(this);
    Adodc1->setObjectName("Adodc1");
    Adodc1->setColumns({{"Type", QStringLiteral("סוג השירות"), {}}});
    Adodc1->setCaption(QStringLiteral("סוגי השירותים"));
    Adodc1->setRecordSource("Select * from Services");
    DataGrid1->setDataControl(Adodc1);
    sb.place(DataGrid1, {240, 120, 4900, 3900});
    Adodc1Bar = new ui::DataControlBar(DataGrid1, this);
    Adodc1Bar->setObjectName("Adodc1Bar");
    sb.place(Adodc1Bar, {240, 4080, 4900, 330});
    txtName = sb.edit("txtName", {240, 4560, 3400, 315}, 255);
    sb.caption(QStringLiteral("סוג השירות :"), {3720, 4560, 1400, 315}, txtName);
    cmdAdd = sb.button("cmdAdd", QStringLiteral("הוסף"), {3000, 5040, 2100, 435});
    cmdDelete = sb.button("cmdDelete", QStringLiteral("מחק"), {240, 5040, 2100, 435});
    cmdClose = sb.button("cmdClose", QStringLiteral("סגור"), {1600, 5700, 2100, 435});
    // No row has been picked yet, so there is nothing to delete; DataGrid1_RowColChange enables
    // the button once a pick matches a loaded row.
    cmdDelete->setEnabled(false);
    ui::RejectQuoteKey::install(txtName, this);

    ui::connectGuarded(cmdAdd, &QPushButton::clicked, this, &ServiceTypesEditor::cmdAdd_Click);
    ui::connectGuarded(cmdDelete, &QPushButton::clicked, this, &ServiceTypesEditor::cmdDelete_Click);
    ui::connectGuarded(cmdClose, &QPushButton::clicked, this, &ServiceTypesEditor::cmdClose_Click);
    ui::connectGuarded(DataGrid1, &ui::DataGrid::picked, this, &ServiceTypesEditor::DataGrid1_RowColChange);
    ui::guarded(this, [this] { Adodc1->Refresh(); });
}

void ServiceTypesEditor::warn(const QString& text) { ui::Prompt::warning(this, text, windowTitle()); }

// Grid rows count from 1 and data rows from 0, so a match at data row 2 selects grid row 3. A name
// that is not in the reloaded list selects nothing here.
void ServiceTypesEditor::refresh(const QString& current)
{
    Adodc1->Refresh();
    for (int r = 0; r < Adodc1->rowCount(); ++r)
        if (Adodc1->value(r, "Type").toString() == current)
            DataGrid1->setRow(r + 1);
}

void ServiceTypesEditor::DataGrid1_RowColChange()
{
    if (DataGrid1->Row() <= 0)
        return;
    const QString name = DataGrid1->Text(QStringLiteral("סוג השירות"));
    // The scan starts at the picked row's own data row, grid row 3 being data row 2, so it
    // normally matches at once. m_selected changes only to a name that the data control holds.
    for (int r = DataGrid1->Row() - 1; r < Adodc1->rowCount(); ++r) {
        if (Adodc1->value(r, "Type").toString() == name) {
            m_selected = name;
            txtName->setText(name);
            cmdDelete->setEnabled(true);
            return;
        }
    }
}

void ServiceTypesEditor::cmdAdd_Click()
{
    const QString name = txtName->text();
    if (name.isEmpty())
        return warn(QStringLiteral(".יש להכניס שירות חדש"));
    db::Connection& cn = m_planner.connection();
    // The duplicate check, the index lookup and the insert run in one transaction; a name already
    // taken returns before the commit with nothing inserted.
    db::Transaction tx(cn);
    if (cn.ScalarNumber("Select count(*) from Services where Type = ?", {name}) > 0)
        return warn(QStringLiteral("השירות הזה כבר קיים"));
    // An index past the 64-bit range stands at its end, and the next one stays there.
    const long long m = common::roundHalfEven(cn.ScalarNumber("Select max(\"Index\") from Services"));
    // With 7 as the largest index the new type gets 8. At the top of the range adding 1 would
    // overflow a signed integer, which is undefined, so the value is kept.
    const long long next = m < std::numeric_limits<long long>::max() ? m + 1 : m;
    cn.Execute("Insert into Services (Type, \"Index\") values (?, ?)", {name, next});
    tx.commit();
    m_selected = name;
    refresh(name);
}

void ServiceTypesEditor::cmdDelete_Click()
{
    // After a delete nothing is selected until the next pick: a second press deletes nothing.
    if (m_selected.isEmpty())
        return;
    db::Connection& cn = m_planner.connection();
    db::Transaction tx(cn);
    // Offers refer to their type by name, so deleting a type still in use would leave rows in
    // Expenses whose type is no longer in Services.
    if (cn.ScalarNumber("Select count(*) from Expenses where Type = ?", {m_selected}) > 0)
        return warn(QStringLiteral("הקבוצה לא ריקה"));
    cn.Execute("Delete from Services where Type = ?", {m_selected});
    tx.commit();
    m_selected.clear();
    Adodc1->Refresh();
}

void ServiceTypesEditor::cmdClose_Click() { done(QDialog::Accepted); }

// QDialog routes accept, reject and the window's close button through here. The flag is set before
// the callback runs, so a second call, even one made during the callback, does not rebuild the
// opener's list again.
void ServiceTypesEditor::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        // The dialog closes whether the opener's lists could be read again or not.
        ui::guarded(this, [this] {
            if (m_rebuild)
                m_rebuild();
        });
    }
    QDialog::done(result);
}
