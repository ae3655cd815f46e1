#pragma once
#include <QDialog>

class QComboBox;
class frmAdd;

// The move-to-group dialog: moves the guest the guests screen shows into another existing
// group. Modeless; hidden after each move, unloaded when the user closes it.
class frmTransfer : public QDialog {
    Q_OBJECT
public:
    explicit frmTransfer(frmAdd& screen);

    void Form_Load();
    void txtFirst_Click();
    void txtSecond_Click();

    QComboBox* txtFirst;
    QComboBox* txtSecond;

private:
    void warn(const QString& text);
    frmAdd& m_screen;
};
