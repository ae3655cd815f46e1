#pragma once
#include <QDialog>

namespace app {
class Planner;
}

// The diskette dialog: carries Vazaroz.mdb and config.txt to and from the diskette folder,
// keeping the reminders' tasks in step on the import. Modal; closed by its close box.
class frmExport : public QDialog {
    Q_OBJECT
public:
    frmExport(app::Planner& planner, QWidget* parent = nullptr);

    void cmdExport_Click();
    void cmdImport_Click();

    static QString caption() { return QStringLiteral("יבוא/יצוא נתונים"); }

private:
    app::Planner& m_planner;
};
