#include "common/ui/FolderLists.h"

#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeView>

namespace ui {

FolderLists::FolderLists(QWidget* dialog, QComboBox* drives, QTreeView* folders, QListWidget* files)
    : QObject(dialog), m_dialog(dialog), m_drives(drives), m_folders(folders), m_files(files),
      m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_folders->hideColumn(c);
    m_folders->header()->hide();

    connect(m_drives, &QComboBox::activated, this, [this](int i) { changeDrive(m_drives->itemData(i).toString()); });
    connect(m_folders, &QTreeView::clicked, this, [this](const QModelIndex& i) { goTo(m_model->filePath(i), m_drive); });
    // The folders are read in the background: show the current one once its parent is in.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] {
        if (!m_folder.isEmpty())
            m_folders->scrollTo(m_model->index(m_folder));
    });
}

void FolderLists::setDrives(const QStringList& roots)
{
    m_drives->clear();
    // A path is shown as one left-to-right run: in a right-to-left list its leading slash
    // would otherwise stand at its right end. The path itself is the item's data.
    const QChar ltr(0x200E);
    for (const QString& root : roots)
        m_drives->addItem(ltr + root + ltr, root);
}

int FolderLists::driveIndex(const QString& root) const { return m_drives->findData(root); }

void FolderLists::setPatterns(const QStringList& patterns) { m_patterns = patterns; }

// The root "/" already ends in a separator and stays as it is, while "/home" becomes "/home/".
QString FolderLists::withSeparator(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

void FolderLists::goTo(const QString& folder, const QString& drive)
{
    m_drive = drive.isEmpty() ? QStringLiteral("/") : drive;
    const int i = driveIndex(m_drive);
    if (i >= 0)
        m_drives->setCurrentIndex(i);
    m_folder = QDir::cleanPath(folder);
    m_model->setRootPath(m_drive);
    m_folders->setRootIndex(m_model->index(m_drive));
    m_folders->setCurrentIndex(m_model->index(m_folder));
    m_folders->scrollTo(m_model->index(m_folder));
    m_files->clear();
    // Name filters without QDir::CaseSensitive match in either case.
    m_files->addItems(QDir(m_folder).entryList(m_patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
    emit folderShown(m_folder);
}

bool FolderLists::changeDrive(const QString& root)
{
    const QFileInfo info(root);
    if (root.isEmpty() || !info.isDir() || !info.isReadable() || !QDir(root).isReadable()) {
        Prompt::warning(m_dialog, QStringLiteral("כונן לא חוקי"), m_dialog->windowTitle());
        // The list shows the drive refused; the folder and file lists stay where they were.
        const int i = driveIndex(root);
        if (i >= 0)
            m_drives->setCurrentIndex(i);
        return false;
    }
    goTo(root, root);
    emit driveChanged(root);
    return true;
}

QString FolderLists::selectedFile() const
{
    // An item can be current without being selected, hence both tests.
    QListWidgetItem* item = m_files->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

} // namespace ui
