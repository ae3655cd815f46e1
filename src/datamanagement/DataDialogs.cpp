/*
 * Gives the subsystem's dialogs a common look and registers two of them with the shell by name.
 * Each lives on the stack of its callback, so it is destroyed once its modal run returns.
 */
#include "datamanagement/DataDialogs.h"

#include "common/ui/Modal.h"
#include "common/ui/ScreenBuilder.h"
#include "datamanagement/frmBackup.h"
#include "datamanagement/frmExport.h"
#include "shell/Screens.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace datamanagement {

void dressDialog(QDialog* dialog, const char* name, const QString& caption, int widthTwips, int heightTwips)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setModal(true);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setFixedSize(ui::pixelsOf(widthTwips), ui::pixelsOf(heightTwips));
    // The fixed size must be set before this, because the centring uses the dialog's own
    // rectangle. Without a primary screen the position is left alone.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

void registerBackupDialogs()
{
    shell::registerDialog("frmBackup", [](app::Planner& planner, QWidget* parent) {
        frmBackup dialog(planner, parent);
        ui::execModal(&dialog);
    });
    shell::registerDialog("frmExport", [](app::Planner& planner, QWidget* parent) {
        frmExport dialog(planner, parent);
        ui::execModal(&dialog);
    });
}

} // namespace datamanagement
