/*
 * Runs the screen that shows one guest, edits it and lists its group in a grid. The planner's
 * shared guests cursor supplies the guest: UpdateForm copies its current row into the boxes and
 * remembers the name in m_shownName. The button handlers do their checks and then go through
 * Update, which finds the row by that name again, because the cursor may have been moved
 * elsewhere. Update also refreshes the sums and the grid, reopens the cursor and puts it back on
 * the guest written. Two members act as one-time arguments to it: m_adding says that AddNew has
 * been called, and bSetName that the name box is to be stored.
 */
#include "guests/frmAdd.h"
#include "common/Texts.h"
#include "common/ui/Colours.h"
#include "common/ui/Fonts.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/ScreenBuilder.h"
#include "common/ui/TypingLimit.h"

#include "common/Numbers.h"
#include "common/db/Recordset.h"
#include "common/ui/DataGrid.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"
#include "common/ui/RejectQuoteKey.h"
#include "guests/Envelope.h"
#include "guests/GroupNavigator.h"
#include "guests/Groups.h"
#include "guests/GuestStore.h"
#include "guests/frmFind.h"
#include "guests/frmTransfer.h"
#include "guests/frmTypes.h"
#include "shell/AdBanner.h"
#include "shell/Screens.h"
#include "common/app/Planner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {


// Shows a null as an empty box, so a count that was not given does not look like a 0.
QString numberText(const QVariant& v) { return v.isNull() ? QString() : common::plainNumber(v.toDouble()); }

} // namespace

