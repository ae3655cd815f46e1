#pragma once
#include "common/db/Recordset.h"
#include "common/ui/ScreenBuilder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <memory>

// What the expenses and the meetings screens share: their keyset cursor, parts of the form,
// the guard of their handlers and the hand-over between them.
namespace preparations {

// Opens the screen's cursor over `sql` again; the one before is closed only once the new one
// is open, so a failed opening leaves it as it was.
void openCursor(std::unique_ptr<db::Recordset>& rs, const QString& sql, db::ConnectionPtr cn);
// The cursor stands on a row.
bool hasRow(const std::unique_ptr<db::Recordset>& rs);
// The cursor, opened now when the screen's load could not open it; db::Error when it still
// cannot be, which the click shows.
db::Recordset& ensureCursor(std::unique_ptr<db::Recordset>& rs, const QString& sql, db::ConnectionPtr cn);
// Leaves the cursor on the row of that name; false when there is none.
bool findName(const std::unique_ptr<db::Recordset>& rs, const QString& name);

// A text box of the meetings form: the builder's text box (the expenses form calls the builder).
QLineEdit* formEdit(const ui::ScreenBuilder& sb, QWidget* screen, const char* name, int maxLength,
                    const ui::Twips& at);
// The service types in their order, none chosen, without a pick signal.
void fillTypes(QComboBox* box, db::Connection& cn);

// The meetings screen's guard: the screens' one guard (ui/Guard.h) with its own warning.
void guarded(const std::function<void()>& handler, const std::function<void(const QString&)>& warn);

// What one preparation screen hands to the other: the form's name, phones and service type.
struct HandOver {
    QString name, phone1, phone2, type;
};

// A preparation screen as the other one sees it when handing over, so neither works the
// other's form.
class HandOverTarget {
public:
    virtual ~HandOverTarget() = default;
    // Shows the row of that name, or a cleared form with the name, phones and type filled in
    // and the four moves disabled.
    virtual void takeHandOver(const HandOver& handOver) = 0;
};

// The form's hand-over as its boxes show it; no type while none is chosen.
template <class Screen>
HandOver handOverOf(const Screen& s)
{
    return {s.txtName->text(), s.txtPhone1->text(), s.txtPhone2->text(),
            s.cmbType->currentIndex() >= 0 ? s.cmbType->currentText() : QString()};
}

// Opens the other screen and hands it over; read the hand-over first, as opening that
// screen unloads this one.
void handOverTo(const QString& screenName, QWidget* from, const HandOver& handOver);

// A form's own side of takeHandOver: the row of that name shown, or a cleared form with the
// name, phones and type filled in and the four moves disabled.
template <class Screen>
void receiveHandOver(Screen& s, const QString& name, const QString& phone1, const QString& phone2,
                     const QString& type)
{
    if (findName(s.rs, name))
        return s.UpdateForm();
    s.cmdClear_Click();
    s.txtName->setText(name);
    s.txtPhone1->setText(phone1);
    s.txtPhone2->setText(phone2);
    s.selectType(type);
    s.setMovesEnabled(false);
}

} // namespace preparations
