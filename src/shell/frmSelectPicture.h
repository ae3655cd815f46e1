#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeView;
class frmDetails;
namespace ui {
class FolderLists;
}

// The picture picker: a drive, a folder and a picture file chosen in turn. Its choice goes
// into the details dialog's picture box and onto the main screen at once. Hidden, not
// closed, after a choice, so it opens again in the folder last shown.
class frmSelectPicture : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectPicture(frmDetails* details, QWidget* parent = nullptr);

    void Form_Load();
    // A change of drive; false (after the warning) when the drive cannot be read.
    bool Drive1_Change(const QString& root);
    void Dir1_Change(const QString& folder);
    void File1_Click();
    void File1_DblClick();
    void cmdSelect_Click();
    QString currentFolder() const;

    QComboBox* Drive1;
    QTreeView* Dir1;
    QListWidget* File1;
    QLineEdit* txtFile;

    static QString caption() { return QStringLiteral("בחר קובץ תמונה"); }

private:
    frmDetails* m_details;
    ui::FolderLists* m_lists;
};
