/*
 * Builds the gifts screen and runs it over the shared guests cursor: a guest's row fills the
 * boxes, leaving a money box recomputes the other amounts, and a save writes the boxes back.
 * UpdateForm shows the cursor's guest and keeps the name; SaveGift uses that name to bring the
 * cursor back before it writes, because group picks move the cursor too. Overall figures, group
 * figures and places are computed from the database after a guest is shown or saved, so they
 * follow the stored rows and not text still being typed. The grid has a record source of its own,
 * set by the group picks and refreshed separately. Closing the screen stores the places of the
 * families.
 */
#include "gifts/frmGifts.h"
#include "common/Texts.h"

#include "common/Numbers.h"
#include "common/app/Planner.h"
#include "common/db/Recordset.h"
#include "common/ui/Colours.h"
#include "common/ui/DataControlBar.h"
#include "common/ui/DataGrid.h"
#include "common/ui/Fonts.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/Modal.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "common/ui/TitlePicture.h"
#include "common/ui/TypingLimit.h"
#include "gifts/GiftEntry.h"
#include "guests/GroupNavigator.h"
#include "guests/GroupPicker.h"
#include "guests/Groups.h"
#include "guests/frmFind.h"
#include "guests/frmTypes.h"
#include "shell/AdBanner.h"
#include "shell/DollarRate.h"
#include "shell/Screens.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A null column gives an empty box and a stored 0 gives a number, so "nothing recorded" and "zero"
// stay apart on screen.
QString storedText(const QVariant& v) { return v.isNull() ? QString() : common::plainNumber(v.toDouble()); }

} // namespace

