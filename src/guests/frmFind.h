#pragma once
#include <QDialog>
#include <QString>

#include <memory>

class QLineEdit;
class QPushButton;
#include "guests/ServedScreen.h"

namespace db {
class Recordset;
}

// The name search dialog: finds the guests whose name holds a typed text, one after the
// other in group order, and shows each in the served screen with its grid on it.
class NameSearchDialog : public QDialog {
    Q_OBJECT
public:
    NameSearchDialog(const Served& served, QWidget* parent);
    ~NameSearchDialog() override;

    void cmdFind_Click();
    void cmdNext_Click();

    QLineEdit* txtFind;
    QPushButton* cmdFind;
    QPushButton* cmdNext;

protected:
    void done(int result) override;

private:
    void warn(const QString& text);
    void position();
    void unload();

    Served m_served;
    std::unique_ptr<db::Recordset> rsFind;
    QString sLastFind;
};

// The search dialog of the guests screen.
class frmFind : public NameSearchDialog {
    Q_OBJECT
public:
    frmFind(const Served& served, QWidget* parent);
};

// The search dialog of the gifts screen.
class frmFind2 : public NameSearchDialog {
    Q_OBJECT
public:
    frmFind2(const Served& served, QWidget* parent);
};
