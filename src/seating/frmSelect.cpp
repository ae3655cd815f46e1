/*
 * Lets the user collect groups and fields for the guest report and opens the other reports. List1
 * shows the chosen groups, List3 holds their index numbers row for row, and List2 holds the chosen
 * fields; cmdWord_Click starts the report. Choosing a primary group and leaving its box fills the
 * secondary box, and picking there adds the pair. The ready-made reports take the same path: they
 * empty the lists, add every group and a fixed set of fields, and then start the report.
 */
#include "seating/frmSelect.h"
#include "common/Texts.h"
#include "common/ui/Colours.h"
#include "common/ui/Fonts.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/ScreenBuilder.h"

#include "common/db/Error.h"
#include "common/ui/Prompt.h"
#include "guests/GroupPicker.h"
#include "seating/SeatingPrint.h"
#include "shell/AdBanner.h"
#include "shell/Screens.h"
#include "common/app/Planner.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

QFont sansSerif(bool bold) { return ui::Fonts::sansSerif(9.75, bold); }

} // namespace

frmSelect::frmSelect(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QStringLiteral("יצירת דוחו\"ת"));
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The window takes the palette's own dark shade, so the screen follows the system colours; the
    // labels are recoloured below to stay readable on it.
    pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
    setPalette(pal);
    resize(ui::pixelsOf(15240), ui::pixelsOf(11115));
    const ui::ScreenBuilder sb(this);

    // The labels in the highlighted text's colour on the dark screen.
    auto lit = [](QLabel* l) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
        l->setPalette(p);
        return l;
    };
    // Returns the pointer with its own type, so a widget can be created, turned and stored in one
    // statement.
    auto rightToLeft = [](auto* w) {
        w->setLayoutDirection(Qt::RightToLeft);
        return w;
    };
    // A second builder, because its font is meant for the three combo boxes alone; widgets made
    // through sb are left as they are.
    ui::ScreenBuilder lists(this);
    lists.useFont(sansSerif(false));
    const Qt::Alignment labelAlign = Qt::AlignRight | Qt::AlignVCenter;

    cmdReturn = sb.button("cmdReturn", QStringLiteral("חזרה למסך הראשי"), ui::Twips{12240, 0, 2895, 495});
    cmdReturn->setFont(sansSerif(true));
    ui::Colours::buttonFace(cmdReturn, ui::Colours::rose);
    Image1 = new ui::Label(windowTitle(), this);
    Image1->setObjectName("Image1");
    sb.place(Image1, {5400, 120, 4320, 870});
    Image1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Image1->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    Image1->setFont(titleFont);

    lit(sb.label("Label5", QStringLiteral("בחר את הקבוצות ואת השדות לדו\"ח או הדפס דו\"ח מוכן"),
                 ui::Twips{9840, 600, 4335, 375}, labelAlign));
    lit(sb.label("Label1", QStringLiteral(" : בחר את הקבוצות"), ui::Twips{10080, 1080, 2175, 495}, labelAlign));
    QLabel* fieldsLabel =
        lit(sb.label("Label4", QStringLiteral(": בחר את השדות בטבלה"), ui::Twips{6360, 1080, 2175, 375}, labelAlign));
    QLabel* firstLabel =
        lit(sb.label("Label2", QStringLiteral(": קבוצה ראשית"), ui::Twips{12720, 1590, 2055, 375}, labelAlign));
    QLabel* secondLabel =
        lit(sb.label("Label3", QStringLiteral(": קבוצה משנית"), ui::Twips{12720, 2040, 2055, 375}, labelAlign));
    txtFirst = rightToLeft(lists.combo("txtFirst", ui::Twips{8760, 1560, 3855, 360}, true));
    txtSecond = rightToLeft(lists.combo("txtSecond", ui::Twips{8760, 2025, 3855, 360}, true));
    cmbFields = rightToLeft(lists.combo("cmbFields", ui::Twips{5640, 1560, 2775, 360}, true));
    firstLabel->setBuddy(txtFirst);
    secondLabel->setBuddy(txtSecond);
    fieldsLabel->setBuddy(cmbFields);
    List1 = rightToLeft(sb.make<QListWidget>("List1", ui::Twips{8760, 2520, 3255, 4935}));
    // The narrow list beside List1: row n here is the index number of the group in row n there.
    // Whatever adds to or clears one must do the same to the other.
    List3 = rightToLeft(sb.make<QListWidget>("List3", ui::Twips{12120, 2520, 495, 4935}));
    List2 = rightToLeft(sb.make<QListWidget>("List2", ui::Twips{5640, 2520, 2775, 4935}));
    cmdAll = sb.button("cmdAll", QStringLiteral("בחר הכל"), ui::Twips{12720, 2520, 1455, 495});
    cmdClear = sb.button("cmdClear", QStringLiteral("נקה רשימות"), ui::Twips{8760, 7560, 3855, 495});
    cmdWord = sb.button("cmdWord", QStringLiteral("יצירת הדו\"ח"), ui::Twips{5640, 7560, 2775, 495});
    cmdGuests = sb.button("cmdGuests", QStringLiteral("דו\"ח פרטי אורחים"), ui::Twips{2760, 600, 2655, 855});
    cmdNumbers = sb.button("cmdNumbers", QStringLiteral("דו\"ח  מספר האורחים"), ui::Twips{2760, 1800, 2655, 855});
    cmdTables = sb.button("cmdTables", QStringLiteral("דו\"ח שולחנות"), ui::Twips{2760, 3000, 2655, 855});
    cmdGifts = sb.button("cmdGifts", QStringLiteral("דו\"ח מתנות"), ui::Twips{2760, 4200, 2655, 855});
    cmdExpenses = sb.button("cmdExpenses", QStringLiteral("דו\"ח הוצאות"), ui::Twips{2760, 5400, 2655, 855});
    cmdMeetings = sb.button("cmdMeetings", QStringLiteral("דו\"ח פגישות"), ui::Twips{2760, 6600, 2655, 855});

    Frame6 = new AdBanner(this);
    Frame6->move(ui::pixelsOf(360), ui::pixelsOf(8280));

    // Only txtFirst is watched: its secondary groups are loaded when the focus leaves it, not at
    // each pick.
    txtFirst->installEventFilter(this);
    ui::connectGuarded(txtSecond, &QComboBox::activated, this, &frmSelect::txtSecond_Click);
    ui::connectGuarded(cmbFields, &QComboBox::activated, this, &frmSelect::cmbFields_Click);
    ui::connectGuarded(cmdAll, &QPushButton::clicked, this, &frmSelect::cmdAll_Click);
    ui::connectGuarded(cmdClear, &QPushButton::clicked, this, &frmSelect::cmdClear_Click);
    ui::connectGuarded(cmdWord, &QPushButton::clicked, this, &frmSelect::cmdWord_Click);
    ui::connectGuarded(cmdGuests, &QPushButton::clicked, this, &frmSelect::cmdGuests_Click);
    ui::connectGuarded(cmdNumbers, &QPushButton::clicked, this, &frmSelect::cmdNumbers_Click);
    ui::connectGuarded(cmdTables, &QPushButton::clicked, this, &frmSelect::cmdTables_Click);
    ui::connectGuarded(cmdGifts, &QPushButton::clicked, this, &frmSelect::cmdGifts_Click);
    ui::connectGuarded(cmdExpenses, &QPushButton::clicked, this, &frmSelect::cmdExpenses_Click);
    ui::connectGuarded(cmdMeetings, &QPushButton::clicked, this, &frmSelect::cmdMeetings_Click);
    ui::connectGuarded(cmdReturn, &QPushButton::clicked, this, &frmSelect::cmdReturn_Click);
}