frmGifts::frmGifts(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setObjectName("frmGifts");
    setWindowTitle(QStringLiteral("טופס עידכון מתנות"));
    setLayoutDirection(Qt::RightToLeft);
    const ui::ScreenBuilder sb(this);
    sb.size(15240, 11115);
    ui::Colours::background(this, ui::Colours::mainBack);

    // The boxes in their own font; the labels and buttons in the screen's.
    ui::ScreenBuilder boxes(this);
    boxes.useFont(ui::Fonts::sansSerif(9.75));
    // Disables the box and hands it back, so creating and assigning fit one line. A disabled box
    // takes no focus or typing, but setText from code still fills it.
    auto readOnly = [](QLineEdit* e) {
        e->setEnabled(false);
        return e;
    };

    // The guest's boxes, one column at the right, labels beside them.
    const int boxX = 10680, boxW = 2160, labelX = 12900, labelW = 2100, h = 330;
    // Top of the k-th line of the guest's column: row(0) is 600, row(5) is 600 + 2100 = 2700 and
    // row(11) is 5220.
    auto row = [](int k) { return 600 + 420 * k; };
    txtName = readOnly(boxes.textBox("txtName", {boxX, row(0), boxW, h}, 255));
    sb.caption(QStringLiteral(":שם"), {labelX, row(0), labelW, h}, txtName);
    cmbFirst = boxes.textCombo("cmbFirst", {boxX, row(1), boxW, 360});
    sb.caption(QStringLiteral(": קבוצה ראשית"), {labelX, row(1), labelW, h}, cmbFirst);
    cmbSecond = boxes.textCombo("cmbSecond", {boxX, row(2), boxW, 360});
    sb.caption(QStringLiteral(": קבוצה משנית"), {labelX, row(2), labelW, h}, cmbSecond);
    txtIndex = readOnly(boxes.textBox("txtIndex", {boxX, row(3), boxW, h}));
    sb.caption(QStringLiteral(":אינדקס קבוצה"), {labelX, row(3), labelW, h}, txtIndex);
    cmdTypes = sb.button("cmdTypes", QStringLiteral("רשימת הקבוצות"), {8520, row(3), 1980, 375});
    cmbNumber = boxes.textCombo("cmbNumber", {boxX, row(4), boxW, 360});
    sb.caption(QStringLiteral(": מספר האורחים"), {labelX, row(4), labelW, h}, cmbNumber);
    txtSum = boxes.textBox("txtSum", {boxX, row(5), boxW, h});
    sb.caption(QStringLiteral(": סכום המתנה"), {labelX, row(5), labelW, h}, txtSum);
    sb.caption(QStringLiteral("ש\"ח"), {10140, row(5), 480, h});
    txtDollar = boxes.textBox("txtDollar", {boxX, row(6), boxW, h});
    sb.caption(QStringLiteral("דולר"), {10140, row(6), 480, h}, txtDollar);
    cmdDollar = sb.button("cmdDollar", QStringLiteral("שער הדולר"), {8520, row(6), 1560, 375});
    txtAvrg = readOnly(boxes.textBox("txtAvrg", {boxX, row(7), boxW, h}));
    sb.caption(QStringLiteral(": ממוצע לאדם"), {labelX, row(7), labelW, h}, txtAvrg);
    sb.caption(QStringLiteral("ש\"ח"), {10140, row(7), 480, h});
    txtPlace = readOnly(boxes.textBox("txtPlace", {boxX, row(8), boxW, h}));
    sb.caption(QStringLiteral(": מיקום לפי ממוצע"), {labelX, row(8), labelW, h}, txtPlace);
    txtPlace3 = readOnly(boxes.textBox("txtPlace3", {boxX, row(9), boxW, h}));
    sb.caption(QStringLiteral(": מיקום משוקלל"), {labelX, row(9), labelW, h}, txtPlace3);
    txtPlace2 = readOnly(boxes.textBox("txtPlace2", {8520, row(8), 1560, h}));
    // Hidden but still needed: ShowPlaces writes the place by sum here and reads it back to work
    // out the weighted place.
    txtPlace2->hide();
    sb.caption(QStringLiteral(": מיקום"), {8520, row(9), 1560, h}, txtPlace2)->hide();
    txtGift = boxes.textBox("txtGift", {8520, row(10), 4320, h}, 255);
    sb.caption(QStringLiteral(": מתנה אחרת"), {labelX, row(10), labelW, h}, txtGift);
    cmdUpdate = sb.button("cmdUpdate", QStringLiteral("עדכן"), {boxX, row(11), boxW, 420});
    cmdUpdateAndMove = sb.button("cmdUpdateAndMove", QStringLiteral("עדכן ועבור לבא"), {8520, row(11), 1980, 420});

    // The two summary blocks under the boxes: the group's at the right, all guests' beside it.
    auto block = [&](const QString& title, int x, QLineEdit*& persons, QLineEdit*& money, QLineEdit*& average,
                     const char* names[3]) {
        sb.caption(title, {x, 5760, 3120, h});
        const QString captions[3] = {QStringLiteral(": מס' האורחים"), QStringLiteral(": סכום המתנות"),
                                     QStringLiteral(": ממוצע לאדם")};
        // The members come in by reference and their addresses are kept here, so the loop can
        // store each new box in its member. The order persons, money, average must match the names
        // passed in and the captions above.
        QLineEdit** shown[3] = {&persons, &money, &average};
        for (int k = 0; k < 3; ++k) {
            const int y = 6120 + 360 * k;
            *shown[k] = readOnly(boxes.textBox(names[k], {x + 480, y, 1320, h}));
            sb.caption(captions[k], {x + 1860, y, 1320, h}, *shown[k]);
            // The first line counts persons, so the currency label starts with the second.
            if (k > 0)
                sb.caption(QStringLiteral("ש\"ח"), {x, y, 440, h});
        }
    };
    const char* groupNames[3] = {"txtNumberG", "txtSumG", "txtAvrgG"};
    const char* allNames[3] = {"txtNumberS", "txtSumS", "txtAvrgS"};
    block(QStringLiteral(": סיכום קבוצתי"), 11820, txtNumberG, txtSumG, txtAvrgG, groupNames);
    block(QStringLiteral(": סיכום כללי"), 8520, txtNumberS, txtSumS, txtAvrgS, allNames);

    // The grid of the shown group at the left.
    Adodc1 = new ui::DataControl(this);
    Adodc1->setObjectName("Adodc1");
    // Sum has a formatter of its own so that a null sum stays blank in the grid and is not shown
    // as an amount of zero.
    Adodc1->setColumns({{"Name", QStringLiteral("שם"), {}},
                        {"Final", QStringLiteral("משוער"), {}},
                        {"Arrived", QStringLiteral("הגיעו"), {}},
                        {"Sum", QStringLiteral("סכום"),
                         [](const QVariant& v) { return v.isNull() ? QString() : common::shekelText(v.toDouble()); }},
                        {"Gift", QStringLiteral("מתנה אחרת"), {}}});
    // Until a group is picked the query asks for a guest named "none", which keeps the grid empty
    // unless such a guest exists. cmdClear_Click goes back to this same query.
    Adodc1->setRecordSource("select * from Guests where Name = ?", {QStringLiteral("none")});
    DataGrid1 = new ui::DataGrid(this);
    DataGrid1->setObjectName("DataGrid1");
    DataGrid1->setDataControl(Adodc1);
    sb.place(DataGrid1, {240, 720, 8040, 6030});
    // Its data control, visible under it with the group as its caption.
    Adodc1Bar = new ui::DataControlBar(DataGrid1, this);
    Adodc1Bar->setObjectName("Adodc1Bar");
    sb.place(Adodc1Bar, {240, 6750, 8040, 330});

    // The bottom row and the banner under it; help and return at the top.
    const ui::ScreenBuilder::Row bottom[] = {
        {"cmdMoveFirst", "הקבוצה הראשונה", {12840, 7320, 2160, 495}},
        {"cmdMovePrev", "הקבוצה הקודמת", {10740, 7320, 2040, 495}},
        {"cmdMoveNext", "הקבוצה הבאה", {8640, 7320, 2040, 495}},
        {"cmdMoveLast", "הקבוצה האחרונה", {6540, 7320, 2040, 495}},
        {"cmdPrint", "הפקת דו\"חות", {4440, 7320, 2040, 495}},
        {"cmdClear", "נקה טופס", {2340, 7320, 2040, 495}},
        {"cmdFind", "חיפוש", {240, 7320, 2040, 495}},
    };
    // Buttons and members are paired by position: the callback stores the k-th button made in the
    // k-th member. A button added or moved in one array needs the same change in the other.
    QPushButton** bottomButtons[] = {&cmdMoveFirst, &cmdMovePrev, &cmdMoveNext, &cmdMoveLast, &cmdPrint, &cmdClear, &cmdFind};
    int k = 0;
    sb.rows(bottom, [&](const ui::ScreenBuilder::Row& r, const QString& text) { *bottomButtons[k++] = sb.button(r.name, text, r.at); });
    cmdHelp = sb.button("cmdHelp", QStringLiteral("עזרה"), {240, 60, 1695, 420});
    cmdReturn = sb.button("cmdReturn", QStringLiteral("חזרה למסך הראשי"), {12600, 60, 2400, 420});
    for (QPushButton* b : {cmdHelp, cmdReturn})
        b->setFont(ui::Fonts::sansSerif(9.75, true));
    Image1 = ui::titlePicture(this, {2160, 60, 6120, 600});

    banner = new AdBanner(this);
    banner->setObjectName("Frame6");
    sb.place(banner, {240, 7980, 14760, 2400});

    // Has to come after the controls are made: served() hands out txtIndex and DataGrid1, and the
    // list passes the move buttons and both combos, pointers that have no value until the code
    // above sets them.
    m_navigator = new GroupNavigator(
        served(), {cmdMoveFirst, cmdMoveLast, cmdMoveNext, cmdMovePrev, cmbFirst, cmbSecond, QStringLiteral("Name")});

    const std::pair<QPushButton*, void (frmGifts::*)()> clicks[] = {
        {cmdUpdate, &frmGifts::cmdUpdate_Click}, {cmdUpdateAndMove, &frmGifts::cmdUpdateAndMove_Click},
        {cmdDollar, &frmGifts::cmdDollar_Click}, {cmdClear, &frmGifts::cmdClear_Click},
        {cmdFind, &frmGifts::cmdFind_Click},     {cmdTypes, &frmGifts::cmdTypes_Click},
        {cmdHelp, &frmGifts::cmdHelp_Click},     {cmdPrint, &frmGifts::cmdPrint_Click},
        {cmdReturn, &frmGifts::cmdReturn_Click},
    };
    for (const auto& [b, handler] : clicks)
        ui::connectGuarded(b, &QPushButton::clicked, this, handler);
    // activated is emitted for a user's pick and not for setCurrentIndex or setEditText, so
    // UpdateForm and cmdClear_Click can fill the combos without running the group steps.
    ui::connectGuarded(cmbFirst, &QComboBox::activated, this, &frmGifts::cmbFirst_Click);
    ui::connectGuarded(cmbSecond, &QComboBox::activated, this, &frmGifts::cmbSecond_Click);
    // An event filter is used because the leave steps depend on the reason for the focus change,
    // which the boxes' own signals do not carry.
    for (QWidget* w : std::initializer_list<QWidget*>{txtSum, txtDollar, cmbNumber})
        w->installEventFilter(this);
    // textEdited is emitted for typing and not for setText, so amounts the screen computes or
    // loads never raise these flags.
    connect(txtSum, &QLineEdit::textEdited, this, [this] { m_sumEdited = true; });
    connect(txtDollar, &QLineEdit::textEdited, this, [this] { m_dollarEdited = true; });

    // There is no guest to save yet. UpdateForm enables both buttons once a row is in the boxes,
    // and cmdClear_Click disables them again.
    cmdUpdate->setEnabled(false);
    cmdUpdateAndMove->setEnabled(false);
}

