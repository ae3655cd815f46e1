/*
 * Shows and edits the rows of Expenses one at a time through the cursor rs, beside a grid of one
 * type's offers and a grid of the chosen ones. Form_Load opens the cursor, and the moves and grid
 * picks position it before UpdateForm copies its row into the controls. SaveExpense goes the other
 * way, then reopens the cursor and finds the saved row again. The grids read through their own
 * data controls, so they are matched to the cursor by offer name and must be refreshed after each
 * write.
 */
#include "preparations/frmExpenses.h"
#include "common/Texts.h"

#include "common/Numbers.h"
#include "common/app/Planner.h"
#include "shell/DollarRate.h"
#include "common/ui/Colours.h"
#include "common/ui/DataGrid.h"
#include "common/ui/Fonts.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"
#include "common/ui/RejectQuoteKey.h"
#include "common/ui/ScreenBuilder.h"
#include "common/ui/TitlePicture.h"
#include "preparations/Reports.h"
#include "preparations/ServiceTypesEditor.h"
#include "shell/AdBanner.h"
#include "shell/Screens.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <limits>

namespace {

// Ordering by type index keeps the offers of one type together, which the moves between types and
// the step to the next offer rely on.
const char* const kOffers = "Select * From Expenses order by \"Index\"";

// A null counts as 0 and so reads as not chosen.
QString yesNo(const QVariant& v) { return v.toDouble() != 0 ? QStringLiteral("כן") : QStringLiteral("לא"); }
// A null price leaves the cell empty instead of showing a price of zero.
QString shekels(const QVariant& v) { return v.isNull() ? QString() : common::shekelText(v.toDouble()); }
QString plain(const QVariant& v) { return v.isNull() ? QString() : common::plainNumber(v.toDouble()); }

} // namespace