// Only builds and connects the widgets; the lists, the sums and the grid are first read from the
// database in Form_Load.
frmAdd::frmAdd(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QStringLiteral("טופס עידכון פרטי האורחים"));
    setLayoutDirection(Qt::RightToLeft);
    resize(ui::pixelsOf(15240), ui::pixelsOf(11115));
    const ui::ScreenBuilder sb(this);
    ui::Colours::background(this, ui::Colours::pink);
    const QFont boxFont = ui::Fonts::sansSerif(9.75);

    ui::ScreenBuilder boxes(this);
    boxes.useFont(boxFont);

    // The fields, one column at the right.
    txtIndex = boxes.textBox("txtIndex", {11160, 600, 1455, 315}, 32767);
    // Locked here and whenever a guest is shown; cmdClear_Click is what opens it.
    txtIndex->setEnabled(false);
    sb.caption(QStringLiteral(":אינדקס קבוצה"), {12720, 600, 2000, 315}, txtIndex);
    cmdTypes = sb.button("cmdTypes", QStringLiteral("רשימת הקבוצות"), {9120, 600, 1900, 375});
    txtName = boxes.textBox("txtName", {10680, 1170, 1935, 315}, 255);
    sb.caption(QStringLiteral(":שם *"), {12720, 1170, 2000, 315}, txtName);
    cmdName = sb.button("cmdName", QStringLiteral("עדכן שם"), {9120, 1170, 1455, 375});
    txtFirst = boxes.textCombo("txtFirst", {10680, 1590, 1935, 360});
    sb.caption(QStringLiteral(":קבוצה ראשית *"), {12720, 1590, 2000, 315}, txtFirst);
    txtSecond = boxes.textCombo("txtSecond", {10680, 2010, 1935, 360});
    sb.caption(QStringLiteral(":קבוצה משנית *"), {12720, 2010, 2000, 315}, txtSecond);
    cmdTransfer = sb.button("cmdTransfer", QStringLiteral("העבר קבוצה"), {9120, 1800, 1455, 375});
    txtAddress = boxes.textBox("txtAddress", {9120, 2430, 3495, 315}, 255);
    sb.caption(QStringLiteral(":כתובת"), {12720, 2430, 2000, 315}, txtAddress);
    txtCity = boxes.textBox("txtCity", {9120, 2850, 3495, 315}, 255);
    sb.caption(QStringLiteral(":עיר"), {12720, 2850, 2000, 315}, txtCity);
    txtZip = boxes.textBox("txtZip", {10680, 3270, 1935, 315}, 5);
    // Puts the default font back, since boxes gives its own font to what it creates.
    txtZip->setFont(QFont());
    sb.caption(QStringLiteral(":מיקוד"), {12720, 3270, 2000, 315}, txtZip);
    chkSent = new QCheckBox(QStringLiteral(": נשלחה הזמנה"), this);
    chkSent->setObjectName("chkSent");
    sb.place(chkSent, {8940, 3270, 1680, 315});
    txtPhone = boxes.textBox("txtPhone", {10680, 3690, 1935, 315}, 50);
    sb.caption(QStringLiteral(":טלפון"), {12720, 3690, 2000, 315}, txtPhone);
    txtPhone2 = boxes.textBox("txtPhone2", {10680, 4110, 1935, 315}, 50);
    sb.caption(QStringLiteral(":טלפון נייד"), {12720, 4110, 2000, 315}, txtPhone2);
    cmdEnvelopes = sb.button("cmdEnvelopes", QStringLiteral("יצירת מעטפה"), {9120, 3900, 1455, 375});
    txtNumber = boxes.textCombo("txtNumber", {10680, 4530, 1935, 360});
    sb.caption(QStringLiteral(":מספר מוזמנים *"), {12720, 4350, 2000, 315}, txtNumber);
    sb.caption(QStringLiteral(": מקסימלי"), {12720, 4620, 2000, 315});
    txtEstimated = boxes.textCombo("txtEstimated", {10680, 4950, 1935, 360});
    sb.caption(QStringLiteral(": משוער"), {12720, 4950, 2000, 315}, txtEstimated);
    txtFinal = boxes.textCombo("txtFinal", {10680, 5370, 1935, 360});
    sb.caption(QStringLiteral(": סופי"), {12720, 5370, 2000, 315}, txtFinal);
    txtNotKnown = boxes.textCombo("txtNotKnown", {10680, 5790, 1935, 360});
    sb.caption(QStringLiteral(": לא ידוע"), {12720, 5790, 2000, 315}, txtNotKnown);
    sb.caption(QStringLiteral("שדות חובה *"), {9120, 6150, 2000, 315})->setObjectName("Label10");

    // The write buttons, two columns at the lower right; the left one wide enough for its
    // longest caption.
    cmdAdd = sb.button("Add", QStringLiteral("הוסף חדש"), {10920, 6480, 1695, 375});
    cmdFind = sb.button("cmdFind", QStringLiteral("חיפוש מקורב לפי שם"), {8955, 6480, 1860, 375});
    cmdUpdate = sb.button("cmdUpdate", QStringLiteral("עדכן"), {10920, 6900, 1695, 375});
    cmdDelete = sb.button("cmdDelete", QStringLiteral("מחק"), {8955, 6900, 1860, 375});
    cmdUpdateAndMove = sb.button("cmdUpdateAndMove", QStringLiteral("עדכן ועבור לבא"), {10920, 7320, 1695, 375});
    cmdClear = sb.button("cmdClear", QStringLiteral("נקה טופס"), {8955, 7320, 1860, 375});

    // The grid of one group, its caption and sum line, and the group buttons.
    DataGrid1 = new ui::DataGrid(this);
    DataGrid1->setObjectName("DataGrid1");
    Adodc1 = new ui::DataControl(this);
    Adodc1->setObjectName("Adodc1");
    Adodc1->setColumns({{"Name", QStringLiteral("שם"), {}},
                        {"Number", QStringLiteral("מוזמנים"), {}},
                        {"Estimated", QStringLiteral("משוער"), {}},
                        {"Final", QStringLiteral("סופי"), {}},
                        {"Notknown", QStringLiteral("לא ידוע"), {}}});
    // Selects by a name instead of a group, so no group is listed until one is chosen.
    // cmdClear_Click sets the same source again.
    Adodc1->setRecordSource("Select * from Guests where Name = ?", {QStringLiteral("none")});
    // The show, the search and the move refresh the same group again and again.
    Adodc1->setReuseUnchanged(true);
    DataGrid1->setDataControl(Adodc1);
    sb.place(DataGrid1, {240, 720, 8535, 6015});
    lblCaption = new ui::Label(this);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setAlignment(Qt::AlignCenter);
    sb.place(lblCaption, {240, 420, 8535, 300});
    // The label takes the data control's caption at each refresh, so a caption must be set on the
    // control too, not just on the label.
    connect(Adodc1, &ui::DataControl::refreshed, this, [this] { lblCaption->setText(Adodc1->caption()); });
    sb.caption(QStringLiteral(": סיכום קבוצה"), {7200, 6840, 1500, 315});
    lblSum = new ui::Label(this);
    lblSum->setObjectName("lblSum");
    lblSum->setFont(boxFont);
    lblSum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sb.place(lblSum, {240, 6840, 6900, 315});
    cmdMoveFirst = sb.button("cmdMoveFirst", QStringLiteral("הקבוצה הראשונה"), {240, 7680, 1935, 375});
    cmdMovePrev = sb.button("cmdMovePrev", QStringLiteral("הקבוצה הקודמת"), {2640, 7680, 1935, 375});
    cmdMoveNext = sb.button("cmdMoveNext", QStringLiteral("הקבוצה הבאה"), {4920, 7680, 1935, 375});
    cmdMoveLast = sb.button("cmdMoveLast", QStringLiteral("הקבוצה האחרונה"), {7200, 7680, 1575, 375});

    // The top row: help, the overall line, return.
    cmdHelp = sb.button("cmdHelp", QStringLiteral("עזרה"), {240, 60, 1695, 375});
    cmdReturn = sb.button("cmdReturn", QStringLiteral("חזרה למסך הראשי"), {12600, 60, 2400, 375});
    for (QPushButton* b : {cmdHelp, cmdReturn}) {
        b->setFont(ui::Fonts::sansSerif(9.75, true));
        ui::Colours::buttonFace(b, ui::Colours::steelBlue);
    }
    sb.caption(QStringLiteral(": סיכום כללי"), {10920, 120, 1500, 315});
    lblNumber = new ui::Label(this);
    lblNumber->setObjectName("lblNumber");
    lblNumber->setFont(boxFont);
    lblNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sb.place(lblNumber, {2400, 120, 8400, 315});

    banner = new AdBanner(this);
    sb.place(banner, {240, 8280, 14760, 2400});

    // Must come after the buttons, combo boxes and grid have been created, because their pointers
    // are handed over here. The buttons go in the order first, last, next, previous, unlike on the
    // screen; they have the same type, so the compiler would not notice a swap.
    m_navigator = new GroupNavigator(
        served(), {cmdMoveFirst, cmdMoveLast, cmdMoveNext, cmdMovePrev, txtFirst, txtSecond, QStringLiteral("Name")});

    for (QWidget* box : std::initializer_list<QWidget*>{txtName, txtFirst, txtSecond})
        ui::RejectQuoteKey::install(box, this);

    ui::connectGuarded(cmdAdd, &QPushButton::clicked, this, &frmAdd::Add_Click);
    ui::connectGuarded(cmdName, &QPushButton::clicked, this, &frmAdd::cmdName_Click);
    ui::connectGuarded(cmdUpdate, &QPushButton::clicked, this, &frmAdd::cmdUpdate_Click);
    ui::connectGuarded(cmdUpdateAndMove, &QPushButton::clicked, this, &frmAdd::cmdUpdateAndMove_Click);
    ui::connectGuarded(cmdDelete, &QPushButton::clicked, this, &frmAdd::cmdDelete_Click);
    ui::connectGuarded(cmdClear, &QPushButton::clicked, this, &frmAdd::cmdClear_Click);
    ui::connectGuarded(cmdEnvelopes, &QPushButton::clicked, this, &frmAdd::cmdEnvelopes_Click);
    ui::connectGuarded(cmdFind, &QPushButton::clicked, this, &frmAdd::cmdFind_Click);
    ui::connectGuarded(cmdTransfer, &QPushButton::clicked, this, &frmAdd::cmdTransfer_Click);
    ui::connectGuarded(cmdTypes, &QPushButton::clicked, this, &frmAdd::cmdTypes_Click);
    ui::connectGuarded(cmdHelp, &QPushButton::clicked, this, &frmAdd::cmdHelp_Click);
    ui::connectGuarded(cmdReturn, &QPushButton::clicked, this, &frmAdd::cmdReturn_Click);
    // The activated signal comes only from a choice made by the user. Text and index set by code,
    // as in UpdateForm or cmdClear_Click, therefore do not run these handlers and reload the
    // lists.
    ui::connectGuarded(txtFirst, &QComboBox::activated, this, &frmAdd::txtFirst_Click);
    ui::connectGuarded(txtSecond, &QComboBox::activated, this, &frmAdd::txtSecond_Click);

    // No guest is shown yet, and these buttons act on the shown guest.
    setWriteButtonsEnabled(false);
}

