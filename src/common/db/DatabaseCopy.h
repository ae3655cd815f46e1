#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// Copies between database files, with SQLite's online backup.
//
// copyOut: from the live database to a target that no connection holds (the backup slot,
// the diskette folder): into a temporary file beside the target, synced, then renamed
// over it. copyIn: from a checked source into the live database, inside SQLite's own
// locking; a copy that stops halfway is rolled back. Either way a failed copy leaves its
// target as it was and returns the error's description; success returns an empty text.
QString copyOut(const QString& livePath, const QString& targetPath);
QString copyIn(const QString& sourcePath, const QString& livePath);
// copyIn of a source the caller has just checked with checkProgramDatabase (with the full
// integrity check), as the restore does before it deletes any task: no second check.
QString copyInChecked(const QString& sourcePath, const QString& livePath);

// Whether two paths name one file: the same device and inode once links are followed.
// False when either does not exist.
bool sameFile(const QString& a, const QString& b);
// The description of a copy refused because its source and target are one file.
QString sameFileText(const QString& path);
// The description of a copy that gave up waiting for another program's hold on the database.
QString inUseText();

// A small file copied whole (config.txt): read in pieces into a temporary file beside the
// target, synced, renamed over it, the folder synced. A failure leaves the target as it
// was and removes the temporary file; success returns an empty text.
QString copyFile(const QString& sourcePath, const QString& targetPath);

// Syncs the files and then their folder, so that a stick can be pulled next; the
// description of the first that could not be synced, else an empty text.
QString syncToDisk(const QStringList& files, const QString& folder);

// How long a copy waits while another connection holds the database, in milliseconds
// (10 seconds unless a test shortens it). Returns the value it replaced.
int setCopyBusyTimeout(int ms);

// A seam for tests: asked before each step of a copy; returning false makes that step fail.
enum class CopyStep { Write, Sync, Rename };
using CopyFaultHook = std::function<bool(CopyStep step, int count)>;
void setCopyFaultHook(CopyFaultHook hook);

} // namespace db
