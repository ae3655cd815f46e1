/*
 * Shows each table's guests in a list of its own and moves a guest from one table to another. The
 * first press or tab on a guest asks whether to move him; after a yes, the next list chosen is the
 * target. bMovePending, sMoveName and m_moveFrom carry the move between those two steps. Once a
 * move was tried, Form_Load reads everything again, so the lists show what the database holds.
 */
#include "seating/frmTables.h"
#include "common/Texts.h"
#include "common/ui/ScreenBuilder.h"

#include "common/ui/Guard.h"
#include "common/ui/Prompt.h"
#include "seating/SeatingStore.h"
#include "shell/Screens.h"
#include "common/app/Planner.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

using namespace seating;

frmTables::frmTables(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QStringLiteral("הצגת סידור השולחנות"));
    const ui::ScreenBuilder sb(this);
    cmdReturn = sb.button("cmdReturn", QStringLiteral("חזרה למסך הקודם"), {13110, 60, 2100, 420});
    sb.label(nullptr, QStringLiteral("לחץ על שם האורח על מנת להעבירו לשולחן אחר. אשר את ההעברה ובחר את השולחן אליו ברצונך להעבירו."),
             {3210, 60, 9750, 420});
    // Five columns; the rightmost holds the first tables, top to bottom.
    sb.grid({kLists, 5, {12195, 570, 2925, 930}, -3015, 990, true}, [&](int k, const ui::Twips& at) {
        auto* list = sb.make<QListWidget>(nullptr, at);
        list->setObjectName(QString("List1(%1)").arg(k));
        list->installEventFilter(this);
        // Both are watched because mouse presses arrive at the viewport while focus events arrive
        // at the list itself.
        list->viewport()->installEventFilter(this);
        List1[size_t(k)] = list;
    });
    ui::connectGuarded(cmdReturn, &QPushButton::clicked, this, &frmTables::cmdReturn_Click);
}

void frmTables::showError(const QString& description) { ui::Prompt::warning(this, description, caption()); }

void frmTables::Form_Load()
{
    // A reload ends any move that was still waiting for its table.
    bMovePending = false;
    sMoveName.clear();
    try {
        db::Connection& cn = m_planner.connection();
        const auto rows = cn.Rows("SELECT Name, Final, Notknown, \"Table\" FROM Guests WHERE \"Table\" > 0 ORDER BY \"Table\"");
        int c = scalarWhole(cn, "select max(\"Table\") from Guests");
        if (c > kLists) {
            ui::Prompt::warning(this, QStringLiteral("ניתן להציג עד 55 שולחנות"), caption());
            // With 60 tables the user is warned and the first kLists are shown; the check in the
            // loop below skips guests of the later ones.
            c = kLists;
        }
        // The lists are cleared only after both queries succeeded, so an error there leaves the
        // old display.
        for (QListWidget* list : List1)
            list->clear();
        for (const auto& row : rows) {
            const double t = row.value(3).toDouble();
            // Only whole numbers from 1 to c can serve as an index: 3 goes to List1[2], while 2.5
            // or a table beyond c is passed over.
            if (t != std::floor(t) || t < 1 || t > c)
                continue;
            const QString name = row.value(0).toString();
            auto* item = new QListWidgetItem(entryText(name, peopleCount(row.value(1), row.value(2))));
            // The shown text also carries the head count, so the bare name is stored with the item
            // for moveGuest to search by.
            item->setData(Qt::UserRole, name);
            List1[size_t(t) - 1]->addItem(item);
        }
    } catch (const db::Error& e) {
        showError(e.description());
    }
}

bool frmTables::eventFilter(QObject* watched, QEvent* event)
{
    for (int k = 0; k < kLists; ++k) {
        QListWidget* list = List1[size_t(k)];
        if (event->type() == QEvent::MouseButtonPress && watched == list->viewport()) {
            const auto* me = static_cast<QMouseEvent*>(event);
            // A press below the last entry gives row -1. It can still choose a target table, but
            // asks nothing about a guest.
            const int row = list->indexAt(me->position().toPoint()).row();
            ui::guarded(this, [&] { List1_MouseDown(k, row); });
            // The press goes no further, so the list neither takes the focus nor selects by
            // itself; List1_MouseDown does both.
            return true;
        }
        // Only a focus the user gives counts: the focus coming back when a message box
        // closes must not complete a move into the list that had it.
        if (event->type() == QEvent::FocusIn && watched == list) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason)
                ui::guarded(this, [&] { List1_GotFocus(k); });
            break;
        }
    }
    return ui::WorkScreen::eventFilter(watched, event);
}

void frmTables::List1_MouseDown(int k, int row)
{
    QListWidget* list = List1[size_t(k)];
    // The mouse reason keeps this call from reaching List1_GotFocus, which the filter calls for
    // tab and backtab only.
    list->setFocus(Qt::MouseFocusReason);
    if (bMovePending) {
        // The chosen guest's own list keeps the focus it had when the question closed, so
        // a press on it chooses no table.
        if (k != m_moveFrom)
            completeMove(k);
        return;
    }
    if (row >= 0)
        list->setCurrentRow(row);
    askMove(k, row);
}

void frmTables::List1_GotFocus(int k)
{
    // The keyboard way through the same two steps: tabbing into a list completes a waiting move,
    // or asks about that list's current guest.
    if (bMovePending)
        completeMove(k);
    else
        askMove(k, List1[size_t(k)]->currentRow());
}

void frmTables::askMove(int k, int row)
{
    QListWidgetItem* item = row >= 0 ? List1[size_t(k)]->item(row) : nullptr;
    // Without a guest nothing is asked, and the state of the move stays as it was.
    if (!item || item->text().isEmpty())
        return;
    sMoveName = item->data(Qt::UserRole).toString();
    m_moveFrom = k;
    // The answer is the state itself: a no leaves nothing pending, so the next press asks afresh.
    bMovePending = ui::Prompt::askYesNo(this, "? להעביר את " + sMoveName + "\r" + "אם התשובה חיובית בחר את השולחן",
                                        caption());
}

void frmTables::completeMove(int k)
{
    // A table with kTableLimit entries takes no more. The count is of entries in the list, not of
    // the people they stand for.
    if (List1[size_t(k)]->count() >= kTableLimit) {
        ui::Prompt::warning(this, common::texts::tableFull(), caption());
        return; // still pending: another table can be chosen
    }
    // Cleared before the attempt, so a move that fails is over and must be started again.
    bMovePending = false;
    try {
        // Lists count from 0 and tables from 1: list 4 is table 5.
        if (!moveGuest(m_planner.connection(), sMoveName, k + 1))
            showError("האורח " + sMoveName + " אינו נמצא ברשימת האורחים המגיעים");
    } catch (const db::Error& e) {
        showError(e.description());
    }
    Form_Load();
}

void frmTables::cmdReturn_Click()
{
    shell::unloadScreen(this);
    shell::openScreen("frmTables2");
}
