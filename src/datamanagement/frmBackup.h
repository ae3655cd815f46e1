#pragma once
#include <QDialog>

namespace app {
class Planner;
}

// The backup dialog: backs the database up into the backup slot, restores it from there,
// or empties it, keeping the reminders' tasks in step. Modal; closed by its close box.
class frmBackup : public QDialog {
    Q_OBJECT
public:
    frmBackup(app::Planner& planner, QWidget* parent = nullptr);

    void cmdExport_Click(); // backup
    void cmdImport_Click(); // restore
    void cmdZero_Click();   // emptying

    static QString caption() { return QStringLiteral("גיבוי הנתונים"); }

private:
    app::Planner& m_planner;
};
