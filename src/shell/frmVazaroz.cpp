#include "shell/frmVazaroz.h"

#include "common/Numbers.h"
#include "common/db/DatabaseCopy.h"
#include "common/db/Registry.h"
#include "common/os/DataFolder.h"
#include "shell/HelpScreens.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>

namespace {
frmVazaroz* g_main = nullptr;

std::function<void()>& endHandler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

frmVazaroz::frmVazaroz(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmVazaroz");
    g_main = this;
    shell::registerHelpScreens();
    buildScreen();
}

frmVazaroz::~frmVazaroz()
{
    closeShared();
    if (g_main == this)
        g_main = nullptr;
}

frmVazaroz* frmVazaroz::instance() { return g_main; }

QString frmVazaroz::databasePath() { return os::DataFolder::file("Vazaroz.mdb"); }
QString frmVazaroz::backupPath() { return os::DataFolder::file("Vazaroz2.mdb"); }

void frmVazaroz::setEndHandler(std::function<void()> handler) { endHandler() = std::move(handler); }

void frmVazaroz::endProgram()
{
    if (endHandler()) {
        endHandler()();
        return;
    }
    QCoreApplication::exit(0);
}

bool frmVazaroz::createAccessDSN(const QString& szDriverName, const QString& szWantedDSN, const QString& dbvalue)
{
    using T = db::RegistryStore::Type;
    auto& reg = db::RegistryStore::instance();
    const QString root = "HKEY_LOCAL_MACHINE";
    const QString dsnKey = "SOFTWARE\\ODBC\\ODBC.INI\\" + szWantedDSN;

    const auto k1 = reg.CreateKey(root, dsnKey);
    if (!k1)
        return false;
    reg.SetValue(k1, "UID", T::String, QString());
    reg.SetValue(k1, "DBQ", T::String, dbvalue);
    reg.SetValue(k1, "Driver", T::String, szDriverName);
    reg.SetValue(k1, "FIL", T::String, QStringLiteral("MS Access;"));
    reg.SetValue(k1, "DriverId", T::DWord, 25u);
    reg.SetValue(k1, "SafeTransactions", T::DWord, 0u);
    reg.CloseKey(k1);

    const auto k2 = reg.CreateKey(root, dsnKey + "\\Engines\\Jet");
    if (!k2)
        return false;
    reg.SetValue(k2, "ImplicitCommitSync", T::String, QString());
    reg.SetValue(k2, "UserCommitSync", T::String, QStringLiteral("Yes"));
    reg.SetValue(k2, "MaxBufferSize", T::DWord, 2048u);
    reg.SetValue(k2, "PageTimeout", T::DWord, 5u);
    reg.SetValue(k2, "Threads", T::DWord, 3u);
    reg.CloseKey(k2);

    const auto k3 = reg.CreateKey(root, "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources");
    if (!k3)
        return false;
    reg.SetValue(k3, szWantedDSN, T::String, QStringLiteral("Microsoft Access Driver (*.mdb)"));
    reg.CloseKey(k3);
    return true;
}

void frmVazaroz::Form_Load()
{
    const QString path = databasePath();
    createAccessDSN("Microsoft Access Driver (*.mdb)", "Vazaroz", path);

    auto connection = std::make_shared<db::Connection>();
    cn = connection;
    connection->Open("DSN=Vazaroz", "", "");

    auto cursor = std::make_shared<db::Recordset>();
    rs = cursor;
    cursor->cursorType = db::adOpenKeyset;
    cursor->lockType = db::adLockOptimistic;
    cursor->source = "Select * From Guests order by \"Index\", Name";
    cursor->activeConnection = cn;
    cursor->Open();

    UpdateNumbers();
    dRate = 0;
}

void frmVazaroz::UpdateNumbers()
{
    if (!cn)
        return;
    auto total = [this](const QString& sql) {
        const QVariant v = cn->Scalar(sql);
        return v.isNull() ? QStringLiteral("0") : common::plainNumber(v.toDouble());
    };
    txtNumber->setText(total("select sum(Number) from Guests"));
    txtArrived->setText(total("select sum(Arrived) from Guests"));
    txtGifts->setText(total("select sum(\"Sum\") from Guests"));
    txtExpenses->setText(total("select sum(Price) from Expenses where Chosen <> 0"));
}

void frmVazaroz::closeShared()
{
    if (rs)
        rs->Close();
    if (cn)
        cn->Close();
    rs.reset();
    cn.reset();
}

void frmVazaroz::Form_Unload(bool& Cancel)
{
    Cancel = false;
    closeShared();
    db::copyOut(databasePath(), backupPath()); // a failure is passed over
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
    if (!why.isEmpty())
        return QStringLiteral("לא ניתן לפתוח את בסיס הנתונים %1").arg(live);
    return {};
}

QString ReopenDatabase(ReopenCopy copy, const std::function<QString()>& customCopy, bool activate)
{
    frmVazaroz* main = frmVazaroz::instance();
    if (!main)
        throw db::Error(QStringLiteral("The main screen is not loaded"));
    if (main->rs)
        main->rs->Close();
    if (main->cn)
        main->cn->Close();
    main->rs.reset();
    main->cn.reset();

    QString error;
    switch (copy) {
    case ReopenCopy::None:
        break;
    case ReopenCopy::ToBackup:
        error = db::copyOut(frmVazaroz::databasePath(), frmVazaroz::backupPath());
        break;
    case ReopenCopy::FromBackup:
        error = db::copyIn(frmVazaroz::backupPath(), frmVazaroz::databasePath());
        break;
    case ReopenCopy::Custom:
        if (customCopy)
            error = customCopy();
        break;
    }
    main->Form_Load();
    if (activate)
        main->Form_Activate();
    return error;
}