frmExpenses::frmExpenses(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QStringLiteral("טופס עידכון הוצאות"));
    setLayoutDirection(Qt::RightToLeft);
    resize(ui::pixelsOf(15240), ui::pixelsOf(11115));
    const ui::ScreenBuilder sb(this);
    ui::Colours::background(this, ui::Colours::helpBack);

    txtName = sb.textBox("txtName", {10200, 720, 3000, 315}, 255);
    sb.caption(QStringLiteral(": שם"), {13320, 720, 1500, 315}, txtName);
    cmdName = sb.button("cmdName", QStringLiteral("עדכן שם"), {8400, 720, 1695, 375});
    cmbType = sb.combo("cmbType", {10200, 1140, 3000, 360}, false);
    sb.caption(QStringLiteral(": סוג"), {13320, 1140, 1500, 315}, cmbType);
    cmdTypes = sb.button("cmdTypes", QStringLiteral("רשימת הסוגים"), {8400, 1140, 1695, 375});
    txtIndex = sb.textBox("txtIndex", {8400, 1560, 1000, 315});
    // The index box is never shown to the user; it serves as working storage for the current
    // type's index, which txtIndex_Change, SaveExpense and cmdDelete_Click read back.
    txtIndex->setEnabled(false);
    txtIndex->hide();
    sb.caption(QStringLiteral(":אינדקס סוג"), {9500, 1560, 1500, 315}, txtIndex)->hide();
    txtPhone1 = sb.textBox("txtPhone1", {10200, 1980, 3000, 315}, 50);
    sb.caption(QStringLiteral(": טלפון"), {13320, 1980, 1500, 315}, txtPhone1);
    txtPhone2 = sb.textBox("txtPhone2", {10200, 2400, 3000, 315}, 50);
    sb.caption(QStringLiteral(": טלפון נוסף"), {13320, 2400, 1500, 315}, txtPhone2);
    txtDetails = sb.make<QPlainTextEdit>("txtDetails", {8400, 2820, 4800, 1200});
    sb.caption(QStringLiteral(": פרטים"), {13320, 2820, 1500, 315}, txtDetails);
    txtPrice = sb.textBox("txtPrice", {11400, 4140, 1800, 315});
    sb.caption(QStringLiteral(": מחיר"), {13320, 4140, 1500, 315}, txtPrice);
    sb.caption(QStringLiteral("ש\"ח"), {10800, 4140, 500, 315});
    txtDollar = sb.textBox("txtDollar", {8400, 4140, 1800, 315});
    sb.caption(QStringLiteral("דולר"), {7800, 4140, 500, 315}, txtDollar);
    cmdDollar = sb.button("cmdDollar", QStringLiteral("שער הדולר"), {8400, 4560, 1695, 375});
    chkChosen = sb.check("chkChosen", QStringLiteral(": נבחר"), {11400, 4560, 1800, 315});

    cmdAdd = sb.button("cmdAdd", QStringLiteral("הוסף חדש"), {11520, 5160, 1695, 375});
    cmdUpdate = sb.button("cmdUpdate", QStringLiteral("עדכן"), {9720, 5160, 1695, 375});
    cmdUpdateAndMove = sb.button("cmdUpdateAndMove", QStringLiteral("עדכן ועבור לבא"), {7920, 5160, 1695, 375});
    cmdDelete = sb.button("cmdDelete", QStringLiteral("מחק"), {11520, 5640, 1695, 375});
    cmdClear = sb.button("cmdClear", QStringLiteral("נקה טופס"), {9720, 5640, 1695, 375});
    cmdMeeting = sb.button("cmdMeeting", QStringLiteral("קבע פגישה"), {7920, 5640, 1695, 375});
    cmdPrint = sb.button("cmdPrint", QStringLiteral("הפקת דו\"חות"), {9720, 6120, 1695, 375});

    // Builds a grid with its data control, handing the control back through the reference. The
    // filter goes on the viewport because mouse presses in a Qt scroll area arrive there and not
    // at the grid itself.
    auto grid = [&](const char* gridName, const char* controlName, ui::DataControl*& control) {
        auto* g = new ui::DataGrid(this);
        g->setObjectName(gridName);
        control = new ui::DataControl(this);
        control->setObjectName(controlName);
        g->setDataControl(control);
        g->viewport()->installEventFilter(this);
        return g;
    };
    lblGrid1 = new ui::Label(this);
    lblGrid1->setObjectName("lblGrid1");
    lblGrid1->setAlignment(Qt::AlignCenter);
    sb.place(lblGrid1, {240, 600, 7200, 300});
    DataGrid1 = grid("DataGrid1", "Adodc1", Adodc1);
    Adodc1->setColumns({{"Chosen", QStringLiteral("נבחר"), yesNo},
                        {"Name", QStringLiteral("שם"), {}},
                        {"Price", QStringLiteral("מחיר"), shekels}});
    // Matches only offers whose type is literally "none", which keeps the grid empty until a type
    // is picked and cmbType_Click replaces the query.
    Adodc1->setRecordSource("Select * from Expenses where Type = ?", {QStringLiteral("none")});
    sb.place(DataGrid1, {240, 900, 7200, 2800});
    cmdMoveFirst = sb.button("cmdMoveFirst", QStringLiteral("עבור לראשון"), {5760, 3780, 1695, 375});
    cmdMovePrev = sb.button("cmdMovePrev", QStringLiteral("הקודם"), {3960, 3780, 1695, 375});
    cmdMoveNext = sb.button("cmdMoveNext", QStringLiteral("הבא"), {2160, 3780, 1695, 375});
    cmdMoveLast = sb.button("cmdMoveLast", QStringLiteral("עבור לאחרון"), {240, 3780, 1695, 375});
    auto* chosenCaption = new ui::Label(QStringLiteral("השירותים שנבחרו"), this);
    chosenCaption->setAlignment(Qt::AlignCenter);
    sb.place(chosenCaption, {240, 4260, 7200, 300});
    DataGrid2 = grid("DataGrid2", "Adodc2", Adodc2);
    Adodc2->setColumns({{"Type", QStringLiteral("סוג"), {}},
                        {"Name", QStringLiteral("שם"), {}},
                        {"Price", QStringLiteral("מחיר"), shekels}});
    Adodc2->setRecordSource("select * from Expenses where Chosen <> 0");
    DataGrid2->setCaption(QStringLiteral("השירותים שנבחרו"));
    sb.place(DataGrid2, {240, 4560, 7200, 2700});
    txtSum = sb.textBox("txtSum", {3600, 7380, 2400, 315});
    txtSum->setReadOnly(true);
    sb.caption(QStringLiteral("סה\"כ הוצאות :"), {6120, 7380, 1500, 315}, txtSum);
    sb.caption(QStringLiteral("ש\"ח"), {3000, 7380, 500, 315});

    cmdHelp = sb.button("cmdHelp", QStringLiteral("עזרה"), {240, 60, 1695, 375});
    cmdReturn = sb.button("cmdReturn", QStringLiteral("חזרה למסך הראשי"), {12600, 60, 2400, 375});
    for (QPushButton* b : {cmdHelp, cmdReturn})
        b->setFont(ui::Fonts::sansSerif(9.75, true));
    Image1 = ui::titlePicture(this, {2160, 60, 6000, 510});

    Frame6 = new AdBanner(this);
    sb.place(Frame6, {240, 8280, 14535, 2775});

    ui::RejectQuoteKey::install(txtName, this);
    txtDollar->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText or clear, so emptying the box in
    // UpdateForm does not count as an entry.
    connect(txtDollar, &QLineEdit::textEdited, this, [this] { m_dollarEdited = true; });

    auto on = [this](QPushButton* b, void (frmExpenses::*handler)()) {
        ui::connectGuarded(b, &QPushButton::clicked, this, handler);
    };
    on(cmdAdd, &frmExpenses::cmdAdd_Click);
    on(cmdUpdate, &frmExpenses::cmdUpdate_Click);
    on(cmdUpdateAndMove, &frmExpenses::cmdUpdateAndMove_Click);
    on(cmdName, &frmExpenses::cmdName_Click);
    on(cmdDelete, &frmExpenses::cmdDelete_Click);
    on(cmdClear, &frmExpenses::cmdClear_Click);
    on(cmdMoveFirst, &frmExpenses::cmdMoveFirst_Click);
    on(cmdMovePrev, &frmExpenses::cmdMovePrev_Click);
    on(cmdMoveNext, &frmExpenses::cmdMoveNext_Click);
    on(cmdMoveLast, &frmExpenses::cmdMoveLast_Click);
    on(cmdDollar, &frmExpenses::cmdDollar_Click);
    on(cmdMeeting, &frmExpenses::cmdMeeting_Click);
    on(cmdTypes, &frmExpenses::cmdTypes_Click);
    on(cmdPrint, &frmExpenses::cmdPrint_Click);
    on(cmdHelp, &frmExpenses::cmdHelp_Click);
    on(cmdReturn, &frmExpenses::cmdReturn_Click);
    // The pick runs on every selection: a new one, and the user's pick of the same one.
    connect(cmbType, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_pickedByChange = true;
        if (i >= 0)
            ui::guarded(this, [this] { cmbType_Click(); });
    });
    connect(cmbType, &QComboBox::activated, this, [this](int i) {
        const bool ran = m_pickedByChange;
        m_pickedByChange = false;
        if (!ran && i >= 0)
            ui::guarded(this, [this] { cmbType_Click(); });
    });
    ui::connectGuarded(DataGrid1, &ui::DataGrid::picked, this, &frmExpenses::DataGrid1_Click);
    ui::connectGuarded(DataGrid2, &ui::DataGrid::picked, this, &frmExpenses::DataGrid2_Click);
}

