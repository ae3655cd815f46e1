#pragma once
#include <QObject>
#include <QString>

class ServedScreen;

namespace ui {
class DataControl;
class DataGrid;
} // namespace ui

// The group-by-group walk over the shared guests cursor that a served screen embeds: the
// first, last, next and previous group buttons, the grid pick and the index change.
class GroupNavigator : public QObject {
    Q_OBJECT
public:
    // Connects the served screen's buttons cmdMoveFirst, cmdMoveLast, cmdMoveNext and
    // cmdMovePrev, its grid's picks and its index box's changes.
    explicit GroupNavigator(ServedScreen& screen);

    void cmdMoveFirst_Click();
    void cmdMoveLast_Click();
    void cmdMoveNext_Click();
    void cmdMovePrev_Click();
    void DataGrid1_Pick();
    void txtIndex_Change();

    // Writes the index box; the same text again counts as a change too.
    static void setIndexText(ServedScreen& screen, const QString& text);

private:
    bool tableEmpty();
    void lastGroup();
    void report(const QString& text);

    ServedScreen& m_screen;
};

namespace guests {
// The whole-number value of a number read as a 16-bit count (a half to the even neighbour).
int asInteger(double value);
} // namespace guests