bool frmSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the primary box validates it; opening its own list does not.
    if (watched == txtFirst && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        ui::guarded(this, [this] { txtFirst_Validate(); });
    // The event is passed on after the validation, so the box still handles its own loss of focus.
    return ui::WorkScreen::eventFilter(watched, event);
}

void frmSelect::showError(const QString& description) { ui::Prompt::warning(this, description, caption()); }

void frmSelect::Form_Load()
{
    FillCombos();
    Frame6->start();
}

void frmSelect::FillCombos()
{
    resetGrandTotals();
    // A database error is reported here and not passed on, so the field list below is filled even
    // when the groups could not be read.
    try {
        GroupPicker::FillPrimaryGroups(m_planner.sharedConnection(), txtFirst);
    } catch (const db::Error& e) {
        showError(e.description());
    }
    // Starts with no primary group chosen, rather than with the first one filled in.
    txtFirst->setCurrentIndex(-1);
    cmbFields->clear();
    cmbFields->addItems(fieldNames());
    cmbFields->setCurrentIndex(-1);
    List2->addItem(QStringLiteral("שם"));
}

void frmSelect::txtFirst_Validate()
{
    // Hiding or closing a screen also takes the focus from its box, and that must not start a
    // query.
    if (!isVisible())
        return; // the screen is going away
    try {
        GroupPicker::FillSecondaryGroups(m_planner.sharedConnection(), txtFirst->currentText(), txtSecond);
    } catch (const db::Error& e) {
        showError(e.description());
    }
    // The earlier choice belonged to another primary group. Runs after a failed load too, so no
    // old pair stays selected.
    txtSecond->setCurrentIndex(-1);
}

