#pragma once
#include "shell/PictureTarget.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class frmSelectPicture;

// The couple's details: names, address, wedding date and the main screen's picture,
// written into config.txt. Modeless; hidden, not closed, after "אישור", so a later
// showing in the same run shows what was last typed. Its close box unloads it.
class frmDetails : public QDialog, public PictureTarget {
    Q_OBJECT
public:
    explicit frmDetails(QWidget* parent = nullptr);

    void Form_Load();
    void cmdAccept_Click();
    void cmdPicture_Click();
    // The picker's choice: into the picture box, and its picture onto the main screen.
    void pictureChosen(const QString& path) override;
    void pictureShown(const QPixmap& picture) override;
    // The picture picker (made at its first showing; null before).
    frmSelectPicture* picker() const { return m_picker; }

    QLineEdit* txtBride;
    QLineEdit* txtGroom;
    QLineEdit* txtAddress;
    QDateEdit* Calendar1;
    QLabel* Picture1;
    QLineEdit* txtPicture;

    static QString caption() { return QStringLiteral("הכנסת פרטים"); }
    // The line written into config.txt, with its CR LF.
    static QByteArray configLine(const QString& bride, const QString& groom, const QDate& date,
                                 const QString& picture, const QString& address);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmSelectPicture* m_picker = nullptr;
};
