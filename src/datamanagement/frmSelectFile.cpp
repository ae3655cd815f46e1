/*
 * Lays out a right-to-left file picker for the import screen and hands the chosen path back to it.
 * The constructor makes the widgets, wires the lists to the offered places and then lets Form_Load
 * choose the name patterns and the starting folder. A choice is written straight into the import
 * screen's text box before the dialog is accepted.
 */
#include "datamanagement/frmSelectFile.h"

#include "common/os/DataFolder.h"
#include "common/ui/FolderLists.h"
#include "common/ui/ScreenBuilder.h"
#include "datamanagement/Diskette.h"
#include "datamanagement/frmCopy.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTreeView>

frmSelectFile::frmSelectFile(frmCopy& copy, QWidget* parent) : FilePickerDialog(parent), m_copy(copy)
{
    setObjectName("frmSelectFile");
    setWindowTitle(caption());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(ui::pixelsOf(5985), ui::pixelsOf(6300));
    const ui::ScreenBuilder sb(this);

    sb.label("Label1", QStringLiteral(":כונן"), {120, 120, 5655, 255});
    Drive1 = sb.combo("Drive1", {120, 360, 5655, 315}, false);
    sb.label("Label2", QStringLiteral(":ספריה"), {3000, 840, 2775, 255});
    Dir1 = sb.make<QTreeView>("Dir1", {3000, 1080, 2775, 3465});
    sb.label("Label3", QStringLiteral(":קובץ"), {120, 840, 2775, 255});
    File1 = sb.make<QListWidget>("File1", {120, 1080, 2775, 3465});
    sb.label("Label4", QStringLiteral(": שם הקובץ"), {120, 4680, 5655, 255});
    txtFile = sb.edit("txtFile", {120, 4920, 5655, 375});
    cmdSelect = sb.button("cmdSelect", QStringLiteral("בחר"), {120, 5520, 1695, 495});

    // The widgets above are inherited members that must be set before the lists are wired, and
    // Form_Load follows because it works through lists().
    wireLists(places());
    Form_Load();
}

QStringList frmSelectFile::places()
{
    QStringList out;
    auto add = [&](const QString& p) {
        if (p.isEmpty())
            return;
        // Cleaned before the duplicate test, so "/media/disk/" and "/media/disk" count as one
        // place.
        const QString clean = QDir::cleanPath(p);
        if (!out.contains(clean))
            out << clean;
    };
    add(os::DataFolder::path());
    add(QDir::homePath());
    add(QStringLiteral("/"));
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        add(v.rootPath());
    add(datamanagement::disketteFolder());
    return out;
}

void frmSelectFile::Form_Load()
{
    // With none of the three buttons checked, no patterns are set here.
    if (m_copy.optAccess->isChecked())
        lists().setPatterns({"*.mdb"});
    else if (m_copy.optExcel->isChecked())
        lists().setPatterns({"*.xls", "*.xlsx"});
    else if (m_copy.optWord->isChecked())
        lists().setPatterns({"*.doc", "*.docx"});
    // Cleaned as in places(), so the text equals the entry offered there.
    const QString folder = QDir::cleanPath(os::DataFolder::path());
    lists().goTo(folder, folder);
}

void frmSelectFile::cmdSelect_Click()
{
    // Without a selected file the dialog stays open and the import screen's box keeps its text.
    if (!fileSelected())
        return;
    m_copy.txtFile->setText(txtFile->text());
    accept();
}
