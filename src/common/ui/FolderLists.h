#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QTreeView;
class QWidget;

namespace ui {

// The drive, folder and file lists that the file pickers share: a list of places to start
// from (the "drives"), the folder tree under the chosen one, and the current folder's files
// that match the patterns, without regard to case. A drive that cannot be read is refused
// with "כונן לא חוקי": the drive list shows it, the folder and file lists stay where they were.
class FolderLists : public QObject {
    Q_OBJECT
public:
    FolderLists(QWidget* dialog, QComboBox* drives, QTreeView* folders, QListWidget* files);

    void setDrives(const QStringList& roots);
    void setPatterns(const QStringList& patterns);

    // Shows a folder under a drive (an empty drive: "/").
    void goTo(const QString& folder, const QString& drive);
    // Moves to a drive and shows its folder; false, after the warning titled with the
    // dialog's caption, when the drive cannot be read.
    bool changeDrive(const QString& root);

    // The index of a drive in the list, -1 when it is not there.
    int driveIndex(const QString& root) const;

    QString folder() const { return m_folder; }
    QString drive() const { return m_drive; }
    // The name of the file selected in the file list, empty when none is.
    QString selectedFile() const;

    static QString withSeparator(const QString& folder);

signals:
    // A folder was shown: by a click in the tree, a drive change or goTo.
    void folderShown(const QString& folder);
    // A drive change was taken; its folder has been shown just before.
    void driveChanged(const QString& root);

private:
    QWidget* m_dialog;
    QComboBox* m_drives;
    QTreeView* m_folders;
    QListWidget* m_files;
    QFileSystemModel* m_model;
    QStringList m_patterns;
    QString m_folder, m_drive;
};

} // namespace ui