// The move dialog holds this screen as its target. Deleting it here ends it while the screen is
// still whole; left to the base class, it would go only after this class's own part was destroyed.
frmAdd::~frmAdd()
{
    if (m_transfer)
        delete m_transfer.data();
}

void frmAdd::warn(const QString& text) { ui::Prompt::warning(this, text, caption()); }

// Reads the boxes as they stand, unsaved edits included. The order must follow the members of
// Fields: they are all strings, so a swap would compile and check the wrong box.
GuestRules::Fields frmAdd::fields() const
{
    return {txtName->text(),          txtFirst->currentText(), txtSecond->currentText(),
            txtNumber->currentText(), txtEstimated->currentText(), txtFinal->currentText(),
            txtNotKnown->currentText()};
}

// These five need a shown guest: UpdateForm turns them on and cmdClear_Click off. Adding does not
// depend on one, so cmdAdd is not in the list.
void frmAdd::setWriteButtonsEnabled(bool on)
{
    for (QPushButton* b : {cmdUpdate, cmdName, cmdUpdateAndMove, cmdDelete, cmdTransfer})
        b->setEnabled(on);
}

// Off while only a primary group is chosen (txtFirst_Click), on again after a secondary group, a
// clear or an add.
void frmAdd::setNavigationEnabled(bool on)
{
    for (QPushButton* b : {cmdMoveFirst, cmdMovePrev, cmdMoveNext, cmdMoveLast, cmdFind})
        b->setEnabled(on);
}

