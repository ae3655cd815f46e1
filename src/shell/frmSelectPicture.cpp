/*
 * Lets the user choose a picture file by drive, folder and file name and hands it to a
 * PictureTarget. The constructor makes the widgets and has the base dialog wire them together;
 * Form_Load then points the lists at the data folder. A choice reaches the target in two steps,
 * first the path and then the picture, the second only if the file loads.
 */
#include "shell/frmSelectPicture.h"
#include "common/Text.h"
#include "common/ui/Fonts.h"
#include "common/ui/FolderLists.h"
#include "common/ui/ScreenBuilder.h"
#include "shell/screens/Pictures.h"

#include "common/os/DataFolder.h"
#include "common/ui/Prompt.h"
#include "shell/PictureTarget.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

frmSelectPicture::frmSelectPicture(PictureTarget& target, QWidget* parent)
    : FilePickerDialog(parent), m_target(target)
{
    setObjectName("frmSelectPicture");
    setWindowTitle(caption());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(ui::pixelsOf(5985), ui::pixelsOf(6600));
    const ui::ScreenBuilder sb(this);

    auto* l5 = sb.label("Label5", caption(), {120, 0, 5655, 375}, Qt::AlignRight | Qt::AlignVCenter);
    QFont f = ui::Fonts::sansSerif(9.75, l5->font().bold());
    l5->setFont(f);
    sb.label("Label1", "Drive:", {120, 360, 3135, 255});
    Drive1 = sb.combo("Drive1", {120, 600, 3135, 315}, false);
    // The root folder comes first, and the check keeps it from being listed twice when it is also
    // reported as a mounted volume.
    QStringList roots{"/"};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!roots.contains(v.rootPath()))
            roots << v.rootPath();
    }
    sb.label("Label2", "Dir:", {120, 1200, 3135, 255});
    Dir1 = sb.make<QTreeView>("Dir1", {120, 1440, 3135, 3465});
    sb.label("Label3", "File:", {3600, 1200, 2175, 255});
    File1 = sb.make<QListWidget>("File1", {3600, 1440, 2175, 3405});
    sb.label("Label6", ": שם קובץ התמונה", {4320, 5040, 1575, 255});
    txtFile = sb.edit("txtFile", {120, 5400, 5655, 405});
    cmdSelect = sb.button("cmdSelect", "בחר", {120, 6000, 1695, 495});

    // The widgets assigned above are the base dialog's members, so they must exist before it wires
    // them.
    wireLists(roots);
    lists().setPatterns({"*.jpg", "*.gif", "*.bmp", "*.tif"});
}

void frmSelectPicture::Form_Load()
{
    const QString folder = os::DataFolder::path();
    // The second argument is the mount point of the volume that holds the folder: /home for a
    // folder below it when /home is a volume of its own, / when it is not.
    lists().goTo(folder, QStorageInfo(folder).rootPath());
}

void frmSelectPicture::cmdSelect_Click()
{
    if (!fileSelected())
        return;
    const QString path = txtFile->text();
    m_target.pictureChosen(path);
    QPixmap pm;
    if (!shell::loadPicture(pm, path)) {
        ui::Prompt::warning(this, QStringLiteral("התמונה אינה תקינה: %1").arg(common::ltrRun(path)), caption());
        // The dialog stays open after the warning so that another file can be chosen.
        return;
    }
    m_target.pictureShown(pm);
    hide();
}