frmExpenses::~frmExpenses() = default;

void frmExpenses::warn(const QString& text) { ui::Prompt::warning(this, text, caption()); }
void frmExpenses::showError(const QString& description) { warn(description); }
void frmExpenses::noRows() { warn(common::texts::emptyTable()); }

bool frmExpenses::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDollar && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // By the time the focus-out event is delivered, Qt already reports the widget that gains
        // the focus; it is null when no widget of the application gets it.
        QWidget* next = QApplication::focusWidget();
        // Only a move to another control of this screen is a leave; a prompt, a popup or
        // another window taking the focus is not.
        const bool prompting = m_askingRate || shell::askingDollarRate();
        if (!prompting && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next &&
            isAncestorOf(next)) {
            ui::guarded(this, [this] { txtDollar_LostFocus(); });
        }
    } else if (event->type() == QEvent::MouseButtonPress &&
               (watched == DataGrid1->viewport() || watched == DataGrid2->viewport())) {
        // A click below the rows is a click on the grid too; a click on a row comes as picked().
        auto* grid = watched == DataGrid1->viewport() ? DataGrid1 : DataGrid2;
        if (!grid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
            ui::guarded(this, [this, grid] { grid == DataGrid1 ? DataGrid1_Click() : DataGrid2_Click(); });
    }
    // The event is passed on in every case, so the box and the grids still do their own handling
    // of it.
    return ui::WorkScreen::eventFilter(watched, event);
}

