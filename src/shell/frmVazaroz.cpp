/*
 * Runs the main screen's life: it binds to the planner, opens and closes the database through it,
 * shows the totals and ends the program. The planner calls back through handlers set in the
 * constructor, for new totals, an activation, a failed reopen and a data source that could not be
 * saved. Code that holds no pointer to the screen reaches it through instance(), as ReopenDatabase
 * does. Unloading closes the database, then copies it, then ends the program.
 */
#include "shell/frmVazaroz.h"
#include "common/Seams.h"

#include "common/Numbers.h"
#include "common/Text.h"
#include "common/db/DatabaseCopy.h"
#include "shell/HelpScreens.h"
#include "shell/frmDetails.h"
#include "shell/screens/Screens.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace {
frmVazaroz* g_main = nullptr;

std::function<void()>& endHandler()
{
    static std::function<void()> h;
    // Being static, this registers the reset once, at the first call, however often the handler is
    // fetched.
    [[maybe_unused]] static const bool seam = common::Seams::add([] { h = nullptr; });
    return h;
}
} // namespace

frmVazaroz::frmVazaroz(QWidget* parent)
    : QWidget(parent), dRate(m_planner.dRate), sBride(m_planner.sBride), sGroom(m_planner.sGroom),
      sDate(m_planner.sDate), sPicture(m_planner.sPicture), sAddress(m_planner.sAddress),
      lNumOfFiles(m_planner.lNumOfFiles), bPicturesLoaded(m_planner.bPicturesLoaded), iPeriod(m_planner.iPeriod)
{
    setObjectName("frmVazaroz");
    // Set before the steps below, so that code they reach can already use instance().
    g_main = this;
    shell::setMainScreen(this, m_planner, [this] { Form_Activate(); });
    m_planner.setTotalsHandler([this] { UpdateNumbers(); });
    m_planner.setActivateHandler([this] { Form_Activate(); });
    m_planner.setReopenFailedHandler([this](const QString&) {
        // Having this screen as its context, the queued call is dropped if the screen is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { endAfterFailedReopen(); });
    });
    // The connection still opens from what the store holds in memory, but the user is told.
    m_planner.setDataSourceUnsavedHandler([this](const QString& file) { warn(dataSourceUnsavedText(file)); });
    shell::registerHelpScreens();
    buildScreen();
}

frmVazaroz::~frmVazaroz()
{
    // The details dialog dies with the widget's children, after this part is gone: its end may not reach here.
    if (m_details)
        disconnect(m_details, nullptr, this, nullptr);
    closeShared();
    // If another main screen has registered itself since, its pointer is left alone.
    if (g_main == this)
        g_main = nullptr;
}

frmVazaroz* frmVazaroz::instance() { return g_main; }

QString frmVazaroz::databasePath() { return app::Planner::databasePath(); }
QString frmVazaroz::backupPath() { return app::Planner::backupPath(); }

void frmVazaroz::setEndHandler(std::function<void()> handler) { endHandler() = std::move(handler); }

void frmVazaroz::endProgram()
{
    if (endHandler()) {
        endHandler()();
        return;
    }
    // This only asks the event loop to return 0; the code after a call of endProgram() still runs.
    QCoreApplication::exit(0);
}

bool frmVazaroz::createAccessDSN(const QString& szDriverName, const QString& szWantedDSN, const QString& dbvalue)
{
    return app::Planner::createAccessDSN(szDriverName, szWantedDSN, dbvalue);
}

void frmVazaroz::Form_Load() { m_planner.open(); }

void frmVazaroz::UpdateNumbers()
{
    if (!m_planner.isOpen())
        return;
    db::Connection& connection = cn();
    // An SQL sum over no rows is null, not 0, so with no chosen expense the box would have no
    // number; null is shown as 0.
    auto shown = [](const QVariant& v) { return v.isNull() ? QStringLiteral("0") : common::plainNumber(v.toDouble()); };
    const app::Planner::GuestTotals totals = m_planner.guestTotals();
    txtNumber->setText(shown(totals.number));
    txtArrived->setText(shown(totals.arrived));
    txtGifts->setText(shown(totals.sum));
    txtExpenses->setText(shown(connection.Scalar("select sum(Price) from Expenses where Chosen <> 0")));
}

void frmVazaroz::closeShared() { m_planner.close(); }

void frmVazaroz::Form_Unload(bool& Cancel)
{
    Cancel = false;
    // Read before closeShared(), so that closing cannot alter the answer.
    const bool failed = m_planner.state() == app::Planner::State::Failed;
    // The shared connection has to let go of the file before it is copied, so that the copy is not
    // taken from a database still in use here.
    closeShared();
    // After a failed reopen the live file may be what failed: it is not copied over the slot.
    if (!failed)
        db::copyOut(databasePath(), backupPath()); // a failure is passed over
    endProgram();
}

QString frmVazaroz::dataSourceUnsavedText(const QString& file)
{
    return QStringLiteral("לא ניתן לשמור את מקור הנתונים בקובץ %1").arg(common::ltrRun(file));
}

QString frmVazaroz::unopenableText() { return QStringLiteral("לא ניתן לפתוח את בסיס הנתונים %1").arg(databasePath()); }

void frmVazaroz::endAfterFailedReopen()
{
    if (m_planner.state() != app::Planner::State::Failed)
        return;
    warn(unopenableText());
    endProgram();
}

QString frmVazaroz::checkDatabaseFiles()
{
    const QString live = databasePath();
    if (!QFileInfo::exists(live)) {
        // The backup slot exists but the database does not: say so rather than start empty.
        return QStringLiteral("קובץ בסיס הנתונים לא נמצא: %1").arg(live);
    }
    const QString why = db::checkProgramDatabase(live, true);
    // The particular reason is not shown; any non-empty answer gives the one warning that names
    // the file.
    if (!why.isEmpty())
        return unopenableText();
    return {};
}

QString ReopenDatabase(ReopenCopy copy, const std::function<QString()>& customCopy, bool activate)
{
    frmVazaroz* main = frmVazaroz::instance();
    // Thrown rather than returned, because a returned text means that the copy failed, not that
    // there is no planner to reopen.
    if (!main)
        throw db::Error(app::Planner::closedText());
    return main->planner().reopen(copy, customCopy, activate);
}
