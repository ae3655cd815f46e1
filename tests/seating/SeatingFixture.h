#pragma once
#include "support/AppTest.h"
#include "support/Driver.h"

#include "seating/frmTables.h"
#include "seating/frmTables2.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

void registerSeatingPlanScreens();

// Guests written straight into the database, the seating screens driven through their
// controls, the seating read back from the database.
class SeatingTest : public AppTest {
protected:
    SeatingTest()
    {
        static const bool once = (registerSeatingPlanScreens(), true);
        (void)once;
    }
    ~SeatingTest() override
    {
        shell::unloadScreen(shell::currentScreen());
        flush();
    }

    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A guest of group `index` (groups are named after their index).
    void guest(const QString& name, double index, const QVariant& final, const QVariant& notknown = {}, double table = 0,
               double hall = 0)
    {
        addGuest(name, index, "ראשית" + QString::number(index), "משנית", 1, final, notknown, table, hall);
    }

    frmTables2* openSeating()
    {
        if (!frmVazaroz::instance())
            openMain();
        auto* s = qobject_cast<frmTables2*>(shell::openScreen("frmTables2"));
        EXPECT_NE(s, nullptr);
        return s;
    }
    frmTables* overview() { return qobject_cast<frmTables*>(shell::currentScreen()); }
    frmTables2* seating() { return qobject_cast<frmTables2*>(shell::currentScreen()); }

    template <class W = QWidget>
    W* control(const QString& name)
    {
        auto* w = shell::currentScreen()->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& button) { drive::click(control<QPushButton>(button)); }
    void type(const QString& box, const QString& text) { drive::type(control<QLineEdit>(box), text); }
    void typeHall(const QString& text) { drive::type(control<QComboBox>("txtTable2"), text); }
    QString text(const QString& box) { return control<QLineEdit>(box)->text(); }

    // The picker and item that list a guest; {-1, -1} when no picker does.
    std::pair<int, int> pickerOf(const QString& name)
    {
        for (int k = 0; k < 28; ++k) {
            auto* c = control<QComboBox>(QString("Combo1(%1)").arg(k));
            for (int i = 0; i < c->count(); ++i) {
                if (c->itemData(i).toString() == name)
                    return {k, i};
            }
        }
        return {-1, -1};
    }
    // Chooses the guest in its picker's list with the mouse.
    void pick(const QString& name)
    {
        const auto [k, i] = pickerOf(name);
        ASSERT_GE(k, 0) << name.toStdString() << " is in no picker";
        drive::pick(control<QComboBox>(QString("Combo1(%1)").arg(k)), i);
    }
    // The panel's names, row by row, as shown.
    QStringList panel()
    {
        QStringList out;
        for (int i = 0; i < 10; ++i)
            out << text(QString("txtTable(%1)").arg(i));
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    double tableOf(const QString& name) { return direct().ScalarNumber("SELECT \"Table\" FROM Guests WHERE Name = ?", {name}); }
    double hallOf(const QString& name) { return direct().ScalarNumber("SELECT Table2 FROM Guests WHERE Name = ?", {name}); }
    // name -> table of every guest, as one text for short comparisons ("a=1 b=2").
    QString seatingText(db::Connection& cn)
    {
        QStringList out;
        for (const auto& r : cn.Rows("SELECT Name, \"Table\", Table2 FROM Guests ORDER BY Name"))
            out << r.value(0).toString() + "=" + QString::number(r.value(1).toDouble())
                       + (r.value(2).toDouble() != 0 ? "/" + QString::number(r.value(2).toDouble()) : QString());
        return out.join(' ');
    }
    QString seatingText() { return seatingText(direct()); }
    // Makes every update of one guest's row fail, as a failing disk would.
    void failUpdatesOf(const QString& name)
    {
        direct().Execute("CREATE TRIGGER fail_update BEFORE UPDATE ON Guests WHEN OLD.Name = '" + name
                         + "' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    }
};
