#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace ui {

class FolderLists;

// A file picker: the places offered as drives, the folder tree under the one chosen and the
// folder's files; a click on a file puts its path into the text box, a double click chooses
// it. Each picker lays out its own controls, hands them to wireLists, and gives its own
// starting folder, patterns and what its select button does with the path.
class FilePickerDialog : public QDialog {
    Q_OBJECT
public:
    // A change of drive; false (after the warning) when the drive cannot be read.
    bool Drive1_Change(const QString& root);
    void Dir1_Change(const QString& folder);
    void File1_Click();
    void File1_DblClick();
    virtual void cmdSelect_Click() = 0;
    QString currentFolder() const;

    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdSelect = nullptr;

protected:
    explicit FilePickerDialog(QWidget* parent);

    // Binds the lists to the controls above, made by the dialog, and offers the drives.
    void wireLists(const QStringList& drives);
    FolderLists& lists() const { return *m_lists; }
    // False, after "קובץ לא חוקי", while no file of the list is selected.
    bool fileSelected();

private:
    FolderLists* m_lists = nullptr;
};

} // namespace ui