void frmExpenses::openCursor() { preparations::openCursor(rs, kOffers, m_planner.sharedConnection()); }

bool frmExpenses::hasRow() const { return preparations::hasRow(rs); }

// The cursor comes first because the handlers need it, and the form stays blank since UpdateForm
// is not called. A failed read is reported, and the steps after the try block still run.
void frmExpenses::Form_Load()
{
    try {
        openCursor();
        UpdateCombo();
        ChosenTotal();
        Adodc2->Refresh();
    } catch (const common::Error& e) {
        showError(e.description());
    }
    // These four act on the offer shown, and none is shown yet; UpdateForm enables them through
    // EnableButtens.
    for (QPushButton* b : {cmdUpdate, cmdName, cmdUpdateAndMove, cmdDelete})
        b->setEnabled(false);
    Frame6->start();
}

void frmExpenses::Form_Unload()
{
    if (rs)
        rs->Close();
    // Dropping the cursor leaves rs null, a state that findShown and cmdClear_Click test for.
    rs.reset();
}

void frmExpenses::ChosenTotal()
{
    const QVariant v = m_planner.connection().Scalar("Select sum(Price) from Expenses where Chosen <> 0");
    // SQL's sum over no rows is null and not 0, so an empty selection has to be turned into "0"
    // here.
    txtSum->setText(v.isNull() ? QStringLiteral("0") : common::plainNumber(v.toDouble()));
}

void frmExpenses::UpdateCombo() { preparations::fillTypes(cmbType, m_planner.connection()); }

void frmExpenses::selectType(const QString& type)
{
    // An empty or unknown type gives -1, which clears the selection and skips the pick.
    const int i = type.isEmpty() ? -1 : cmbType->findText(type, Qt::MatchExactly);
    {
        // With the signals blocked, the direct call below is the only run of the pick. It also
        // runs when the index does not change, and its errors reach the caller instead of the
        // guard in the signal handler.
        const QSignalBlocker quiet(cmbType);
        cmbType->setCurrentIndex(i);
    }
    if (i >= 0)
        cmbType_Click();
}

// Loads the type's offers by name, then looks up the type's index in Services and narrows the same
// grid by that index. Where Services has no index for the type, the list by name stays.
void frmExpenses::cmbType_Click()
{
    const QString type = cmbType->currentText();
    if (type.isEmpty())
        return;
    Adodc1->setRecordSource("Select * from Expenses where Type = ? order by \"Index\"", {type});
    Adodc1->setCaption(type);
    DataGrid1->setCaption(type);
    lblGrid1->setText(type);
    Adodc1->Refresh();
    const auto rows = m_planner.connection().Rows("Select \"Index\" from Services where Type = ?", {type});
    if (!rows.empty() && !rows.front()[0].isNull()) {
        const QSignalBlocker quiet(txtIndex);
        txtIndex->setText(common::plainNumber(rows.front()[0].toDouble()));
    }
    // The explicit call makes the grid follow the index just stored, as the box was filled with
    // its signals blocked.
    if (!rows.empty() && !rows.front()[0].isNull())
        txtIndex_Change();
}

// Switches the first grid to the offers carrying the index in the box. With an empty box or no
// current cursor row, the grid keeps the query it had.
void frmExpenses::txtIndex_Change()
{
    if (txtIndex->text().isEmpty() || !hasRow())
        return;
    Adodc1->setRecordSource("Select * from Expenses where \"Index\" = ? order by \"Index\"",
                            {common::numericValue(txtIndex->text())});
    Adodc1->Refresh();
}

