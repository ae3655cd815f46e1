/*
 * Keeps a path text box in step with drive, folder and file lists, which FolderLists fills and
 * reports on through signals. A derived dialog makes the controls, then calls wireLists before the
 * other methods, since m_lists is null until then. The select button and a double click both end
 * in its cmdSelect_Click.
 */
#include "common/ui/FilePickerDialog.h"

#include "common/ui/FolderLists.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

namespace ui {

FilePickerDialog::FilePickerDialog(QWidget* parent) : QDialog(parent) {}

void FilePickerDialog::wireLists(const QStringList& drives)
{
    m_lists = new FolderLists(this, Drive1, Dir1, File1);
    m_lists->setDrives(drives);
    // A folder shown by itself ends with a separator, ready for a file name; a drive does not.
    connect(m_lists, &FolderLists::folderShown, this,
            [this](const QString& f) { txtFile->setText(FolderLists::withSeparator(f)); });
    // Arrives after folderShown for the same change and overwrites its text: drive /mnt leaves
    // /mnt, not /mnt/.
    connect(m_lists, &FolderLists::driveChanged, this, [this] { txtFile->setText(m_lists->folder()); });
    connect(File1, &QListWidget::itemClicked, this, &FilePickerDialog::File1_Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, &FilePickerDialog::File1_DblClick);
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
}

QString FilePickerDialog::currentFolder() const { return m_lists->folder(); }

bool FilePickerDialog::Drive1_Change(const QString& root) { return m_lists->changeDrive(root); }

void FilePickerDialog::Dir1_Change(const QString& folder) { m_lists->goTo(folder, m_lists->drive()); }

void FilePickerDialog::File1_Click()
{
    if (QListWidgetItem* item = File1->currentItem())
        txtFile->setText(FolderLists::withSeparator(m_lists->folder()) + item->text());
}

void FilePickerDialog::File1_DblClick()
{
    File1_Click();
    cmdSelect_Click();
}

bool FilePickerDialog::fileSelected()
{
    // Goes by the list's selection, not by txtFile, so a path typed by hand does not count.
    if (!m_lists->selectedFile().isEmpty())
        return true;
    Prompt::warning(this, QStringLiteral("קובץ לא חוקי"), windowTitle());
    return false;
}

} // namespace ui
