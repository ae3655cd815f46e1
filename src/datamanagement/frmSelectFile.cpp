#include "datamanagement/frmSelectFile.h"

#include "common/os/DataFolder.h"
#include "common/ui/FolderLists.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "datamanagement/Diskette.h"
#include "datamanagement/frmCopy.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTreeView>

frmSelectFile::frmSelectFile(frmCopy& copy, QWidget* parent) : QDialog(parent), m_copy(copy)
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

    m_lists = new ui::FolderLists(this, Drive1, Dir1, File1);
    m_lists->setDrives(places());
    connect(m_lists, &ui::FolderLists::folderShown, this,
            [this](const QString& f) { txtFile->setText(ui::FolderLists::withSeparator(f)); });
    connect(m_lists, &ui::FolderLists::driveChanged, this, [this] { txtFile->setText(m_lists->folder()); });
    connect(File1, &QListWidget::itemClicked, this, &frmSelectFile::File1_Click);
    connect(File1, &QListWidget::itemDoubleClicked, this, &frmSelectFile::File1_DblClick);
    connect(cmdSelect, &QPushButton::clicked, this, &frmSelectFile::cmdSelect_Click);
    Form_Load();
}

QStringList frmSelectFile::places()
{
    QStringList out;
    auto add = [&](const QString& p) {
        if (p.isEmpty())
            return;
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

QString frmSelectFile::currentFolder() const { return m_lists->folder(); }

void frmSelectFile::Form_Load()
{
    if (m_copy.optAccess->isChecked())
        m_lists->setPatterns({"*.mdb"});
    else if (m_copy.optExcel->isChecked())
        m_lists->setPatterns({"*.xls", "*.xlsx"});
    else if (m_copy.optWord->isChecked())
        m_lists->setPatterns({"*.doc", "*.docx"});
    const QString folder = QDir::cleanPath(os::DataFolder::path());
    m_lists->goTo(folder, folder);
}

bool frmSelectFile::Drive1_Change(const QString& root) { return m_lists->changeDrive(root); }

void frmSelectFile::Dir1_Change(const QString& folder) { m_lists->goTo(folder, m_lists->drive()); }

void frmSelectFile::File1_Click()
{
    if (QListWidgetItem* item = File1->currentItem())
        txtFile->setText(ui::FolderLists::withSeparator(m_lists->folder()) + item->text());
}

void frmSelectFile::File1_DblClick()
{
    File1_Click();
    cmdSelect_Click();
}

void frmSelectFile::cmdSelect_Click()
{
    if (m_lists->selectedFile().isEmpty()) {
        ui::Prompt::warning(this, QStringLiteral("קובץ לא חוקי"), caption());
        return;
    }
    m_copy.txtFile->setText(txtFile->text());
    accept();
}
