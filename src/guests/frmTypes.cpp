/*
 * Edits the guest groups: adds and deletes them, renames them or gives them another index. The
 * grid lists the groups through its own data control, while rsTypes is a second cursor over the
 * same query that fills the boxes when a grid row is picked. Writes go through GroupStore, which
 * answers with a refusal text or nothing; after a write the cursor is reopened, the grid reread
 * and the served screen's combos refilled. Changes that also reach the guests go on to reopen the
 * whole database. Two options choose between renaming and reindexing, and each locks the boxes
 * that identify the group.
 */
#include "guests/frmTypes.h"
#include "common/ui/Guard.h"
#include "common/ui/Colours.h"
#include "common/ui/Fonts.h"
#include "common/ui/Label.h"
#include "common/ui/ScreenBuilder.h"

#include "common/Numbers.h"
#include "common/db/Recordset.h"
#include "common/ui/DataGrid.h"
#include "common/ui/Prompt.h"
#include "common/ui/RejectQuoteKey.h"
#include "guests/Groups.h"
#include "guests/ServedScreen.h"
#include "common/app/Planner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {


// One text for the grid and for rsTypes, so both list the groups in the same order.
const char* const kTypesInOrder = "Select * from Types order by \"Index\"";

QString markGroupText() { return QStringLiteral("סמן את הקבוצה אותה ברצונך לעדכן"); }

} // namespace

