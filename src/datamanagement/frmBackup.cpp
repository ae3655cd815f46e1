#include "datamanagement/frmBackup.h"

#include "common/app/Planner.h"
#include "common/db/DatabaseCopy.h"
#include "common/reminders/PromptVoice.h"
#include "common/reminders/WholeDatabase.h"
#include "common/ui/Guard.h"
#include "common/ui/Colours.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "datamanagement/DataDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using app::Planner;
using reminders::Outcome;

frmBackup::frmBackup(app::Planner& planner, QWidget* parent) : QDialog(parent), m_planner(planner)
{
    datamanagement::dressDialog(this, "frmBackup", caption(), 4920, 3450);
    // The palette's inactive-border colour.
    ui::Colours::background(this, QApplication::palette().color(QPalette::Inactive, QPalette::Midlight));
    const ui::ScreenBuilder sb(this);
    auto* text = sb.label("Label1",
                          "הנתונים נשמרים אוטומטית בבסיס הנתונים. מומלץ לגבות מדי פעם את בסיס הנתונים, כדי שתהיה "
                          "אפשרות לשחזר אותם בעת תקלה.",
                          {120, 120, 4680, 840}, Qt::AlignRight | Qt::AlignTop);
    text->setWordWrap(true);
    auto* cmdExport = sb.button("cmdExport", "גיבוי בסיס הנתונים", {1080, 1080, 2760, 495});
    auto* cmdImport = sb.button("cmdImport", "שיחזור בסיס הנתונים", {1080, 1740, 2760, 495});
    auto* cmdZero = sb.button("cmdZero", "איפוס בסיס הנתונים", {1080, 2400, 2760, 495});
    ui::connectGuarded(cmdExport, &QPushButton::clicked, this, &frmBackup::cmdExport_Click);
    ui::connectGuarded(cmdImport, &QPushButton::clicked, this, &frmBackup::cmdImport_Click);
    ui::connectGuarded(cmdZero, &QPushButton::clicked, this, &frmBackup::cmdZero_Click);
}

void frmBackup::cmdExport_Click()
{
    const reminders::Voice voice = reminders::promptVoice(this, caption());
    const Outcome outcome = reminders::reopenAround(
        m_planner, [] { return db::copyOut(Planner::databasePath(), Planner::backupPath()); }, false, voice);
    if (outcome == Outcome::Done)
        ui::Prompt::message(this, "בסיס הנתונים גובה", caption());
    else if (outcome == Outcome::Ended)
        reject();
}

void frmBackup::cmdImport_Click()
{
    if (!ui::Prompt::askYesNo(this, datamanagement::kReplaceQuestion, caption()))
        return;
    reminders::Replacement restore;
    restore.check = [] { return reminders::checkSource(Planner::backupPath(), Planner::databasePath()); };
    restore.copy = [] { return db::copyInChecked(Planner::backupPath(), Planner::databasePath()); };
    restore.activate = true;
    const Outcome outcome = reminders::replaceDatabase(m_planner, restore, reminders::promptVoice(this, caption()));
    if (outcome == Outcome::Done)
        ui::Prompt::information(this, "בסיס הנתונים שוחזר", caption());
    else if (outcome == Outcome::Ended)
        reject();
}

void frmBackup::cmdZero_Click()
{
    if (!ui::Prompt::askYesNo(this, datamanagement::kReplaceQuestion, caption()))
        return;
    const Outcome outcome = reminders::emptyDatabase(m_planner, reminders::promptVoice(this, caption()));
    if (outcome == Outcome::Done)
        ui::Prompt::information(this, "בסיס הנתונים אופס", caption());
    else if (outcome == Outcome::Ended)
        reject();
}