void frmExpenses::EnableButtens()
{
    for (QPushButton* b : {cmdUpdate, cmdName, cmdUpdateAndMove, cmdDelete, cmdMoveNext, cmdMovePrev,
                           cmdMoveFirst, cmdMoveLast})
        b->setEnabled(true);
}

void frmExpenses::setMovesEnabled(bool on)
{
    for (QPushButton* b : {cmdMoveFirst, cmdMovePrev, cmdMoveNext, cmdMoveLast})
        b->setEnabled(on);
}

// Copies the cursor's row into the controls. Callers position rs first; with no row the remembered
// name is forgotten, the user is told and the total falls to 0.
void frmExpenses::UpdateForm()
{
    if (!hasRow()) {
        m_shownName.clear();
        noRows();
        EnableButtens();
        Adodc1->Refresh();
        Adodc2->Refresh();
        txtSum->setText(QStringLiteral("0"));
        m_planner.UpdateNumbers();
        return;
    }
    // This must come before the index box is filled: the pick writes the index from Services into
    // that box, and the offer's own stored index then replaces it.
    selectType(rs->field("Type").isNull() ? QString() : rs->text("Type"));
    txtName->setText(rs->text("Name"));
    m_shownName = rs->text("Name");
    {
        const QSignalBlocker quiet(txtIndex);
        txtIndex->setText(plain(rs->field("Index")));
    }
    txtIndex_Change();
    txtPhone1->setText(rs->text("Phone1"));
    txtPhone2->setText(rs->text("Phone2"));
    txtDetails->setPlainText(rs->text("Details"));
    txtPrice->setText(plain(rs->field("Price")));
    // Dollars typed for another offer are no part of this one.
    txtDollar->clear();
    m_dollarEdited = false;
    chkChosen->setChecked(rs->flag("Chosen"));
    ChosenTotal();
    EnableButtens();
    // Runs after m_shownName and the check box are set, as it reads both to decide which rows to
    // select.
    SyncGrids();
    m_planner.UpdateNumbers();
}

// Reloads the list and selects the first row with that name, data row 0 being grid row 1. A
// missing name still reloads the list but selects nothing.
void frmExpenses::selectNameIn(ui::DataControl* control, ui::DataGrid* grid, const QString& name)
{
    control->Refresh();
    for (int r = 0; r < control->rowCount(); ++r) {
        if (control->value(r, "Name").toString() == name) {
            grid->setRow(r + 1);
            return;
        }
    }
}

void frmExpenses::SyncGrids()
{
    const QString name = m_shownName;
    selectNameIn(Adodc1, DataGrid1, name);
    if (chkChosen->isChecked())
        selectNameIn(Adodc2, DataGrid2, name);
    else
        Adodc2->Refresh();
}

bool frmExpenses::findShown()
{
    if (m_shownName.isEmpty() || !rs || rs->RecordCount() == 0) {
        noRows();
        return false;
    }
    // Rewinding first lets the search cover the whole cursor, wherever the last move left it.
    rs->MoveFirst();
    if (!rs->Find("Name", m_shownName)) {
        noRows();
        return false;
    }
    return true;
}

