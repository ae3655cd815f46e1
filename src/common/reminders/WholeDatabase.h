#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace app {
class Planner;
}

// The operations on the whole database (backup, restore, emptying, the diskette, the two
// upgrade buttons) and the re-sync of the reminders' tasks around the ones that replace or
// empty it. Each closes the planner's connection and cursor around its copy and opens them
// again, also after a failure, whose description is shown first; when that reopen fails
// too the planner's own routine ends the program (a warning naming the file, no exit copy).
namespace reminders {

// How an operation speaks to the user and learns the platform family, so that this layer
// needs no widgets: promptVoice (PromptVoice.h) gives the screens' warning boxes.
struct Voice {
    std::function<void(const QString&)> warn;
    // The platform family's text (GetWindowsVersion); none counts as a family with accounts.
    std::function<QString()> family;
    bool setAccount() const;
};

enum class Outcome {
    Done,   // the caller shows its success message
    Failed, // a failure was shown and the database is open again
    Ended,  // the database could not be opened again: the program is ending
};

// The reopen after a failure that has been shown: true when the database is open again.
bool reopenAfterFailure(app::Planner& planner, bool activate);

// Closes, runs the copy (whose failure is shown at once, before the opening and the
// activation), opens again. An opening that fails after a good copy is shown and tried once
// more.
Outcome reopenAround(app::Planner& planner, const std::function<QString()>& copy, bool activate,
                     const Voice& voice);

// A database put in place of the live one: the restore, the diskette import and the
// upgrade from the previous version.
struct Replacement {
    // The source's check, before any task is deleted or the database touched; a
    // description refuses the replacement and is shown, and nothing changes.
    std::function<QString()> check;
    // The copies, while nothing holds the database.
    std::function<QString()> copy;
    // Whether the main screen reads config.txt again after the opening.
    bool activate = false;
};

// Replaces and reopens, then makes the tasks agree with the reminders now in place: the
// old ones go, the task of every row is made (no postponement, nothing written, no account
// on "Windows 95/98"). The database leads, so a kill at any point leaves what the next
// start's agreement puts right. A task that cannot be made is shown, and a recovery pass
// opens again and agrees once more; what it still cannot make is reported once, naming
// the meetings.
Outcome replaceDatabase(app::Planner& planner, const Replacement& replacement, const Voice& voice);

// The check of a database to be copied in: not the live file itself (after links), an
// SQLite file of ours, whole. An empty text when it may be copied.
QString checkSource(const QString& source, const QString& live);

// The tables the emptying clears; Services stays.
const std::vector<QString>& emptiedTables();

// Deletes the rows of the five tables in one transaction, reopens, then deletes the tasks
// that no row asks for any more. A failed delete rolls back and is shown, and no task has
// been touched.
Outcome emptyDatabase(app::Planner& planner, const Voice& voice);

// The report of a recovery pass that could not make every task.
QString tasksMissingText(bool replaced, const QStringList& meetings);

} // namespace reminders
