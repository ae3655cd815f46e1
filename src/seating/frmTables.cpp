#include "seating/frmTables.h"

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

namespace {
constexpr int kLists = 55;

} // namespace

frmTables::frmTables(app::Planner& planner, QWidget* parent) : ui::WorkScreen(parent), m_planner(planner)
{
    setWindowTitle(QStringLiteral("הצגת סידור השולחנות"));
    cmdReturn = new QPushButton(QStringLiteral("חזרה למסך הקודם"), this);
    cmdReturn->setObjectName("cmdReturn");
    cmdReturn->setGeometry(874, 4, 140, 28);
    auto* hint = new QLabel(
        QStringLiteral("לחץ על שם האורח על מנת להעבירו לשולחן אחר. אשר את ההעברה ובחר את השולחן אליו ברצונך להעבירו."), this);
    hint->setGeometry(214, 4, 650, 28);
    // Five columns of eleven; the rightmost holds tables 1 to 11, top to bottom.
    for (int k = 0; k < kLists; ++k) {
        const int col = k / 11, row = k % 11;
        auto* list = new QListWidget(this);
        list->setObjectName(QString("List1(%1)").arg(k));
        list->setGeometry(1014 - (col + 1) * 201, 38 + row * 66, 195, 62);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        List1[size_t(k)] = list;
    }
    connect(cmdReturn, &QPushButton::clicked, this, &frmTables::cmdReturn_Click);
}

void frmTables::showError(const QString& description) { ui::Prompt::warning(this, description, caption()); }

void frmTables::Form_Load()
{
    bMovePending = false;
    sMoveName.clear();
    try {
        db::Connection& cn = m_planner.connection();
        const auto rows = cn.Rows("SELECT Name, Final, Notknown, \"Table\" FROM Guests WHERE \"Table\" > 0 ORDER BY \"Table\"");
        int c = scalarWhole(cn, "select max(\"Table\") from Guests");
        if (c > kLists) {
            ui::Prompt::warning(this, QStringLiteral("ניתן להציג עד 55 שולחנות"), caption());
            c = kLists;
        }
        for (QListWidget* list : List1)
            list->clear();
        for (const auto& row : rows) {
            const double t = row.value(3).toDouble();
            if (t != std::floor(t) || t < 1 || t > c)
                continue;
            const QString name = row.value(0).toString();
            auto* item = new QListWidgetItem(entryText(name, peopleCount(row.value(1), row.value(2))));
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
            List1_MouseDown(k, list->indexAt(me->position().toPoint()).row());
            return true;
        }
        // Only a focus the user gives counts: the focus coming back when a message box
        // closes must not complete a move into the list that had it.
        if (event->type() == QEvent::FocusIn && watched == list) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
            if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason)
                List1_GotFocus(k);
            break;
        }
    }
    return ui::WorkScreen::eventFilter(watched, event);
}

void frmTables::List1_MouseDown(int k, int row)
{
    QListWidget* list = List1[size_t(k)];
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
    if (bMovePending)
        completeMove(k);
    else
        askMove(k, List1[size_t(k)]->currentRow());
}

void frmTables::askMove(int k, int row)
{
    QListWidgetItem* item = row >= 0 ? List1[size_t(k)]->item(row) : nullptr;
    if (!item || item->text().isEmpty())
        return;
    sMoveName = item->data(Qt::UserRole).toString();
    m_moveFrom = k;
    bMovePending = ui::Prompt::askYesNo(this, "? להעביר את " + sMoveName + "\r" + "אם התשובה חיובית בחר את השולחן",
                                        caption());
}

void frmTables::completeMove(int k)
{
    if (List1[size_t(k)]->count() >= kTableLimit) {
        ui::Prompt::warning(this, QStringLiteral("לא ניתן להכניס עוד אורחים לשולחן זה"), caption());
        return; // still pending: another table can be chosen
    }
    bMovePending = false;
    try {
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