// The three are set together because the label is rewritten from the data control at each refresh:
// set alone, it would fall back to the old caption. Setting it directly also covers a change with
// no refresh after it.
void frmAdd::setGridCaption(const QString& text)
{
    DataGrid1->setCaption(text);
    Adodc1->setCaption(text);
    lblCaption->setText(text);
}

void frmAdd::Form_Load()
{
    const QStringList oneToSix = {"1", "2", "3", "4", "5", "6"};
    const QStringList zeroToSix = {"0", "1", "2", "3", "4", "5", "6"};
    txtNumber->addItems(oneToSix);
    for (QComboBox* c : {txtEstimated, txtFinal, txtNotKnown})
        c->addItems(zeroToSix);
    // Filling an empty combo box selects its first item, so the selection and the text are reset;
    // otherwise a new guest would start with "1" or "0" in the counts.
    for (QComboBox* c : {txtNumber, txtEstimated, txtFinal, txtNotKnown}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    // A database error is shown and the steps after it are skipped, but the screen still opens.
    try {
        UpdateComboBox();
        UpdateNumbers();
        Adodc1->Refresh();
    } catch (const db::Error& e) {
        warn(e.description());
    }
    // From now on a clear moves the focus to the name box.
    flag = true;
    banner->start();
}

void frmAdd::Form_Unload()
{
    if (m_transfer)
        m_transfer->close();
}

void frmAdd::UpdateComboBox()
{
    Groups::UpdateComboBox(m_planner.sharedConnection(), txtFirst);
}

// Builds the line of four sums, for one selection or for all guests. The where text is joined
// straight onto the query, so it must begin with a space and carry a mark for each of params, as
// in " where First = ?". With zero set, nothing is read.
QString frmAdd::sumLine(bool zero, const QString& where, const QVariantList& params)
{
    double sums[4] = {0, 0, 0, 0};
    if (!zero) {
        QVariantList values;
        if (where.isEmpty()) {
            // All guests: the sums the main screen's totals are read with.
            const app::Planner::GuestTotals t = m_planner.guestTotals();
            values = {t.number, t.estimated, t.final, t.notknown};
        } else {
            // The four sums in one pass over the rows.
            const std::vector<db::Row> rows = m_planner.connection().Rows(
                QStringLiteral("select sum(Number), sum(Estimated), sum(Final), sum(Notknown) from Guests") + where, params);
            if (!rows.empty())
                values = rows.front();
        }
        // A sum over no rows is null, and so is one over counts that are all null; both show as 0.
        for (int i = 0; i < 4 && i < values.size(); ++i)
            sums[i] = values[i].isNull() ? 0.0 : values[i].toDouble();
    }
    // Halves go to the even neighbour: 2.5 shows as 2 and 3.5 as 4.
    auto text = [&](int i) { return QString::number(zero ? 0 : common::roundHalfEven(sums[i])); };
    return QStringLiteral("מספר המוזמנים: ") + text(0) + QStringLiteral("     משוער: ") + text(1)
           + QStringLiteral("     סופי: ") + text(2) + QStringLiteral("    לא ידוע: ") + text(3);
}

// Takes the group from the cursor's current row, not from txtIndex, so the cursor must already
// stand on a guest of the group. With no current row it shows zeros without a query.
void frmAdd::UpdateTable()
{
    db::Recordset& rs = m_planner.guests();
    if (rs.EOF_() || rs.BOF())
        lblSum->setText(sumLine(true, QString(), {}));
    else
        lblSum->setText(sumLine(false, QStringLiteral(" where \"Index\" = ?"), {rs.number("Index")}));
}

void frmAdd::UpdateNumbers() { lblNumber->setText(sumLine(false, QString(), {})); }

void frmAdd::UpdateForm()
{
    // Comes before the empty check, so the group line goes to zeros even when there is no row to
    // show.
    UpdateTable();
    db::Recordset& rs = m_planner.guests();
    if (rs.EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    // From here on this name, not the text in the box, identifies the guest. The user may edit the
    // box, and findShownGuest still reaches the stored row.
    m_shownName = rs.text("Name");
    ui::showWhole(txtName, m_shownName);
    txtFirst->setEditText(rs.text("First"));
    txtSecond->setEditText(rs.text("Second"));
    ui::showWhole(txtAddress, rs.text("Address"));
    ui::showWhole(txtCity, rs.text("City"));
    ui::showWhole(txtZip, rs.text("Zip"));
    chkSent->setChecked(rs.flag("Sent"));
    ui::showWhole(txtPhone, rs.text("Phone"));
    ui::showWhole(txtPhone2, rs.text("Cell Phone"));
    txtNumber->setEditText(numberText(rs.field("Number")));
    txtEstimated->setEditText(numberText(rs.field("Estimated")));
    txtFinal->setEditText(numberText(rs.field("Final")));
    txtNotKnown->setEditText(numberText(rs.field("Notknown")));
    GroupNavigator::setIndexText(txtIndex, numberText(rs.field("Index")));
    // The index change refreshed the grid onto its first row: the highlighted row is the
    // guest shown.
    if (const int row = Adodc1->rowOf("Name", m_shownName))
        DataGrid1->setRow(row);
    setWriteButtonsEnabled(true);
    txtIndex->setEnabled(false);
}

// Empties the form and detaches it from its guest without moving the shared cursor or writing
// anything.
void frmAdd::cmdClear_Click()
{
    for (QLineEdit* e : {txtName, txtAddress, txtCity, txtZip, txtPhone, txtPhone2})
        e->clear();
    for (QComboBox* c : {txtFirst, txtSecond, txtNumber, txtEstimated, txtFinal, txtNotKnown}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    txtIndex->clear();
    // With no shown name findShownGuest fails, so no later write can reach the guest that was on
    // the screen.
    m_shownName.clear();
    setWriteButtonsEnabled(false);
    txtIndex->setEnabled(true);
    Adodc1->setRecordSource("Select * from Guests where Name = ?", {QStringLiteral("none")});
    setGridCaption(QString());
    lblSum->clear();
    try {
        Adodc1->Refresh();
    } catch (const db::Error& e) {
        warn(e.description());
    }
    // Undoes the state txtFirst_Click leaves, in which the grid and the navigation are off.
    txtFirst->setEnabled(true);
    txtSecond->setEnabled(true);
    DataGrid1->setEnabled(true);
    setNavigationEnabled(true);
    // Also drops the list of choices, which belonged to the primary group just cleared.
    txtSecond->clear();
    // The flag holds back the focus for one clear only and is then set again, so the next press of
    // the button behaves as usual.
    if (flag)
        txtName->setFocus();
    else
        flag = true;
}

// Must set the flag right before the clear, which uses it up.
void frmAdd::clearKeepingFocus()
{
    flag = false;
    cmdClear_Click();
}

// Puts the shared cursor on the shown guest. With no shown name or an empty table it returns false
// before moving the cursor, so MoveFirst is never called without rows.
bool frmAdd::findShownGuest()
{
    if (m_shownName.isEmpty())
        return false;
    db::Recordset& rs = m_planner.guests();
    if (rs.RecordCount() == 0)
        return false;
    rs.MoveFirst();
    return rs.Find("Name", m_shownName);
}

// The one path by which this screen stores a guest. For an add, the cursor must already be on the
// new row; otherwise the row is found here. With moveTo, the group and index come from it instead
// of from the boxes. Errors and refusals are shown here, so callers only look at the result.
frmAdd::WriteResult frmAdd::Update(const std::optional<Group>& moveTo)
{
    const bool adding = m_adding;
    // Cleared before anything can return, so a refused add cannot make the next write count as an
    // add.
    m_adding = false;
    // An add that stops must give up the row AddNew began, or it would stay pending in the shared
    // cursor. For other writes this does nothing.
    auto dropPending = [&] {
        if (adding && m_planner.isOpen())
            m_planner.guests().CancelUpdate();
    };
    GuestRules::Fields f = fields();
    // Replaced before the check, so the rules are run on the group that will be stored, not on the
    // one still in the boxes.
    if (moveTo) {
        f.first = moveTo->first;
        f.second = moveTo->second;
    }
    if (auto refusal = GuestRules::writeCheck(f)) {
        dropPending();
        bSetName = false;
        warn(*refusal);
        return WriteResult::Refused;
    }
    try {
        db::Recordset* rs = &m_planner.guests();
        QString storedName;
        // An add skips the search, which would move the cursor off its new row.
        if (!adding) {
            // Write the guest the screen shows, wherever the shared cursor stands now.
            if (!findShownGuest()) {
                bSetName = false;
                warn(common::texts::nameNotListed());
                return WriteResult::Failed;
            }
            storedName = rs->text("Name");
        }
        // The name the row will bear after the write. With "Dan" stored and "Dana" typed, a plain
        // update gives "Dan" and a rename "Dana"; the grid and the cursor are searched by it
        // below.
        const QString name = bSetName ? f.name : storedName;
        // Filled by position, so the order must follow GuestEntry. The typed name is always put
        // in, but GuestWrite::Update leaves it out of the row.
        guests::GuestEntry entry{f.name,
                                 f.first,
                                 f.second,
                                 moveTo ? moveTo->index : common::numericValue(txtIndex->text()),
                                 txtAddress->text(),
                                 txtCity->text(),
                                 txtZip->text(),
                                 txtPhone->text(),
                                 txtPhone2->text(),
                                 chkSent->isChecked(),
                                 GuestRules::headCountValue(f.number),
                                 GuestRules::headCountValue(f.estimated),
                                 GuestRules::headCountValue(f.final),
                                 GuestRules::headCountValue(f.notknown)};
        using guests::GuestWrite;
        // Adding is tested first because Add_Click sets bSetName as well; the other way round, a
        // new guest would be written as a rename and get no table values.
        guests::GuestStore::write(*rs, entry,
                                  adding ? GuestWrite::Add : bSetName ? GuestWrite::Rename : GuestWrite::Update);
        // After a rename the old name no longer finds the row, so the remembered one changes with
        // it.
        m_shownName = name;
        if (moveTo) {
            // The boxes show the group the guest now belongs to.
            GroupNavigator::setIndexText(txtIndex, common::plainNumber(moveTo->index));
            txtIndex->setEnabled(false);
            txtFirst->setEditText(moveTo->first);
            txtSecond->setEditText(moveTo->second);
        }

        m_planner.UpdateNumbers();
        UpdateNumbers();
        // Sums the group of the row just written, so it has to run while the cursor is still
        // there.
        UpdateTable();

        // Uses the group from f, which is the new one after a move, so the grid lists the group
        // the guest is now in.
        Adodc1->setRecordSource(groupSource(), {f.first, f.second});
        Adodc1->Refresh();
        if (const int r = Adodc1->rowOf("Name", name))
            DataGrid1->setRow(r);

        m_planner.reopen();
        // Fetched again after the reopen, which is why rs is a pointer; the cursor is then placed
        // by name, as callers go on from the written guest.
        rs = &m_planner.guests();
        rs->MoveFirst();
        rs->Find("Name", name);
        // A name typed but not stored is replaced by the stored one. An add always has bSetName
        // set, so its empty storedName never reaches the box. The flag may be reset only after
        // this test.
        if (!bSetName)
            ui::showWhole(txtName, storedName);
        bSetName = false;
        return WriteResult::Written;
    } catch (const db::Error& e) {
        dropPending();
        bSetName = false;
        warn(e.description());
        return WriteResult::Failed;
    }
}

// The order matters: the fields are checked first, then the group is settled, then the name is
// looked up, and only then is a row begun. A return before AddNew leaves nothing pending.
void frmAdd::Add_Click()
{
    const GuestRules::Fields f = fields();
    if (auto refusal = GuestRules::entryCheck(f)) {
        warn(*refusal);
        return;
    }
    if (!Groups::EnsureGroup({m_planner, this, caption(), txtFirst, txtSecond, txtIndex, [this] { UpdateComboBox(); }}))
        return;
    try {
        db::Recordset& rs = m_planner.guests();
        // Moves the cursor, so it has to come before AddNew.
        if (GuestRules::nameTaken(rs, f.name)) {
            warn(GuestRules::duplicateNameText());
            return;
        }
        rs.AddNew();
    } catch (const db::Error& e) {
        // Gives up a row that may have been begun before the error.
        if (m_planner.isOpen())
            m_planner.guests().CancelUpdate();
        warn(e.description());
        return;
    }
    // Set only once AddNew has succeeded, since Update takes it as a promise that the cursor is on
    // a new row. bSetName makes it store the typed name.
    m_adding = true;
    bSetName = true;
    if (Update() != WriteResult::Written)
        return;
    showWrittenGuest();
    setNavigationEnabled(true);
    txtName->setFocus();
}

// After an add or a rename: the grid's caption and the boxes follow the guest written.
void frmAdd::showWrittenGuest()
{
    // Relies on the cursor standing on the guest, as a successful Update leaves it.
    try {
        db::Recordset& rs = m_planner.guests();
        setGridCaption(rs.text("first") + " : " + rs.text("second"));
        UpdateForm();
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

// Update stores the guest and shows the new group in the boxes; what follows reloads the grid and
// sets the cursor within that group.
bool frmAdd::moveShownGuest(const QString& F, const QString& S, double index)
{
    if (Update(Group{F, S, index}) != WriteResult::Written)
        return false;
    try {
        Adodc1->setRecordSource(groupSource(), {F, S});
        // Set before the refresh, whose signal then copies the control's caption to lblCaption.
        DataGrid1->setCaption(F + " : " + S);
        Adodc1->setCaption(F + " : " + S);
        Adodc1->Refresh();
        UpdateTable();
        m_planner.reopen();

        // Taken after the reopen, so that the search runs on the cursor now in use.
        db::Recordset& rs = m_planner.guests();
        Adodc1->Refresh();
        guests::findInGroup(rs, common::numericValue(txtIndex->text()), txtName->text());
        // Not found under group and name together: the cursor goes back to the guest by name
        // alone, so it does not stay past the end.
        if (rs.EOF_()) {
            rs.MoveFirst();
            rs.Find("Name", m_shownName);
        } else {
            DataGrid1->setRow(Adodc1->rowOf("Name", txtName->text()));
        }
    } catch (const db::Error& e) {
        warn(e.description());
        return false;
    }
    return true;
}

void frmAdd::cmdName_Click()
{
    if (txtName->text().isEmpty()) {
        warn(common::texts::nameRequired());
        return;
    }
    try {
        db::Recordset& rs = m_planner.guests();
        // Looks through all guests, the shown one included, so pressing the button with the name
        // unchanged also reports a duplicate.
        if (GuestRules::nameTaken(rs, txtName->text())) {
            warn(GuestRules::duplicateNameText());
            return;
        }
        // The lookup above left the cursor past the last row. This brings it back, which matters
        // when Update refuses the fields before searching itself, because showWrittenGuest then
        // reads the current row.
        if (!findShownGuest()) {
            warn(common::texts::nameNotListed());
            return;
        }
    } catch (const db::Error& e) {
        warn(e.description());
        return;
    }
    bSetName = true;
    // A refusal goes on: the boxes are filled again from the stored row, which drops the edits
    // that were turned down.
    if (Update() == WriteResult::Failed)
        return;
    showWrittenGuest();
}

void frmAdd::cmdUpdate_Click()
{
    // The name box is not stored by this button; Update puts the stored name back into it.
    bSetName = false;
    (void)Update(); // a refusal or a failure is shown by the write itself
}

// Stores the shown guest and goes on to the next one in the cursor's order, which can be in
// another group.
void frmAdd::cmdUpdateAndMove_Click()
{
    // Read before the write, because Update refreshes the grid and selects a row itself.
    long row = DataGrid1->Row();
    const long rows = Adodc1->rowCount();
    bSetName = false;
    const WriteResult result = Update();
    // A failure stays on the guest, so the walk does not go on from an unknown cursor position.
    if (result == WriteResult::Failed)
        return;
    try {
        db::Recordset& rs = m_planner.guests();
        // A refused write still moves on from the guest the screen shows.
        if (result == WriteResult::Refused)
            findShownGuest();
        // Stepping past the last guest gives no current row, so the cursor goes back to the last
        // one and that guest stays shown.
        if (!rs.EOF_())
            rs.MoveNext();
        if (rs.EOF_())
            rs.MoveLast();
        UpdateForm();
        // Prepares the fallback row for when the shown guest is not found in the grid. In a grid
        // of 4 rows, row 2 leads to row 3, while row 4 becomes 0 and leads to row 1, the start of
        // the next group.
        if (row == rows)
            row = 0;
        Adodc1->Refresh();
        // The next row of the grid is the guest shown next; where the walk stayed on the last
        // guest, or went on to another group, the shown guest's own row is the one.
        const int shownRow = Adodc1->rowOf("Name", m_shownName);
        DataGrid1->setRow(shownRow ? shownRow : row + 1);
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

void frmAdd::cmdDelete_Click()
{
    try {
        db::Recordset& rs = m_planner.guests();
        // Delete acts on the cursor's current row, so the cursor must first be brought to the
        // guest on the screen.
        if (!findShownGuest()) {
            warn(common::texts::emptyTable());
            return;
        }
        const QString name = rs.text("Name");
        if (ui::Prompt::askYesNo(this, QStringLiteral("?אתה בטוח שאתה רוצה למחוק את ") + name, caption())) {
            // Read while the box still holds the deleted guest's group; cmdClear_Click empties it
            // further down.
            const int index = guests::asInteger(common::numericValue(txtIndex->text()));
            rs.Delete();
            rs.MoveFirst();
            // Prefers a guest of the same group as the next one shown and falls back to the first
            // guest of the table. The count keeps MoveFirst off an emptied table.
            if (!rs.Find("Index", double(index)) && rs.RecordCount() > 0)
                rs.MoveFirst();
            // Clearing comes first because UpdateForm only warns and returns when no guest is
            // left; the form then stays empty instead of showing the deleted guest.
            cmdClear_Click();
            UpdateForm();
        }
        // Runs after a "no" as well, so the totals and the grid are read again either way.
        m_planner.UpdateNumbers();
        UpdateNumbers();
        Adodc1->Refresh();
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

void frmAdd::cmdEnvelopes_Click()
{
    // Uses the text in the boxes, so edits not yet stored appear on the envelope.
    const QString address = Envelope::addressText(txtName->text(), txtAddress->text(), txtCity->text(), txtZip->text());
    const QString error = Envelope::build(address, m_planner.sAddress);
    if (!error.isEmpty())
        warn(error);
}

void frmAdd::cmdFind_Click()
{
    frmFind dialog(served(), this);
    ui::execModal(&dialog);
}

// The dialog is created once and used again while it exists. It is opened with show(), so this
// method returns at once and the guest is written later, through moveShownGuest.
void frmAdd::cmdTransfer_Click()
{
    if (!m_transfer)
        m_transfer = new frmTransfer(*this, this);
    m_transfer->show();
    m_transfer->raise();
}

void frmAdd::cmdTypes_Click()
{
    frmTypes dialog(served(), this);
    ui::execModal(&dialog);
}

void frmAdd::cmdHelp_Click() { shell::runDialog("frmHelpAdd", this); }

void frmAdd::cmdReturn_Click() { shell::ReturnToMainScreen(this); }

// Shows the group made of both chosen names. The index is read from txtIndex only after
// EnsureGroup, which is given that box, has succeeded.
void frmAdd::txtSecond_Click()
{
    if (!Groups::EnsureGroup({m_planner, this, caption(), txtFirst, txtSecond, txtIndex, [this] { UpdateComboBox(); }}))
        return;
    try {
        db::Recordset& rs = m_planner.guests();
        if (!rs.EOF_()) {
            rs.MoveFirst();
            rs.Find("Index", common::numericValue(txtIndex->text()));
            // Has to stand between the search and the MoveFirst below. A group without guests
            // leaves the cursor past the end and gives zeros; after MoveFirst the sums would be
            // those of the first guest's group.
            UpdateTable();
            if (rs.EOF_())
                rs.MoveFirst();
        }
        const QString primary = txtFirst->currentText();
        const QString secondary = txtSecond->currentText();
        Adodc1->setRecordSource(groupSource(), {primary, secondary});
        setGridCaption(primary + " : " + secondary);
        Adodc1->Refresh();
        // Ends the state in which only a primary group was chosen.
        DataGrid1->setEnabled(true);
        setNavigationEnabled(true);
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

// Offers the secondary groups of the chosen primary one and lists its guests across all of them.
// No single group is selected yet, so the shared cursor is left where it is.
void frmAdd::txtFirst_Click()
{
    try {
        const QString primary = txtFirst->currentText();
        txtSecond->clear();
        db::Recordset rs2;
        rs2.Open("Select * from Types ", m_planner.sharedConnection());
        rs2.FilterEquals("first", primary);
        for (; !rs2.EOF_(); rs2.MoveNext())
            txtSecond->addItem(rs2.text("second"));
        rs2.Close();
        // The first item added became the selection; it is taken back so that the user has to
        // choose, which is what runs txtSecond_Click.
        txtSecond->setCurrentIndex(-1);
        txtSecond->setEditText(QString());

        Adodc1->setRecordSource("Select * from Guests where First = ? order by Name", {primary});
        setGridCaption(primary);
        Adodc1->Refresh();
        // Sums by the primary name, because its guests can have several group indexes and
        // UpdateTable covers just one.
        lblSum->setText(sumLine(false, QStringLiteral(" where First = ?"), {primary}));
        // The grid and the group buttons stay off until a secondary group is chosen or the form is
        // cleared.
        DataGrid1->setEnabled(false);
        setNavigationEnabled(false);
    } catch (const db::Error& e) {
        warn(e.description());
    }
}