// Writes into the cursor's current row, or into a new one when adding, so an update needs
// findShown to have succeeded first. Empty boxes are skipped: clearing a phone box and saving
// leaves the stored phone as it was. bSetName must be set by the caller beforehand.
void frmExpenses::SaveExpense(bool adding)
{
    if (adding)
        rs->AddNew();
    QString stored;
    try {
        if (!cmbType->currentText().isEmpty())
            rs->setField("Type", cmbType->currentText());
        if (!txtIndex->text().isEmpty())
            rs->setField("Index", common::roundHalfEven(common::numericValue(txtIndex->text())));
        if (bSetName) {
            if (!txtName->text().isEmpty())
                rs->setField("Name", txtName->text());
        } else {
            // A plain update ignores the typed name. With "A" stored and "B" typed, the row stays
            // "A" and the box is set back to "A" after the save.
            stored = rs->text("Name");
        }
        if (!txtPhone1->text().isEmpty())
            rs->setField("Phone1", txtPhone1->text());
        if (!txtPhone2->text().isEmpty())
            rs->setField("Phone2", txtPhone2->text());
        if (!txtDetails->toPlainText().isEmpty())
            rs->setField("Details", txtDetails->toPlainText());
        if (!txtPrice->text().isEmpty())
            rs->setField("Price", common::leadingNumericValue(txtPrice->text()));
        rs->setField("Chosen", chkChosen->isChecked());
        rs->Update();
    } catch (...) {
        // Nothing half-written stays pending on the cursor.
        if (rs->editPending())
            rs->CancelUpdate();
        // Passing the error on also skips the reopening below, so m_shownName still names the
        // offer that was being edited.
        throw;
    }
    const QString saved = bSetName ? txtName->text() : stored;
    // Reopening reads the rows afresh in index order and loses the position, so the saved offer is
    // looked up again by name for the caller to go on from.
    openCursor();
    rs->Find("Name", saved);
    if (!bSetName)
        txtName->setText(stored);
    m_shownName = saved;
    ChosenTotal();
    m_planner.UpdateNumbers();
}

void frmExpenses::cmdAdd_Click()
{
    if (txtName->text().isEmpty())
        return warn(common::texts::nameRequired());
    if (cmbType->currentText().isEmpty())
        return warn(QStringLiteral("חובה להגדיר סוג שירות"));
    // The name must be new among the offers of all types, because it is the key by which the
    // screen finds a row again. The search moves the cursor, so its old place is bookmarked and
    // restored; a zero bookmark is not restored.
    if (preparations::ensureCursor(rs, kOffers, m_planner.sharedConnection()).RecordCount() > 0) {
        const qint64 back = rs->Bookmark();
        rs->MoveFirst();
        if (rs->Find("Name", txtName->text())) {
            if (back)
                rs->setBookmark(back);
            return warn(common::texts::nameTaken());
        }
        if (back)
            rs->setBookmark(back);
    }
    // A new row has no stored name to keep, so the typed one has to be written.
    bSetName = true;
    SaveExpense(true);
    SyncGrids();
    UpdateForm();
    txtName->setFocus();
}

void frmExpenses::cmdUpdate_Click()
{
    if (!findShown())
        return;
    // The name is left alone here; renaming goes through cmdName_Click, which checks for
    // duplicates.
    bSetName = false;
    SaveExpense(false);
    SyncGrids();
    m_planner.UpdateNumbers();
}

void frmExpenses::cmdUpdateAndMove_Click()
{
    if (!findShown())
        return;
    // The grid position and row count are taken before the save and the reload can change them.
    const long r = DataGrid1->Row();
    const int n = Adodc1->rowCount();
    bSetName = false;
    SaveExpense(false);
    rs->MoveNext();
    // Past the last offer the cursor steps back onto it, so the form shows that offer again and
    // not an empty row.
    if (rs->EOF_())
        rs->MoveLast();
    Adodc1->Refresh();
    // Of 5 rows, row 3 leads to 4 and row 5 wraps to 1. UpdateForm then selects the row of the
    // offer the cursor is on, which may belong to the next type.
    DataGrid1->setRow(r >= n ? 1 : r + 1);
    UpdateForm();
}

void frmExpenses::cmdName_Click()
{
    if (txtName->text().isEmpty())
        return warn(common::texts::nameRequired());
    if (!findShown())
        return;
    rs->MoveFirst();
    // The search covers every offer, the shown one included, so an unchanged name is refused as
    // taken too. findShown puts the cursor back on the shown offer before the message.
    if (rs->Find("Name", txtName->text())) {
        findShown();
        return warn(common::texts::nameTaken());
    }
    // The search for the new name has moved the cursor, so the offer must be found again or
    // SaveExpense would write into the wrong row.
    if (!findShown())
        return;
    bSetName = true;
    SaveExpense(false);
    SyncGrids();
    UpdateForm();
}

