#include "shell/frmSelectPicture.h"
#include "common/Text.h"
#include "common/ui/Fonts.h"
#include "common/ui/ScreenBuilder.h"
#include "shell/Pictures.h"

#include "common/os/DataFolder.h"
#include "common/ui/Prompt.h"
#include "shell/frmDetails.h"
#include "shell/frmVazaroz.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

namespace {
QString withSeparator(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }
} // namespace

frmSelectPicture::frmSelectPicture(frmDetails* details, QWidget* parent)
    : QDialog(parent), m_details(details), m_dirs(new QFileSystemModel(this))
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
    QStringList roots{"/"};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!roots.contains(v.rootPath()))
            roots << v.rootPath();
    }
    Drive1->addItems(roots);
    sb.label("Label2", "Dir:", {120, 1200, 3135, 255});
    Dir1 = sb.make<QTreeView>("Dir1", {120, 1440, 3135, 3465});
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    Dir1->setModel(m_dirs);
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        Dir1->hideColumn(c);
    Dir1->header()->hide();
    sb.label("Label3", "File:", {3600, 1200, 2175, 255});
    File1 = sb.make<QListWidget>("File1", {3600, 1440, 2175, 3405});
    sb.label("Label6", ": שם קובץ התמונה", {4320, 5040, 1575, 255});
    txtFile = sb.edit("txtFile", {120, 5400, 5655, 405});
    auto* cmdSelect = sb.button("cmdSelect", "בחר", {120, 6000, 1695, 495});

    connect(Drive1, &QComboBox::activated, this, [this](int i) { Drive1_Change(Drive1->itemText(i)); });
    connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& i) { Dir1_Change(m_dirs->filePath(i)); });
    connect(File1, &QListWidget::itemClicked, this, &frmSelectPicture::File1_Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, &frmSelectPicture::File1_DblClick);
    connect(cmdSelect, &QPushButton::clicked, this, &frmSelectPicture::cmdSelect_Click);
    // The folders are read in the background: show the current one once its parent is in.
    connect(m_dirs, &QFileSystemModel::directoryLoaded, this, [this] {
        if (!m_folder.isEmpty())
            Dir1->scrollTo(m_dirs->index(m_folder));
    });
}

void frmSelectPicture::Form_Load()
{
    const QString folder = os::DataFolder::path();
    m_drive = QStorageInfo(folder).rootPath();
    const int i = Drive1->findText(m_drive);
    if (i >= 0)
        Drive1->setCurrentIndex(i);
    Dir1_Change(folder);
}

bool frmSelectPicture::Drive1_Change(const QString& root)
{
    const QFileInfo info(root);
    if (!info.isDir() || !info.isReadable() || !QDir(root).isReadable()) {
        ui::Prompt::warning(this, "כונן לא חוקי", caption());
        const int i = Drive1->findText(m_drive);
        if (i >= 0)
            Drive1->setCurrentIndex(i);
        return false;
    }
    m_drive = root;
    Dir1_Change(root);
    txtFile->setText(m_folder);
    return true;
}

void frmSelectPicture::Dir1_Change(const QString& folder)
{
    m_folder = QDir::cleanPath(folder);
    m_dirs->setRootPath(m_drive.isEmpty() ? QStringLiteral("/") : m_drive);
    Dir1->setRootIndex(m_dirs->index(m_drive.isEmpty() ? QStringLiteral("/") : m_drive));
    Dir1->setCurrentIndex(m_dirs->index(m_folder));
    Dir1->scrollTo(m_dirs->index(m_folder));
    File1->clear();
    File1->addItems(QDir(m_folder).entryList({"*.jpg", "*.gif", "*.bmp", "*.tif"}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    txtFile->setText(withSeparator(m_folder));
}

void frmSelectPicture::File1_Click()
{
    if (QListWidgetItem* item = File1->currentItem())
        txtFile->setText(withSeparator(m_folder) + item->text());
}

void frmSelectPicture::File1_DblClick()
{
    File1_Click();
    cmdSelect_Click();
}

void frmSelectPicture::cmdSelect_Click()
{
    if (!File1->currentItem() || !File1->currentItem()->isSelected()) {
        ui::Prompt::warning(this, "קובץ לא חוקי", caption());
        return;
    }
    const QString path = txtFile->text();
    m_details->txtPicture->setText(path);
    QPixmap pm;
    if (!shell::loadPicture(pm, path)) {
        ui::Prompt::warning(this, QStringLiteral("Invalid picture: %1").arg(common::ltrRun(path)), caption());
        return;
    }
    if (frmVazaroz* main = frmVazaroz::instance())
        main->Picture1->setPixmap(pm);
    hide();
}