void frmGifts::warn(const QString& text) { ui::Prompt::warning(this, text, caption()); }

bool frmGifts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of this screen leaves a money box: not the rate
        // prompt or another window taking the focus, not a list's popup, and never while
        // the rate is being asked.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !shell::askingDollarRate()) {
            if (watched == txtSum)
                ui::guarded(this, [this] { txtSum_LostFocus(); });
            else if (watched == txtDollar)
                ui::guarded(this, [this] { txtDollar_LostFocus(); });
            else if (watched == cmbNumber)
                ui::guarded(this, [this] { cmbNumber_LostFocus(); });
        }
    }
    // The event goes on to the base class in every case, so the box still does its own focus
    // handling after the leave steps.
    return ui::WorkScreen::eventFilter(watched, event);
}

void frmGifts::Form_Load()
{
    dNumberS = dSumS = dAvrgS = dNumberG = dSumG = dAvrgG = 0;
    for (int i = 0; i <= 6; ++i)
        cmbNumber->addItem(QString::number(i));
    // Qt selects the first item added to an empty combo, so the selection and its text are removed
    // to let the box start blank.
    cmbNumber->setCurrentIndex(-1);
    cmbNumber->setEditText(QString());
    try {
        // UpdateComboBox reports its own database errors, so a failed group list still lets the
        // figures and the grid load. An error from UpdateTable skips the grid's refresh.
        UpdateComboBox();
        UpdateTable();
        Adodc1->Refresh();
    } catch (const db::Error& e) {
        warn(e.description());
    }
    banner->start();
}