// Needs an open cursor, as rs is used without a test.
bool frmExpenses::findIndex(long long index)
{
    if (rs->RecordCount() == 0)
        return false;
    rs->MoveFirst();
    return rs->Find("Index", index);
}

long long frmExpenses::maxIndex()
{
    return common::roundHalfEven(m_planner.connection().ScalarNumber("Select max(\"Index\") from Expenses"));
}

// Goes to the first offer of the largest index, not to the last row: with indexes 1, 2, 5, 5 it
// stops at the first 5. The last row is the fallback when that search fails.
void frmExpenses::moveToLast()
{
    if (!findIndex(maxIndex()))
        rs->MoveLast();
}

void frmExpenses::cmdDelete_Click()
{
    if (!findShown())
        return;
    if (!ui::Prompt::askYesNo(this, QStringLiteral("?האם אתה בטוח שאתה רוצה למחוק את השם הזה"), caption()))
        return;
    // Taken while the box still belongs to the offer being deleted, so that another offer of the
    // same type can be shown next.
    const long long index = common::roundHalfEven(common::numericValue(txtIndex->text()));
    rs->Delete();
    openCursor();
    m_shownName.clear();
    // With no offer left under that index the first of the table is shown; with an empty table
    // UpdateForm reports that there are no rows.
    if (rs->RecordCount() > 0 && !findIndex(index))
        rs->MoveFirst();
    cmdClear_Click();
    UpdateForm();
}

// Empties the form and forgets the shown offer but keeps the type and its index. The moves call it
// before they reposition the cursor, and UpdateForm then fills the form again.
void frmExpenses::cmdClear_Click()
{
    if (rs && rs->isOpen() && rs->EOF_() && rs->RecordCount() > 0)
        rs->MoveFirst();
    // The index is put back at the end so that txtIndex_Change can list the type's offers again.
    // Without a current cursor row that step does nothing, and the query for "none" stays in
    // place.
    const QString index = txtIndex->text();
    for (QLineEdit* box : {txtName, txtPhone1, txtPhone2, txtPrice, txtDollar})
        box->clear();
    txtDetails->clear();
    m_dollarEdited = false;
    {
        const QSignalBlocker quiet(txtIndex);
        txtIndex->clear();
    }
    for (QPushButton* b : {cmdUpdate, cmdName, cmdUpdateAndMove, cmdDelete})
        b->setEnabled(false);
    setMovesEnabled(true);
    m_shownName.clear();
    Adodc1->setRecordSource("Select * from Expenses where Name = ?", {QStringLiteral("none")});
    Adodc1->Refresh();
    chkChosen->setChecked(false);
    {
        const QSignalBlocker quiet(txtIndex);
        txtIndex->setText(index);
    }
    txtIndex_Change();
    txtName->setFocus();
}

void frmExpenses::cmdMoveFirst_Click()
{
    if (!hasRow())
        return noRows();
    cmdClear_Click();
    rs->MoveFirst();
    UpdateForm();
}

void frmExpenses::cmdMoveLast_Click()
{
    if (!hasRow())
        return noRows();
    cmdClear_Click();
    moveToLast();
    UpdateForm();
}

// Steps from type to type and not from offer to offer: with indexes 1, 2, 2, 5, either offer of 2
// leads to 5.
void frmExpenses::cmdMoveNext_Click()
{
    if (!hasRow())
        return noRows();
    cmdClear_Click();
    const double current = rs->number("Index");
    // The next larger type index that has offers, in one query rather than one per index.
    const QVariant next =
        m_planner.connection().Scalar("Select min(\"Index\") from Expenses where \"Index\" > ?", {current});
    // On the largest type index no search runs and the cursor stays on the offer shown.
    if (!next.isNull() && !findIndex(next.toLongLong())) {
        rs->MoveFirst();
        moveToLast();
    }
    UpdateForm();
}

