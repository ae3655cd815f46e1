/*
 * Opens the guests screen inside a frame window and gives the tests short calls that work its
 * controls and read back its boxes, its grid and the stored rows. A test seeds groups and guests,
 * calls openGuests and only then uses the helpers that take just a control's name, since these
 * look in screen. The static forms with a parent do the same for dialogs. The destructor unloads
 * the screen, so each test opens its own.
 */
#pragma once
#include "support/AppTest.h"
#include "support/Driver.h"

#include "common/db/Recordset.h"
#include "common/ui/DataGrid.h"
#include "common/ui/FrameWindow.h"
#include "guests/Register.h"
#include "guests/frmAdd.h"
#include "shell/Screens.h"
#include "shell/frmVazaroz.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// The guests screen opened from the main screen inside the frame, driven through its
// controls; rows checked straight in the database.
class GuestsTest : public AppTest {
protected:
    GuestsTest()
    {
        // The constructor runs for every test, but the initialiser of a local static runs once per
        // process, so the screens are registered a single time.
        static const bool once = (registerGuestsScreens(), true);
        (void)once;
    }
    ~GuestsTest() override
    {
        // Members are destroyed after this body, so the screen is unloaded while its frame still
        // exists.
        if (shell::currentScreen())
            shell::unloadScreen(shell::currentScreen());
        // Objects given to deleteLater go only when their DeferredDelete event is handled; sending
        // these events here ends them before the next test begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmAdd* openGuests()
    {
        // The frame comes first, as the main screen and then the guests screen open inside it.
        frame = std::make_unique<ui::FrameWindow>();
        frame->show();
        openMain();
        screen = qobject_cast<frmAdd*>(shell::openScreen("frmAdd"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    template <class W = QWidget>
    static W* child(QWidget* parent, const QString& name)
    {
        auto* w = parent->findChild<W*>(name);
        // EXPECT and not ASSERT, because ASSERT can stand only in functions that return void.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    template <class W = QWidget>
    W* control(const QString& name) { return child<W>(screen, name); }

    static void click(QWidget* parent, const QString& button) { drive::click(parent, button); }
    void click(const QString& button) { click(screen, button); }

    // Types into a line edit or a typable list, replacing what it held.
    static void type(QWidget* parent, const QString& box, const QString& text) { drive::type(parent, box, text); }
    void type(const QString& box, const QString& text) { type(screen, box, text); }

    // A pick of an entry from a list, in the list's popup.
    static void pick(QWidget* parent, const QString& list, const QString& entry) { drive::pick(parent, list, entry); }
    void pick(const QString& list, const QString& entry) { pick(screen, list, entry); }

    QString text(const QString& box)
    {
        // The box must be a combo box, a label or a line edit; whatever is neither of the first
        // two is read as a line edit.
        QWidget* w = control(box);
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        return qobject_cast<QLineEdit*>(w)->text();
    }

    // The family the user types before an add.
    void typeFamily(const QString& name, const QString& first, const QString& second, const QString& number)
    {
        type("txtName", name);
        type("txtFirst", first);
        type("txtSecond", second);
        // The index box is not filled: the add works out the index from the two group names.
        type("txtNumber", number);
    }

    // The guest row of a name, as stored; empty when there is none.
    QVariantMap guestRow(const QString& name)
    {
        QStringList cols;
        // The names put into cols become the keys of the map, so a value is asked for by its
        // column, as in "Cell Phone".
        const auto rows = direct().Rows("SELECT * FROM Guests WHERE Name = ?", {name}, &cols);
        QVariantMap m;
        if (rows.empty())
            return m;
        for (int i = 0; i < cols.size(); ++i)
            m.insert(cols[i], rows.front().at(i));
        return m;
    }
    // Returns the number the query selects, which may be a count or a stored value such as an
    // index.
    double count(const QString& sql, const QVariantList& params = {}) { return direct().ScalarNumber(sql, params); }
    // The cursor belongs to the main screen and is shared with it; past the last row there is no
    // name to read.
    QString sharedName() { return frmVazaroz::instance()->rs().EOF_() ? QString() : frmVazaroz::instance()->rs().text("Name"); }

    QStringList gridNames()
    {
        QStringList out;
        // Rows of Adodc1 are counted from 0, while DataGrid1->Row() counts from 1.
        for (int r = 0; r < screen->Adodc1->rowCount(); ++r)
            out << screen->Adodc1->value(r, "Name").toString();
        return out;
    }

    std::unique_ptr<ui::FrameWindow> frame;
    // Set by openGuests and not owned here; the shell unloads it.
    frmAdd* screen = nullptr;
};

inline QString sumText(int a, int b, int c, int d)
{
    // The sums are whole numbers, so a test with fractional counts passes the rounded sum it
    // expects.
    return QStringLiteral("מספר המוזמנים: %1     משוער: %2     סופי: %3    לא ידוע: %4").arg(a).arg(b).arg(c).arg(d);
}