// Looks the chosen pair up in Types to get its index number, then adds the pair to List1 and the
// number to List3. A pair that is absent, or that has a null index, gives a message and changes
// neither list.
void frmSelect::txtSecond_Click()
{
    const QString first = txtFirst->currentText();
    const QString second = txtSecond->currentText();
    // Both lists get the pair, or neither does: the visible list must stay in step
    // with the index list that the report follows.
    db::Recordset rs;
    rs.Open(QStringLiteral("Select * from Types where first = ? and second = ?"), m_planner.sharedConnection(),
            db::adOpenKeyset, db::adLockOptimistic, {first, second});
    // The end of the set is checked first, because a field can be read only when there is a row.
    const bool found = !rs.EOF_() && !rs.field(QStringLiteral("Index")).isNull();
    const double index = found ? rs.number(QStringLiteral("Index")) : 0;
    // Closed before the message appears, so the set is not held open while the user reads it.
    rs.Close();
    if (!found) {
        showError(common::texts::groupMissing());
        return;
    }
    List1->addItem(first + QStringLiteral(" : ") + second);
    // The cast gives plain digits: QString::number on a double would turn 1234567 into
    // 1.23457e+06.
    List3->addItem(QString::number(qint64(index)));
}

void frmSelect::cmbFields_Click()
{
    // An index of -1 means that no entry of the list is chosen, and nothing is added.
    if (cmbFields->currentIndex() >= 0)
        List2->addItem(cmbFields->currentText());
}

// Appends every group to what the lists already hold; a caller that wants each group once must
// clear them first, as readyReport does.
void frmSelect::addAllGroups()
{
    rsLists = std::make_unique<db::Recordset>();
    rsLists->Open(QStringLiteral("Select * from Types order by \"Index\""), m_planner.sharedConnection());
    // The rows are gathered here first and the widgets filled after the loop. If a read throws
    // halfway, both lists keep their old rows and stay in step.
    QStringList visible, indexes;
    for (; !rsLists->EOF_(); rsLists->MoveNext()) {
        visible << rsLists->text(QStringLiteral("first")) + QStringLiteral(" : ") + rsLists->text(QStringLiteral("second"));
        indexes << QString::number(qint64(rsLists->number(QStringLiteral("Index"))));
    }
    rsLists->Close();
    rsLists.reset();
    List1->addItems(visible);
    List3->addItems(indexes);
}

void frmSelect::cmdAll_Click()
{
    addAllGroups();
}

// Empties all three lists together, the name field in List2 included, so a report built afterwards
// must name that field itself.
void frmSelect::cmdClear_Click()
{
    List1->clear();
    List2->clear();
    List3->clear();
}

void frmSelect::cmdGuests_Click()
{
    // These texts must match the names in fieldNames(), since fieldColumn gives an empty column
    // for any other text.
    readyReport({QStringLiteral("שם"), QStringLiteral("כתובת"), QStringLiteral("עיר"), QStringLiteral("מיקוד"),
                 QStringLiteral("טלפון"), QStringLiteral("טלפון נייד"), QStringLiteral("מוזמנים")});
}

void frmSelect::cmdNumbers_Click()
{
    readyReport({QStringLiteral("שם"), QStringLiteral("מוזמנים"), QStringLiteral("מס' משוער"),
                 QStringLiteral("מס' משוער סופי"), QStringLiteral("מס' לא ידוע"), QStringLiteral("הגיעו")});
}

void frmSelect::readyReport(const QStringList& fields)
{
    // The order counts: the user's own choice is cleared first, then groups and fields are added,
    // and the report starts only when the lists are complete. An error while reading the groups
    // leaves before cmdWord_Click. The handlers are called directly here, under the guard of the
    // button that started the report.
    cmdClear_Click();
    addAllGroups();
    List2->addItems(fields);
    cmdWord_Click();
}

void frmSelect::cmdTables_Click() { PrintSeatingPlan(m_planner, this); }

void frmSelect::cmdGifts_Click() { shell::runDialog(QStringLiteral("frmSelect2"), this, shell::reportNotAvailableText()); }

void frmSelect::cmdExpenses_Click() { shell::runDialog(QStringLiteral("frmSelect3"), this, shell::reportNotAvailableText()); }

void frmSelect::cmdMeetings_Click() { shell::runDialog(QStringLiteral("frmSelect4"), this, shell::reportNotAvailableText()); }

void frmSelect::cmdReturn_Click() { shell::ReturnToMainScreen(this); }