void frmExpenses::cmdMovePrev_Click()
{
    if (rs && rs->isOpen() && rs->BOF() && rs->RecordCount() > 0) {
        rs->MoveFirst();
        return;
    }
    if (!hasRow())
        return noRows();
    cmdClear_Click();
    // An index past the 64-bit range stands at its end; the step below stays inside it.
    long long n = common::roundHalfEven(rs->number("Index"));
    // From index 5 the query looks for the largest index up to 4, so with 1, 2 and 5 in use it
    // gives 2. From index 1 the step gives 0, which is raised to 1 and lands on the first offer of
    // type 1.
    if (n > std::numeric_limits<long long>::min())
        n -= 1;
    if (n == 0)
        n = 1;
    const QVariant prev = m_planner.connection().Scalar(
        "Select max(\"Index\") from Expenses where \"Index\" <= ? and \"Index\" >= 1", {n});
    // When no index from 1 up to the limit exists, as from a negative one, the first row of the
    // cursor is shown.
    if (prev.isNull() || !findIndex(prev.toLongLong()))
        rs->MoveFirst();
    UpdateForm();
}

void frmExpenses::DataGrid1_Click()
{
    if (!hasRow())
        return noRows();
    rs->MoveFirst();
    // The name links the grid to the cursor because their row numbers differ: the grid holds one
    // type's offers and the cursor holds them all.
    if (DataGrid1->Row() > 0 && rs->Find("Name", DataGrid1->Text(QStringLiteral("שם"))))
        UpdateForm();
    const QString name = hasRow() ? rs->text("Name") : QString();
    selectNameIn(Adodc1, DataGrid1, name);
    if (chkChosen->isChecked())
        selectNameIn(Adodc2, DataGrid2, name);
}

void frmExpenses::DataGrid2_Click()
{
    if (!hasRow())
        return noRows();
    rs->MoveFirst();
    QString name;
    if (DataGrid2->Row() > 0) {
        // Read before UpdateForm, which reloads this grid; the copy is then used to select the
        // same offer in both grids again.
        name = DataGrid2->Text(QStringLiteral("שם"));
        if (rs->Find("Name", name))
            UpdateForm();
    }
    selectNameIn(Adodc1, DataGrid1, name);
    selectNameIn(Adodc2, DataGrid2, name);
}

void frmExpenses::cmdDollar_Click()
{
    // The question takes the focus from the screen, and the flag keeps eventFilter from treating
    // that as leaving the dollar box, which could ask for the rate a second time.
    m_askingRate = true;
    shell::AskDollarRate(m_planner, this);
    m_askingRate = false;
}

void frmExpenses::txtDollar_LostFocus()
{
    // A rate of 0 means none is set, so it is asked for before the conversion, even when no
    // dollars were typed.
    if (m_planner.dRate == 0)
        cmdDollar_Click();
    if (!m_dollarEdited)
        return;
    // Cleared before the price is set, so that leaving the box again without typing does not
    // overwrite a price corrected by hand. At a rate of 3.5, typing 100 puts 350 in the price box;
    // the row changes only at the next save.
    m_dollarEdited = false;
    txtPrice->setText(common::fixedText(common::leadingNumericValue(txtDollar->text()) * m_planner.dRate));
}

void frmExpenses::cmdMeeting_Click()
{
    if (txtName->text().isEmpty())
        return warn(QStringLiteral("מלא פרטים ולאחר מכן קבע פגישה"));
    preparations::handOverTo(QStringLiteral("frmMeetings"), this, preparations::handOverOf(*this));
}

void frmExpenses::takeHandOver(const preparations::HandOver& h)
{
    preparations::receiveHandOver(*this, h.name, h.phone1, h.phone2, h.type);
}

void frmExpenses::cmdTypes_Click()
{
    // The editor lives on the stack and runs modally, so this screen outlives the callback it
    // hands over. That callback refills the type list when the editor closes.
    ServiceTypesEditor editor(m_planner, QStringLiteral("frmTypes2"), [this] { UpdateCombo(); }, this);
    ui::execModal(&editor);
}

void frmExpenses::cmdPrint_Click() { showServicesReport(m_planner, this, false); }

void frmExpenses::cmdHelp_Click() { shell::runDialog(QStringLiteral("frmHelpExpenses"), this); }

void frmExpenses::cmdReturn_Click() { shell::ReturnToMainScreen(this); }
