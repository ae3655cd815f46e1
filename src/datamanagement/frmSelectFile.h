#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;
class frmCopy;
namespace ui {
class FolderLists;
}

// The import's file picker: a place, a folder and a file of the import screen's source
// kind. The path in its text box, typed or picked, goes into the import screen's file box.
class frmSelectFile : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectFile(frmCopy& copy, QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("בחר קובץ"); }
    // The places offered as drives: the data folder, home, "/", the mounted volumes and
    // the diskette folder (the one the diskette dialog uses), each once.
    static QStringList places();

    void Form_Load();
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
    QPushButton* cmdSelect;

private:
    frmCopy& m_copy;
    ui::FolderLists* m_lists;
};
