/*
 * Builds the dialog for choosing guest groups and starting the gift reports, and keeps the choice
 * in step with table Types. Leaving the primary box refills the secondary box, and picking a
 * secondary name looks up the pair's index and appends it to the choice. The choice lives in two
 * parallel lists, List1 for the names and List2 for the index, so a row number means the same
 * group in both. Whatever adds to, removes from or clears one list must do the same to the other.
 */
#include "gifts/frmSelect2.h"
#include "common/Texts.h"

#include "common/Numbers.h"
#include "common/app/Planner.h"
#include "common/db/Recordset.h"
#include "common/ui/Fonts.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "common/ui/TitlePicture.h"
#include "common/word/WordReport.h"
#include "gifts/GiftStats.h"
#include "guests/GroupPicker.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

frmSelect2::frmSelect2(app::Planner& planner, QWidget* parent) : QDialog(parent), m_planner(planner)
{
    setObjectName("frmSelect2");
    setWindowTitle(QStringLiteral("יצירת דו\"ח מתנות"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowMaximizeButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    const ui::ScreenBuilder sb(this);
    sb.size(9600, 6720);
    // The font is set on a builder of its own, through which only the two combo boxes are made.
    ui::ScreenBuilder lists(this);
    lists.useFont(ui::Fonts::sansSerif(9.75));
    auto rightToLeft = [](auto* w) {
        w->setLayoutDirection(Qt::RightToLeft);
        return w;
    };
    // No button is a default one: Enter stays with the box that has the focus.
    auto noDefault = [](QPushButton* b) {
        b->setAutoDefault(false);
        return b;
    };
    sb.caption(QStringLiteral(" : בחר את הקבוצות"), {5400, 240, 3960, 330})->setObjectName("Label1");
    QLabel* firstLabel = sb.caption(QStringLiteral(":סוג ראשי *"), {7920, 720, 1440, 330});
    firstLabel->setObjectName("Label2");
    QLabel* secondLabel = sb.caption(QStringLiteral(":סוג משני *"), {7920, 1200, 1440, 330});
    secondLabel->setObjectName("Label3");
    txtFirst = rightToLeft(lists.combo("txtFirst", {4200, 720, 3600, 360}, true));
    txtSecond = rightToLeft(lists.combo("txtSecond", {4200, 1200, 3600, 360}, true));
    firstLabel->setBuddy(txtFirst);
    secondLabel->setBuddy(txtSecond);
    // Both lists share the top 1740 and the height 3480, so a group's name and its index stand
    // side by side.
    List1 = rightToLeft(sb.make<QListWidget>("List1", {4200, 1740, 3600, 3480}));
    List2 = rightToLeft(sb.make<QListWidget>("List2", {7920, 1740, 720, 3480}));
    cmdAll = noDefault(sb.button("cmdAll", QStringLiteral("בחר הכל"), {7920, 5400, 1440, 495}));
    cmdClear = noDefault(sb.button("cmdClear", QStringLiteral("נקה רשימה"), {6120, 5400, 1680, 495}));
    cmdWord = noDefault(sb.button("cmdWord", QStringLiteral("יצירת הדו\"ח"), {4200, 5400, 1800, 495}));
    cmdPlaceReport = noDefault(sb.button("cmdPlaceReport", QStringLiteral("יצירת דו\"ח לפי ממוצע"), {240, 720, 3600, 615}));
    cmdSumReport = noDefault(sb.button("cmdSumReport", QStringLiteral("יצירת דו\"ח לפי סכום"), {240, 1560, 3600, 615}));
    cmdReport = noDefault(sb.button("cmdReport", QStringLiteral("יצירת דו\"ח משוקלל"), {240, 2400, 3600, 615}));
    cmdGroups = noDefault(sb.button("cmdGroups", QStringLiteral("יצירת דו\"ח קבוצות"), {240, 3240, 3600, 615}));
    Image1 = ui::titlePicture(this, {240, 120, 3600, 540}, 14);

    txtFirst->installEventFilter(this);
    // Qt sends activated only for a choice by the user, so refilling the box in txtFirst_Validate
    // does not add a group. It is also sent when the current entry is picked again.
    ui::connectGuarded(txtSecond, &QComboBox::activated, this, &frmSelect2::txtSecond_Click);
    const std::pair<QPushButton*, void (frmSelect2::*)()> clicks[] = {
        {cmdAll, &frmSelect2::cmdAll_Click},
        {cmdClear, &frmSelect2::cmdClear_Click},
        {cmdWord, &frmSelect2::cmdWord_Click},
        {cmdPlaceReport, &frmSelect2::cmdPlaceReport_Click},
        {cmdSumReport, &frmSelect2::cmdSumReport_Click},
        {cmdReport, &frmSelect2::cmdReport_Click},
        {cmdGroups, &frmSelect2::cmdGroups_Click},
    };
    for (const auto& [b, handler] : clicks)
        ui::connectGuarded(b, &QPushButton::clicked, this, handler);
    // Comes last because it fills txtFirst, which has to exist by then.
    Form_Load();
}

// Defined here, where Recordset is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete it.
frmSelect2::~frmSelect2() = default;

void frmSelect2::warn(const QString& text) { ui::Prompt::warning(this, text, windowTitle()); }

bool frmSelect2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFirst && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup, such as the box's own drop-down list, is
        // not leaving the field. Refilling then would wipe the secondary name already chosen.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ui::guarded(this, [this] { txtFirst_Validate(); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelect2::Form_Load()
{
    iGrandArrived = 0;
    dGrandSum = 0;
    FillPrimaryGroups();
}

void frmSelect2::FillPrimaryGroups()
{
    // Runs inside the constructor by way of Form_Load, so a database error is shown here and the
    // dialog still opens, with an empty list.
    try {
        GroupPicker::FillPrimaryGroups(m_planner.sharedConnection(), txtFirst);
        // An empty combo box selects the first item it is given; index -1 and an empty text make
        // it start blank.
        txtFirst->setCurrentIndex(-1);
        txtFirst->setEditText(QString());
    } catch (const db::Error& e) {
        warn(e.description());
    }
}

void frmSelect2::txtFirst_Validate()
{
    // Cleared before the query, so a primary name that has no groups leaves no secondary names of
    // the previous one behind.
    txtSecond->clear();
    // In the order the groups were stored: the pair's unique index would sort them by name.
    const auto rows = m_planner.connection().Rows("Select second from Types where first = ? order by rowid",
                                                  {txtFirst->currentText()});
    for (const db::Row& row : rows)
        txtSecond->addItem(row[0].toString());
    txtSecond->setCurrentIndex(-1);
    txtSecond->setEditText(QString());
}

void frmSelect2::txtSecond_Click()
{
    const QString first = txtFirst->currentText();
    const QString second = txtSecond->currentText();
    // Index is quoted because it is a reserved word in SQL.
    const auto rows =
        m_planner.connection().Rows("Select \"Index\" from Types where first = ? and second = ?", {first, second});
    // Both lists take the entry, or neither does.
    if (rows.empty() || rows.front()[0].isNull()) {
        warn(common::texts::groupMissing());
        return;
    }
    List1->addItem(first + QStringLiteral(" : ") + second);
    List2->addItem(common::plainNumber(rows.front()[0].toDouble()));
}

void frmSelect2::cmdAll_Click()
{
    // Appends to the rows already listed; the lists are not cleared first.
    const auto rows = m_planner.connection().Rows("Select first, second, \"Index\" from Types order by \"Index\"");
    for (const db::Row& r : rows) {
        List1->addItem(r[0].toString() + ':' + r[1].toString());
        List2->addItem(common::plainNumber(r[2].toDouble()));
    }
}

void frmSelect2::cmdClear_Click()
{
    List1->clear();
    List2->clear();
}

void frmSelect2::RecomputePlaces()
{
    // The shared guests cursor ends on its first row, so a caller cannot count on the position it
    // had before.
    gifts::storeAllPlaces(m_planner.connection());
    m_planner.guests().MoveFirst();
}
