/*
 * Searches guest names with a private cursor, filtered by the typed text and ordered by group
 * index and name, then brings the shared guests cursor to the same guest so that the served screen
 * can show it. The first button sets the filter and remembers its text; the second steps through
 * the matches while the box still holds that text. Both end in position(), which links the two
 * cursors through the index and name of the match. The private cursor is opened with the dialog
 * and closed when it is done or destroyed.
 */
#include "guests/frmFind.h"
#include "common/Texts.h"
#include "common/ui/Guard.h"
#include "common/ui/Label.h"
#include "common/ui/ScreenBuilder.h"

#include "common/db/Recordset.h"
#include "common/ui/DataGrid.h"
#include "common/ui/Prompt.h"
#include "common/ui/RejectQuoteKey.h"
#include "guests/GroupNavigator.h"
#include "guests/ServedScreen.h"
#include "common/app/Planner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NameSearchDialog::NameSearchDialog(const Served& served, QWidget* parent) : QDialog(parent), m_served(served)
{
    setWindowTitle(QStringLiteral("חיפוש שם"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(ui::pixelsOf(5400), ui::pixelsOf(1950));
    const ui::ScreenBuilder sb(this);
    txtFind = sb.textBox("txtFind", {300, 300, 3600, 360});
    sb.caption(QStringLiteral(": חפש את"), {4050, 300, 1200, 360}, txtFind);
    cmdFind = sb.button("cmdFind", QStringLiteral("חפש מההתחלה"), {2850, 1050, 2250, 480});
    cmdNext = sb.button("cmdNext", QStringLiteral("חפש את הבא"), {300, 1050, 2250, 480});
    ui::RejectQuoteKey::install(txtFind, this);
    ui::connectGuarded(cmdFind, &QPushButton::clicked, this, &NameSearchDialog::cmdFind_Click);
    ui::connectGuarded(cmdNext, &QPushButton::clicked, this, &NameSearchDialog::cmdNext_Click);

    // Load: a fresh, unfiltered cursor of the guests in group order.
    try {
        rsFind = std::make_unique<db::Recordset>();
        rsFind->Open("Select * From Guests order by \"Index\", Name", m_served.planner.sharedConnection(), db::adOpenKeyset,
                     db::adLockOptimistic);
    } catch (const db::Error& e) {
        // The dialog still opens after a failed read; the null pointer is what cmdFind_Click tests
        // before it filters.
        rsFind.reset();
        warn(e.description());
    }
}

NameSearchDialog::~NameSearchDialog() { unload(); }

// Runs from done() and again from the destructor; the reset pointer makes the second call do
// nothing.
void NameSearchDialog::unload()
{
    if (rsFind)
        rsFind->Close();
    rsFind.reset();
}

void NameSearchDialog::done(int result)
{
    unload();
    QDialog::done(result);
}

void NameSearchDialog::warn(const QString& text) { ui::Prompt::warning(this, text, windowTitle()); }

void NameSearchDialog::cmdFind_Click()
{
    db::Recordset& rs = m_served.planner.guests();
    if (rs.EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    if (txtFind->text().isEmpty()) {
        warn(QStringLiteral("הכנס שם לחיפוש"));
        return;
    }
    if (!rsFind)
        throw db::Error(QStringLiteral("רשימת החיפוש אינה פתוחה"));
    // The text is matched as plain characters.
    rsFind->FilterContains("Name", txtFind->text());
    // The screen is cleared before the search result is known, so a text that matches nobody
    // leaves it empty with the shared cursor on its first row.
    m_served.screen.clearKeepingFocus();
    m_served.planner.guests().MoveFirst();
    if (rsFind->EOF_()) {
        warn(common::texts::nameNotListed());
        return;
    }
    // Remembered after a match alone: a text that found nothing is not taken as a search that
    // cmdNext_Click may continue.
    sLastFind = txtFind->text();
    position();
}

void NameSearchDialog::cmdNext_Click()
{
    if (txtFind->text().isEmpty()) {
        warn(QStringLiteral("הכנס שם לחיפוש"));
        return;
    }
    if (txtFind->text() != sLastFind) {
        warn(QStringLiteral("חפש מההתחלה"));
        return;
    }
    if (m_served.planner.guests().EOF_()) {
        warn(common::texts::emptyTable());
        return;
    }
    if (!rsFind)
        throw db::Error(QStringLiteral("רשימת החיפוש אינה פתוחה"));
    // The cursor can be past its end although the text agrees: find one name, search in vain for
    // another, then type the first again. It also stays there once the matches have run out, so
    // MoveNext is not called beyond the end.
    if (rsFind->EOF_()) {
        warn(QStringLiteral("השם לא נמצא"));
        return;
    }
    rsFind->MoveNext();
    m_served.planner.guests().MoveFirst();
    m_served.screen.clearKeepingFocus();
    if (rsFind->EOF_()) {
        warn(QStringLiteral("נגמר קטע החיפוש - השם הזה לא נמצא"));
        return;
    }
    position();
}

// Both callers have just put the shared cursor on its first row and rsFind on a match. The first
// row is shown first, then the match.
void NameSearchDialog::position()
{
    db::Recordset& rs = m_served.planner.guests();
    ui::DataGrid* grid = m_served.grid;
    ui::DataControl* control = grid->dataControl();
    // Shows the current row and refreshes the grid. When the show has just read the group
    // itself (its index change), nothing can have been written since: the same read again
    // is left out, and the grid stands on its first row as after a refresh.
    auto showAndRefresh = [&] {
        bool refreshed = false;
        const QMetaObject::Connection watch =
            connect(control, &ui::DataControl::refreshed, this, [&refreshed] { refreshed = true; });
        m_served.screen.UpdateForm();
        disconnect(watch);
        if (refreshed)
            grid->setRow(1);
        else
            control->Refresh();
    };
    showAndRefresh();
    const QVariant index = rsFind->field("Index");
    const QString name = rsFind->text("Name");
    // The index goes with the name because guests of different groups may share a name.
    guests::findInGroup(rs, index, name);
    if (rs.EOF_()) {
        // The two cursors no longer hold the same rows; show nothing rather than walk on.
        rs.MoveFirst();
        warn(QStringLiteral("השם לא נמצא"));
        return;
    }
    showAndRefresh();
    // Comes after the refresh, since the row number is looked up among the rows the control now
    // holds.
    grid->setRow(control->rowOf("Name", name));
}

frmFind::frmFind(const Served& served, QWidget* parent) : NameSearchDialog(served, parent) { setObjectName("frmFind"); }

frmFind2::frmFind2(const Served& served, QWidget* parent) : NameSearchDialog(served, parent) { setObjectName("frmFind2"); }
