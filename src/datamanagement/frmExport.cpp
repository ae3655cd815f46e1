/*
 * Builds a two-button dialog and runs the copying behind each button. Each handler first asks for
 * the diskette, then packs its file steps into closures and hands them to the reminders module.
 * The steps report by text: an empty string is success, and the first non-empty one keeps the
 * later steps from running. The Outcome that comes back decides the end: Done shows a success
 * message, Ended closes the dialog, and anything else leaves it open without a further message
 * from here.
 */
#include "datamanagement/frmExport.h"

#include "common/app/Planner.h"
#include "common/db/DatabaseCopy.h"
#include "common/os/DataFolder.h"
#include "common/os/WholeFile.h"
#include "common/reminders/PromptVoice.h"
#include "common/reminders/WholeDatabase.h"
#include "common/ui/Guard.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenBuilder.h"
#include "datamanagement/DataDialogs.h"
#include "datamanagement/Diskette.h"

#include <QLabel>
#include <QPushButton>

using app::Planner;
using reminders::Outcome;

namespace {
QString configPath() { return os::DataFolder::file("config.txt"); }
} // namespace

frmExport::frmExport(app::Planner& planner, QWidget* parent) : QDialog(parent), m_planner(planner)
{
    datamanagement::dressDialog(this, "frmExport", caption(), 5520, 4080);
    const ui::ScreenBuilder sb(this);
    auto* top = sb.label("Label1", "באפשרותך להעביר את בסיס הנתונים בין מחשבים שונים בהם מותקנת התוכנה באמצעות דיסקט.",
                         {120, 120, 5280, 600}, Qt::AlignRight | Qt::AlignTop);
    top->setWordWrap(true);
    auto* cmdExport = sb.button("cmdExport", "יצוא נתונים", {1380, 840, 2760, 495});
    auto* cmdImport = sb.button("cmdImport", "יבוא נתונים", {1380, 1500, 2760, 495});
    auto* bottom = sb.label("Label2",
                            "ניתן גם להעביר את הנתונים באימייל. יש להצמיד את הקובץ Vazaroz.mdb שנמצא בספריית ההתקנה של "
                            "התוכנה, להודעת הדואר. בצד המקבל יש לשמור את הקובץ הזה בספריה בה מותקנת התוכנה (ולדרוס את "
                            "הקובץ הקיים).",
                            {120, 2160, 5280, 1800}, Qt::AlignRight | Qt::AlignTop);
    bottom->setWordWrap(true);
    ui::connectGuarded(cmdExport, &QPushButton::clicked, this, &frmExport::cmdExport_Click);
    ui::connectGuarded(cmdImport, &QPushButton::clicked, this, &frmExport::cmdImport_Click);
}

void frmExport::cmdExport_Click()
{
    // The same voice serves the folder warning below and the call to reopenAround.
    const reminders::Voice voice = reminders::promptVoice(this, caption());
    ui::Prompt::warning(this, "הכנס דיסקט ריק לכונן", caption());
    const QString folder = datamanagement::disketteFolder();
    // Checked before the copy, which would make a missing folder.
    const QString problem = datamanagement::disketteProblem(folder);
    if (!problem.isEmpty()) {
        voice.warn(problem);
        return;
    }
    // Copies that a killed export left on the diskette.
    os::removeStaleTemporaries(folder);
    // The folder is captured by value, so both the check above and the copy work on the same path.
    auto copies = [folder] {
        const QString database = datamanagement::disketteFile(folder, "Vazaroz.mdb");
        const QString config = datamanagement::disketteFile(folder, "config.txt");
        QString error = db::copyOut(Planner::databasePath(), database);
        // config.txt is tried only after the database went through, so a failed first copy is the
        // error that gets reported.
        if (error.isEmpty())
            error = db::copyFile(configPath(), config);
        // The stick may be pulled as soon as the message shows.
        if (error.isEmpty())
            error = db::syncToDisk({database, config}, folder);
        return error;
    };
    const Outcome outcome = reminders::reopenAround(m_planner, copies, false, voice);
    if (outcome == Outcome::Done)
        ui::Prompt::message(this, "בסיס הנתונים הועתק לדיסקט", caption());
    else if (outcome == Outcome::Ended)
        reject();
}

void frmExport::cmdImport_Click()
{
    // Asked before anything else: a refusal leaves both the diskette and the installed files
    // untouched.
    if (!ui::Prompt::askYesNo(this, datamanagement::kReplaceQuestion, caption()))
        return;
    ui::Prompt::warning(this, "הכנס את הדיסקט המכיל את בסיס הנתונים לכונן", caption());
    const QString folder = datamanagement::disketteFolder();
    // A problem with the folder is not reported at this point, it only skips the removal.
    // import.check looks at the folder again and returns the text.
    if (datamanagement::disketteProblem(folder).isEmpty())
        os::removeStaleTemporaries(folder);
    // The replacement carries two steps: check, which finds a reason to refuse the diskette, and
    // copy, which overwrites the installed files.
    reminders::Replacement import;
    import.check = [folder] {
        // Tested in order: the folder, then the database, then config.txt. The first text that is
        // not empty is the answer, and an empty result means that all three passed.
        const QString problem = datamanagement::disketteProblem(folder);
        if (!problem.isEmpty())
            return problem;
        const QString database =
            reminders::checkSource(datamanagement::disketteFile(folder, "Vazaroz.mdb"), Planner::databasePath());
        if (!database.isEmpty())
            return database;
        // Empty details would be taken as the couple's and reported as a success.
        return datamanagement::disketteConfigProblem(datamanagement::disketteFile(folder, "config.txt"));
    };
    import.copy = [folder] {
        // The database goes first. If its copy fails, the installed config.txt stays as it was.
        QString error = db::copyInChecked(datamanagement::disketteFile(folder, "Vazaroz.mdb"), Planner::databasePath());
        if (error.isEmpty())
            error = db::copyFile(datamanagement::disketteFile(folder, "config.txt"), configPath());
        return error;
    };
    import.activate = true;
    const Outcome outcome = reminders::replaceDatabase(m_planner, import, reminders::promptVoice(this, caption()));
    if (outcome == Outcome::Done)
        ui::Prompt::message(this, "בסיס הנתונים הועתק מהדיסקט לתוכנה", caption());
    else if (outcome == Outcome::Ended)
        reject();
}