void frmGifts::Form_Unload()
{
    // Every family's places are stored; a failure keeps the rows done and the close goes on.
    try {
        // A save writes no places and ShowPlaces only displays them, so this is where the screen
        // brings the stored places up to date. One changed gift can shift the rank of many other
        // families.
        gifts::storeAllPlaces(m_planner.connection());
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

void frmGifts::UpdateComboBox()
{
    try {
        Groups::UpdateComboBox(m_planner.sharedConnection(), cmbFirst);
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

// An empty figure clears its box, while a real 0 is still shown as a number.
void frmGifts::showFigures(const gifts::Figures& f, QLineEdit* persons, QLineEdit* money, QLineEdit* average)
{
    persons->setText(f.persons ? common::numberWithSignSpace(*f.persons) : QString());
    money->setText(f.money ? common::numberWithSignSpace(*f.money) : QString());
    average->setText(f.average ? common::fixedText(*f.average) : QString());
}

// Lets db::Error through to the caller. The members keep the figures as numbers, 0 for an empty
// one, beside the text in the boxes.
void frmGifts::UpdateTable()
{
    const gifts::Figures f = gifts::overallFigures(m_planner.connection());
    dNumberS = f.personsValue();
    dSumS = f.moneyValue();
    dAvrgS = f.averageValue();
    showFigures(f, txtNumberS, txtSumS, txtAvrgS);
}

void frmGifts::setGroupBoxesEmpty()
{
    for (QLineEdit* e : {txtNumberG, txtSumG, txtAvrgG})
        e->clear();
}

// The group is taken from the cursor's row and not from txtIndex, so the caller must have the
// cursor on a guest of the wanted group. Besides showing the figures it writes them to the group's
// Types row.
void frmGifts::UpdateGroup()
{
    db::Recordset& rs = m_planner.guests();
    if (rs.EOF_() || rs.BOF()) {
        setGroupBoxesEmpty();
        return;
    }
    const double g = rs.number("Index");
    const gifts::Figures f = gifts::groupFigures(m_planner.connection(), g);
    dNumberG = f.personsValue();
    dSumG = f.moneyValue();
    dAvrgG = f.averageValue();
    showFigures(f, txtNumberG, txtSumG, txtAvrgG);
    // A group index without its Types row has its figures shown and nothing stored.
    (void)gifts::storeGroupFigures(m_planner.connection(), g, f);
}

// Ranks the row under the cursor against the stored rows, so a save has to come first for a new
// gift to count. Without a current row the boxes keep their text.
void frmGifts::ShowPlaces()
{
    db::Recordset& rs = m_planner.guests();
    if (rs.EOF_() || rs.BOF())
        return;
    const gifts::Places p =
        gifts::placesOf(m_planner.connection(), {rs.field("Avrg"), rs.field("Sum"), rs.field("Arrived"), rs.field("Gift")});
    const auto placeText = [](long long place) {
        return place == 0 ? QStringLiteral("0") : common::numberWithSignSpace(double(place));
    };
    txtPlace->setText(placeText(p.place));
    txtPlace2->setText(placeText(p.place2));
    // Both places are read back from the boxes just filled. Places 3 and 6 have the mean 4.5 and
    // give 4; places 5 and 6 have the mean 5.5 and give 6, as a half goes to the even neighbour.
    const long long weighted = gifts::weightedPlace(common::leadingNumericValue(txtPlace->text()),
                                                    common::leadingNumericValue(txtPlace2->text()));
    txtPlace3->setText(common::numberWithSignSpace(double(weighted)));
}

void frmGifts::askRateWhenUnset()
{
    // A rate of 0 stands for "not set". If it is still 0 after the prompt, the next step that
    // needs the rate asks again.
    if (m_planner.dRate == 0)
        shell::AskDollarRate(m_planner, this);
}

void frmGifts::shekelSteps(bool convert)
{
    askRateWhenUnset();
    // The average depends on both the sum and the number of guests, so it is rewritten below on
    // every call, even when the dollar box is left alone.
    const gifts::MoneyBoxes boxes = gifts::fromShekels(txtSum->text(), cmbNumber->currentText(), m_planner.dRate);
    if (convert) {
        txtDollar->setText(boxes.dollar);
        // The dollars now come from the sum, so the flag goes down; otherwise leaving the dollar
        // box would convert this computed amount back into shekels.
        m_dollarEdited = false;
    }
    txtAvrg->setText(boxes.average);
    m_sumEdited = false;
}

void frmGifts::txtSum_LostFocus() { shekelSteps(m_sumEdited); }

void frmGifts::txtDollar_LostFocus()
{
    askRateWhenUnset();
    // Dollars that were typed replace the sum first, and the shared steps then derive the average
    // from it. An untouched dollar box leaves the sum as it is.
    const bool typed = m_dollarEdited;
    if (typed)
        txtSum->setText(gifts::shekelsFromDollars(txtDollar->text(), m_planner.dRate));
    // The dollars typed come back in the fixed form of the shekels they made.
    shekelSteps(typed);
}

void frmGifts::cmbNumber_LostFocus()
{
    // With no sum there is nothing to divide among the guests, and skipping the steps also avoids
    // asking for the dollar rate.
    if (!txtSum->text().isEmpty())
        shekelSteps(m_sumEdited);
}

void frmGifts::cmdDollar_Click() { shell::AskDollarRate(m_planner, this); }

void frmGifts::UpdateForm()
{
    try {
        db::Recordset& rs = m_planner.guests();
        if (rs.EOF_() || rs.BOF()) {
            warn(common::texts::emptyTable());
            return;
        }
        // The name is kept apart from the box because onShownGuest searches by it later, when the
        // cursor may stand on another guest.
        m_shownName = rs.text("Name");
        ui::showWhole(txtName, m_shownName);
        // A text set here is no pick.
        cmbFirst->setEditText(rs.text("First"));
        cmbSecond->setEditText(rs.text("Second"));
        // Only a new text runs the index change: the next guest of the same group leaves
        // the grid where it is.
        txtIndex->setText(storedText(rs.field("Index")));
        // Until an arrival is recorded the expected number is offered instead: Final 4 with a null
        // Arrived shows 4. A stored Arrived of 0 is a real answer and shows as 0.
        const QVariant arrived = rs.field("Arrived");
        cmbNumber->setEditText(storedText(arrived.isNull() ? rs.field("Final") : arrived));
        txtSum->setText(storedText(rs.field("Sum")));
        // The stored sum fills the dollar box; dollars typed for another guest go.
        txtDollar->clear();
        // Conversion is forced because the dollar box was just emptied. The call also lowers both
        // edited flags, so typing left over from the previous guest does not count for this one.
        shekelSteps(true);
        ui::showWhole(txtGift, rs.text("Gift"));
        // Enabled before the figures are read, so a failing figure query still leaves the shown
        // guest open to saving.
        cmdUpdate->setEnabled(true);
        cmdUpdateAndMove->setEnabled(true);
        txtIndex->setEnabled(false);
        UpdateTable();
        UpdateGroup();
        ShowPlaces();
        m_planner.UpdateNumbers();
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

bool frmGifts::onShownGuest()
{
    db::Recordset& rs = m_planner.guests();
    // No guest is shown, as after cmdClear_Click, so there is no name to look for.
    if (m_shownName.isEmpty())
        return false;
    if (!rs.EOF_() && !rs.BOF() && rs.text("Name") == m_shownName)
        return true;
    if (rs.RecordCount() == 0)
        return false;
    // The search starts from the first row, since the guest may lie before the cursor. The cursor
    // moves only when it is not already on the guest.
    rs.MoveFirst();
    return rs.Find("Name", m_shownName);
}

// Refused means the typed values did not pass the check and the database was not touched. Failed
// means the guest was not found or the store threw. Written stands once the row is stored, even if
// refreshing the figures fails afterwards.
frmGifts::SaveResult frmGifts::SaveGift()
{
    if (const auto refusal = gifts::saveCheck(cmbNumber->currentText(), txtSum->text(), txtDollar->text())) {
        warn(*refusal);
        return SaveResult::Refused;
    }
    try {
        db::Recordset& rs = m_planner.guests();
        // The row written is the guest the boxes show, wherever a pick left the cursor.
        if (!onShownGuest()) {
            warn(common::texts::nameNotListed());
            return SaveResult::Failed;
        }
        gifts::GiftRow row;
        row.arrived = common::leadingNumericValue(cmbNumber->currentText());
        row.sum = common::leadingNumericValue(txtSum->text());
        // An empty average box leaves avrg without a value, and the write then skips that column,
        // keeping the stored average. The number who came and the sum are always set.
        if (!txtAvrg->text().isEmpty())
            row.avrg = common::leadingNumericValue(txtAvrg->text());
        row.gift = txtGift->text();
        gifts::writeGift(rs, row, gifts::GiftWrite::Gift); // a failure leaves the row as it was
    } catch (const db::Error& e) {
        warn(e.description());
        return SaveResult::Failed;
    }
    // A separate block, because the gift is already stored here: an error in the figures is
    // reported but must not turn the result into Failed, which would keep cmdUpdateAndMove_Click
    // on this guest.
    try {
        m_planner.UpdateNumbers();
        UpdateTable();
        UpdateGroup();
        ShowPlaces();
    } catch (const db::Error& e) {
        warn(e.description());
    }
    return SaveResult::Written;
}

void frmGifts::cmdUpdate_Click()
{
    // The row is noted before the refresh reloads the grid and set again after it, so the
    // highlight stays in place.
    const long b = DataGrid1->Row();
    (void)SaveGift(); // the grid shows the rows as stored, whatever came of the save
    Adodc1->Refresh();
    DataGrid1->setRow(b);
}

void frmGifts::cmdUpdateAndMove_Click()
{
    long b = DataGrid1->Row();
    const long n = Adodc1->rowCount();
    // After a failure the screen stays on the guest, so the typed values are still in the boxes
    // for another try.
    if (SaveGift() == SaveResult::Failed)
        return;
    db::Recordset& rs = m_planner.guests();
    // A refused save moves on from the guest shown, its typed values dropped.
    onShownGuest();
    if (!rs.EOF_())
        rs.MoveNext();
    // Stepping past the last guest leaves no current row for UpdateForm to show, so the cursor
    // goes back and the last guest stays on screen.
    if (rs.EOF_())
        rs.MoveLast();
    UpdateForm();
    // Unlike the guests screen, which highlights the shown guest's own row, the grid steps on
    // from the row it stood on and goes back to its first row after the last: every write
    // here finds its guest by the name shown, never by the grid's row, so the highlight
    // misleads no write, and the gifts screen keeps the walk its users know.
    if (b == n)
        b = 0;
    Adodc1->Refresh();
    // With 5 rows, row 2 moves to 3, while row 5 was set to 0 above and so moves to 1.
    DataGrid1->setRow(b + 1);
    cmbNumber->setFocus();
}

void frmGifts::setGridCaption(const QString& text)
{
    DataGrid1->setCaption(text);
    Adodc1->setCaption(text);
}

void frmGifts::setGroupButtonsEnabled(bool on)
{
    for (QPushButton* b : {cmdMoveFirst, cmdMovePrev, cmdMoveNext, cmdMoveLast})
        b->setEnabled(on);
}

// Empties the form without moving the shared cursor. With the kept name gone as well, onShownGuest
// finds no guest until UpdateForm shows one again.
void frmGifts::cmdClear_Click()
{
    for (QLineEdit* e : {txtName, txtSum, txtDollar, txtAvrg, txtPlace, txtPlace2, txtPlace3, txtGift, txtNumberG,
                         txtSumG, txtAvrgG, txtNumberS, txtSumS, txtAvrgS})
        e->clear();
    for (QComboBox* c : {cmbFirst, cmbSecond, cmbNumber}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    txtIndex->clear();
    m_shownName.clear();
    m_sumEdited = m_dollarEdited = false;
    cmdUpdate->setEnabled(false);
    cmdUpdateAndMove->setEnabled(false);
    Adodc1->setRecordSource("select * from Guests where Name = ?", {QStringLiteral("none")});
    setGridCaption(QString());
    try {
        Adodc1->Refresh();
    } catch (const db::Error& e) {
        warn(e.description());
    }
    cmbFirst->setEnabled(true);
    cmbSecond->setEnabled(true);
    setGroupButtonsEnabled(true);
}

void frmGifts::cmbFirst_Click()
{
    db::Recordset& rs = m_planner.guests();
    if (rs.EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    const QString primary = cmbFirst->currentText();
    // The old entries belong to the primary group picked before. The new list starts with nothing
    // chosen, because a primary group alone does not name a secondary one.
    cmbSecond->clear();
    GroupPicker::FillSecondaryGroups(m_planner.sharedConnection(), primary, cmbSecond);
    cmbSecond->setCurrentIndex(-1);
    cmbSecond->setEditText(QString());
    Adodc1->setRecordSource("Select * from Guests where First = ? order by Name", {primary});
    setGridCaption(primary);
    Adodc1->Refresh();
    UpdateTable();
    // This moves the shared cursor while the boxes may still show another guest; m_shownName is
    // left alone so that a save still reaches the guest shown.
    rs.MoveFirst();
    // A primary group without guests gets empty group boxes, and the cursor returns to the first
    // row. The early return leaves the grid and the buttons as they were.
    if (!rs.Find("First", primary)) {
        setGroupBoxesEmpty();
        rs.MoveFirst();
        return;
    }
    // These figures span the whole primary group, so they are shown without the store that
    // UpdateGroup does for a group index.
    const gifts::Figures f = gifts::primaryFigures(m_planner.connection(), rs.text("First"));
    dNumberG = f.personsValue();
    dSumG = f.moneyValue();
    dAvrgG = f.averageValue();
    showFigures(f, txtNumberG, txtSumG, txtAvrgG);
    // The grid, its bar, the group buttons and the search stay off until a secondary group is
    // picked; cmbSecond_Click turns them on again.
    DataGrid1->setEnabled(false);
    Adodc1Bar->setEnabled(false);
    setGroupButtonsEnabled(false);
    cmdFind->setEnabled(false);
}

void frmGifts::cmbSecond_Click()
{
    db::Recordset& rs = m_planner.guests();
    if (rs.EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    const QString primary = cmbFirst->currentText();
    const QString secondary = cmbSecond->currentText();
    // Index is quoted because it is a reserved word in SQL.
    const auto rows = m_planner.connection().Rows(
        "Select \"Index\" from Types where first = ? and second = ?", {primary, secondary});
    // The index box changes only when the pair has a Types row with an index that is not null.
    if (!rows.empty() && !rows.front()[0].isNull()) {
        txtIndex->setText(common::plainNumber(rows.front()[0].toDouble()));
        txtIndex->setEnabled(false);
    }
    Adodc1->setRecordSource("Select * from Guests where First = ? and Second = ? order by Name", {primary, secondary});
    setGridCaption(primary + " : " + secondary);
    Adodc1->Refresh();
    UpdateTable();
    // Done before the search below, so the controls come back even when the group has no guests
    // and the method returns early.
    DataGrid1->setEnabled(true);
    Adodc1Bar->setEnabled(true);
    setGroupButtonsEnabled(true);
    cmdFind->setEnabled(true);
    rs.MoveFirst();
    // Finding by index puts the cursor on a guest of the group, which UpdateGroup at the end needs
    // to read the group from.
    if (!rs.Find("Index", common::leadingNumericValue(txtIndex->text()))) {
        setGroupBoxesEmpty();
        // Without a guest in the group there is no row to rank, so the places go along with the
        // group figures.
        txtPlace->clear();
        txtPlace3->clear();
        rs.MoveFirst();
        return;
    }
    UpdateGroup();
}

void frmGifts::cmdFind_Click()
{
    // The dialog reaches this screen, its index box and its grid through served(), and lives only
    // until execModal returns.
    frmFind2 dialog(served(), this);
    ui::execModal(&dialog);
}

void frmGifts::cmdTypes_Click()
{
    frmTypes3 dialog(served(), this);
    ui::execModal(&dialog);
}

void frmGifts::cmdHelp_Click() { shell::runDialog(QStringLiteral("frmHelpGifts"), this); }

void frmGifts::cmdPrint_Click()
{
    // The form is cleared before the dialog opens, so typed values that were not saved are dropped
    // and the user comes back to an empty screen.
    cmdClear_Click();
    shell::runDialog(QStringLiteral("frmSelect2"), this, shell::reportNotAvailableText());
}

void frmGifts::cmdReturn_Click() { shell::ReturnToMainScreen(this); }
