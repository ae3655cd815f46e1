#pragma once
#include "guests/ServedScreen.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace db {
class Recordset;
}
class QComboBox;
class QPushButton;

// The group-by-group walk over the shared guests cursor that a served screen embeds: the
// first, last, next and previous group buttons, the grid pick and the index change.
class GroupNavigator : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QPushButton* first = nullptr;
        QPushButton* last = nullptr;
        QPushButton* next = nullptr;
        QPushButton* previous = nullptr;
        QComboBox* primary = nullptr;   // the two group pickers an index change locks
        QComboBox* secondary = nullptr;
        QString keyColumn = QStringLiteral("Name"); // the grid's field that names a guest
    };
    // Connects the buttons, the grid's picks and the index box's changes.
    GroupNavigator(const Served& served, const Controls& controls);

    void cmdMoveFirst_Click();
    void cmdMoveLast_Click();
    void cmdMoveNext_Click();
    void cmdMovePrev_Click();
    void DataGrid1_Pick();
    void txtIndex_Change();

    // Writes the index box; the same text again counts as a change too.
    static void setIndexText(QLineEdit* box, const QString& text);

private:
    bool tableEmpty();
    void lastGroup();
    void report(const QString& text);

    Served m_served;
    Controls m_controls;
};

namespace guests {
// The whole-number value of a number read as a 16-bit count (a half to the even neighbour).
int asInteger(double value);
// From the cursor's current row: the first guest of the group with this index, then the
// first row from there whose name is this one; the cursor stands on it, or at EOF. The
// row is found by its name alone when it lies in that group, which is the same row.
bool findInGroup(db::Recordset& rs, const QVariant& index, const QString& name);
} // namespace guests
