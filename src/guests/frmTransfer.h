#pragma once
#include <QDialog>

class QComboBox;
class GuestMoveTarget;

// The move-to-group dialog: moves the guest a screen shows into another existing group. Modeless; hidden after each move, unloaded when the user closes it.
class frmTransfer : public QDialog {
    Q_OBJECT
public:
    frmTransfer(GuestMoveTarget& screen, QWidget* parent);

    void Form_Load();
    void txtFirst_Click();
    void txtSecond_Click();

    QComboBox* txtFirst;
    QComboBox* txtSecond;

private:
    void warn(const QString& text);
    GuestMoveTarget& m_screen;
};