GroupsEditor::GroupsEditor(const Served& served, QWidget* parent, int gridWidthTwips) : QDialog(parent), m_served(served)
{
    setWindowTitle(QStringLiteral("קבוצות האורחים"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(ui::pixelsOf(8445), ui::pixelsOf(7680));
    const ui::ScreenBuilder sb(this);

    DataGrid1 = new ui::DataGrid(this);
    DataGrid1->setObjectName("DataGrid1");
    Adodc1 = new ui::DataControl(this);
    Adodc1->setObjectName("Adodc1");
    Adodc1->setColumns({{"Index", QStringLiteral("אינדקס"), {}},
                        {"first", QStringLiteral("קבוצה ראשית"), {}},
                        {"second", QStringLiteral("קבוצה משנית"), {}}});
    Adodc1->setCaption(QStringLiteral("קבוצות האורחים"));
    Adodc1->setRecordSource(kTypesInOrder);
    DataGrid1->setDataControl(Adodc1);
    sb.place(DataGrid1, {480, 120, gridWidthTwips, 5295});
    auto* adodcBar = new ui::Label(Adodc1->caption(), this);
    adodcBar->setAlignment(Qt::AlignCenter);
    sb.place(adodcBar, {480, 5640, 3735, 330});

    opGroups = new QRadioButton(QStringLiteral("עדכן את שמות הקבוצות"), this);
    opGroups->setObjectName("opGroups");
    // With automatic exclusion Qt would not let the checked option be switched off, and
    // cmdClear_Click needs both off. The two handlers switch each other off instead.
    opGroups->setAutoExclusive(false);
    sb.place(opGroups, {4440, 5520, 2295, 375});
    opIndex = new QRadioButton(QStringLiteral("עדכן אינדקס"), this);
    opIndex->setObjectName("opIndex");
    opIndex->setAutoExclusive(false);
    sb.place(opIndex, {6720, 5520, 1455, 375});

    txtIndex = sb.combo("txtIndex", {6120, 6120, 975, 315}, true);
    sb.caption(QStringLiteral("אינדקס :"), {7200, 6120, 1200, 315}, txtIndex);
    txtFirst = sb.edit("txtFirst", {4440, 6600, 2655, 375});
    sb.caption(QStringLiteral("קבוצה ראשית :"), {7200, 6600, 1200, 315}, txtFirst);
    txtSecond = sb.edit("txtSecond", {4440, 7080, 2655, 375});
    sb.caption(QStringLiteral("קבוצה משנית :"), {7200, 7080, 1200, 315}, txtSecond);

    cmdUpdate = sb.button("cmdUpdate", QStringLiteral("עדכן "), {4440, 6120, 1575, 375});
    // Lies exactly over cmdUpdate: the option handlers show one and hide the other, and until an
    // option is chosen both stay hidden.
    cmdUpdateIndex = sb.button("cmdUpdateIndex", QStringLiteral("עדכן"), {4440, 6120, 1575, 375});
    cmdUpdate->hide();
    cmdUpdateIndex->hide();
    cmdClear = sb.button("cmdClear", QStringLiteral("נקה טופס"), {480, 6120, 1695, 615});
    cmdAdd = sb.button("cmdAdd", QStringLiteral("הוסף קבוצה"), {2520, 6120, 1695, 615});
    cmdClose = sb.button("cmdClose", QStringLiteral("סגור"), {480, 6840, 1695, 615});
    cmdDelete = sb.button("cmdDelete", QStringLiteral("מחק קבוצה"), {2520, 6840, 1695, 615});

    for (QWidget* box : std::initializer_list<QWidget*>{txtIndex, txtFirst, txtSecond})
        ui::RejectQuoteKey::install(box, this);

    ui::connectGuarded(cmdAdd, &QPushButton::clicked, this, &GroupsEditor::cmdAdd_Click);
    ui::connectGuarded(cmdDelete, &QPushButton::clicked, this, &GroupsEditor::cmdDelete_Click);
    ui::connectGuarded(cmdUpdate, &QPushButton::clicked, this, &GroupsEditor::cmdUpdate_Click);
    ui::connectGuarded(cmdUpdateIndex, &QPushButton::clicked, this, &GroupsEditor::cmdUpdateIndex_Click);
    ui::connectGuarded(cmdClear, &QPushButton::clicked, this, &GroupsEditor::cmdClear_Click);
    ui::connectGuarded(cmdClose, &QPushButton::clicked, this, &GroupsEditor::cmdClose_Click);
    // Set on the toggle (a screen reader toggles without a click); a click on the option
    // already set, which clears it, sets it again.
    connect(opGroups, &QRadioButton::toggled, this, [this](bool on) { if (on) ui::guarded(this, [this] { opGroups_Click(); }); });
    connect(opGroups, &QRadioButton::clicked, this, [this](bool on) { if (!on) opGroups->setChecked(true); });
    connect(opIndex, &QRadioButton::toggled, this, [this](bool on) { if (on) ui::guarded(this, [this] { opIndex_Click(); }); });
    connect(opIndex, &QRadioButton::clicked, this, [this](bool on) { if (!on) opIndex->setChecked(true); });
    ui::connectGuarded(DataGrid1, &ui::DataGrid::picked, this, &GroupsEditor::DataGrid1_Pick);

    try {
        loadSteps();
        Adodc1->Refresh();
    } catch (const db::Error& e) {
        warn(e.description());
    }
    txtIndex->setEditText(QString());
}

GroupsEditor::~GroupsEditor() { unloadSteps(); }

// Closes the cursor as soon as the dialog ends, even if the object itself lives on.
void GroupsEditor::done(int result)
{
    unloadSteps();
    QDialog::done(result);
}

void GroupsEditor::warn(const QString& text) { ui::Prompt::warning(this, text, windowTitle()); }

// Opens the cursor anew, so that it holds the rows as they are after a write, and renews the list
// of free indexes with it.
void GroupsEditor::loadSteps()
{
    unloadSteps();
    rsTypes = std::make_unique<db::Recordset>();
    rsTypes->Open(kTypesInOrder, m_served.planner.sharedConnection(), db::adOpenKeyset, db::adLockOptimistic);
    UpdateIndex();
}

void GroupsEditor::unloadSteps()
{
    if (rsTypes)
        rsTypes->Close();
    rsTypes.reset();
}

// Leaves the cursor on the group with this index. After a delete there is none to find, and the
// result of Find is ignored.
void GroupsEditor::reopenTypes(double index)
{
    loadSteps();
    rsTypes->Find("Index", index);
}

// Clearing the combo also drops its typed text, so that is kept and put back. The box is editable,
// and the text need not be among the numbers offered.
void GroupsEditor::UpdateIndex()
{
    const QString kept = txtIndex->currentText();
    txtIndex->clear();
    for (int i : Groups::freeIndexList(store().indexes()))
        txtIndex->addItem(QString::number(i));
    txtIndex->setCurrentIndex(-1);
    txtIndex->setEditText(kept);
}

// Selects the group whose index stands in the index box, so callers must clear the boxes after
// this call, not before. Grid rows count from 1 and control rows from 0: a match at r = 2 selects
// grid row 3. Without a match, as after a delete, no row is set here.
void GroupsEditor::UpdateAdodc()
{
    Adodc1->setRecordSource(kTypesInOrder);
    Adodc1->Refresh();
    const double v = indexValue();
    for (int r = 0; r < Adodc1->rowCount(); ++r) {
        if (Adodc1->value(r, "Index").toDouble() == v) {
            DataGrid1->setRow(r + 1);
            break;
        }
    }
    m_served.screen.UpdateComboBox();
}

double GroupsEditor::indexValue() const { return common::numericValue(txtIndex->currentText()); }

// True means the index was refused and the user has already been told. For example, 0 is below the
// range, and 2.5 is refused because its floor is 2.
bool GroupsEditor::indexRuleFails()
{
    const double v = indexValue();
    // A fractional index would never match a whole group number again.
    if (v < 1 || v > Groups::kMaxGroups || v != std::floor(v)) {
        warn(QStringLiteral(".אינדקס קבוצה לא חוקי, האינדקס חייב להיות מספר בין 1 ל-28"));
        return true;
    }
    return false;
}

// Built afresh for each use, so it takes the planner's present connection even after a reopen.
guests::GroupStore GroupsEditor::store() { return guests::GroupStore(m_served.planner.connection()); }

// Turns a store answer into a go-ahead: no text means the write was done, a text is shown and the
// caller stops.
bool GroupsEditor::shown(const std::optional<QString>& refusal)
{
    if (!refusal)
        return true;
    warn(*refusal);
    return false;
}

// Needs rsTypes to stand on a row; DataGrid1_Pick calls it after a successful Find.
void GroupsEditor::ShowGroup()
{
    txtIndex->setEditText(common::plainNumber(rsTypes->number("Index")));
    txtFirst->setText(rsTypes->text("first"));
    txtSecond->setText(rsTypes->text("second"));
}

void GroupsEditor::DataGrid1_Pick()
{
    // Row 0 means no row is selected, and rsTypes is null once the steps are unloaded.
    if (DataGrid1->Row() == 0 || !rsTypes)
        return;
    const QString index = DataGrid1->Text(QStringLiteral("אינדקס"));
    // Starts the search at the first row, wherever the last pick left the cursor.
    rsTypes->MoveFirst();
    if (rsTypes->Find("Index", common::numericValue(index)))
        ShowGroup();
}

// Stops at the first box that fails, so the user gets one message at a time. The range rule is
// asked for when adding; deleting and renaming use the index to point at a group already there.
bool GroupsEditor::boxesFilled(const QString& noIndexText, bool indexRule)
{
    if (txtIndex->currentText().isEmpty()) {
        warn(noIndexText);
        return false;
    }
    if (indexRule && indexRuleFails())
        return false;
    if (txtFirst->text().isEmpty()) {
        warn(QStringLiteral(".יש להגדיר קבוצה ראשית"));
        return false;
    }
    if (txtSecond->text().isEmpty()) {
        warn(QStringLiteral(".יש להגדיר קבוצה משנית"));
        return false;
    }
    return true;
}

void GroupsEditor::cmdAdd_Click()
{
    if (!boxesFilled(QStringLiteral(".יש להכניס אינדקס קבוצה"), true))
        return;
    const double v = indexValue();
    if (!shown(store().add(v, txtFirst->text(), txtSecond->text())))
        return;
    reopenTypes(v);
    UpdateAdodc();
}

void GroupsEditor::cmdDelete_Click()
{
    if (!boxesFilled(QStringLiteral(".יש להכניס אינדקס קבוצה"), false))
        return;
    const double v = indexValue();
    // The group removed is the one the three boxes name.
    if (!shown(store().remove(v, txtFirst->text(), txtSecond->text())))
        return;
    reopenTypes(v);
    UpdateAdodc();
    // Clears the boxes last, since UpdateAdodc still reads the index from them.
    cmdClear_Click();
    m_served.screen.clearKeepingFocus();
}

// Here the index identifies the group and the two names are the new values: 3 with new names
// renames group 3.
void GroupsEditor::cmdUpdate_Click()
{
    if (!boxesFilled(QStringLiteral(".סמן את הקבוצה אותה ברצונך לעדכן"), false))
        return;
    const double v = indexValue();
    if (!shown(store().rename(v, txtFirst->text(), txtSecond->text())))
        return;
    afterGuestsRewritten(v);
}

// The reverse of cmdUpdate_Click: the two names identify the group and the index is the new value.
// Picking group 3 and typing 5 over it sends its names with 5.
void GroupsEditor::cmdUpdateIndex_Click()
{
    if (txtIndex->currentText().isEmpty()) {
        warn(QStringLiteral(".יש להכניס אינדקס קבוצה"));
        return;
    }
    if (indexRuleFails())
        return;
    if (txtFirst->text().isEmpty() || txtSecond->text().isEmpty()) {
        warn(QStringLiteral(".סמן את הקבוצה אותה ברצונך לעדכן"));
        return;
    }
    const double v = indexValue();
    if (!shown(store().reindex(txtFirst->text(), txtSecond->text(), v)))
        return;
    afterGuestsRewritten(v);
}

// After a group's new names or new index reached its guests: show the group, let the
// served screen forget its guest, and reopen the database so the shared cursor sees it.
void GroupsEditor::afterGuestsRewritten(double index)
{
    reopenTypes(index);
    UpdateAdodc();
    m_served.screen.clearKeepingFocus();
    // The dialog's own cursor uses the shared connection, so it is closed before the planner
    // reopens the database and opened again on the new one.
    unloadSteps();
    m_served.planner.reopen();
    loadSteps();
    cmdClear_Click();
}

// Unchecking the options sends toggled(false), which their connections ignore, so no handler runs
// and no message appears. The boxes are enabled again because either option may have locked some
// of them.
void GroupsEditor::cmdClear_Click()
{
    txtIndex->setEditText(QString());
    txtFirst->clear();
    txtSecond->clear();
    opGroups->setChecked(false);
    opIndex->setChecked(false);
    cmdUpdate->hide();
    cmdUpdateIndex->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{txtIndex, txtFirst, txtSecond})
        w->setEnabled(true);
}

// Goes through done(), which closes the cursor.
void GroupsEditor::cmdClose_Click() { reject(); }

// The index box is locked and emptied because it is the key of a rename: it is to be filled by
// picking a group in the grid. Checking an option already checked sends no toggle, so the handler
// does not call itself.
void GroupsEditor::opGroups_Click()
{
    opGroups->setChecked(true);
    opIndex->setChecked(false);
    cmdUpdateIndex->hide();
    cmdUpdate->show();
    txtFirst->setEnabled(true);
    txtSecond->setEnabled(true);
    txtIndex->setEnabled(false);
    txtIndex->setEditText(QString());
    warn(markGroupText());
}

// Locks and empties the names, which a pick in the grid then fills as the key, and leaves the
// index open for typing the new number.
void GroupsEditor::opIndex_Click()
{
    opIndex->setChecked(true);
    opGroups->setChecked(false);
    cmdUpdateIndex->show();
    cmdUpdate->hide();
    txtFirst->setEnabled(false);
    txtSecond->setEnabled(false);
    txtFirst->clear();
    txtSecond->clear();
    txtIndex->setEnabled(true);
    warn(markGroupText());
}

frmTypes::frmTypes(const Served& served, QWidget* parent) : GroupsEditor(served, parent, 7695)
{
    setObjectName("frmTypes");
}

// Differs from frmTypes in its object name and a slightly wider grid, 7815 twips against 7695.
frmTypes3::frmTypes3(const Served& served, QWidget* parent) : GroupsEditor(served, parent, 7815)
{
    setObjectName("frmTypes3");
}
