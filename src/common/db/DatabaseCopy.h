#pragma once
#include <QString>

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

// A seam for tests: asked before each step of a copy; returning false makes that step fail.
enum class CopyStep { Write, Sync, Rename };
using CopyFaultHook = std::function<bool(CopyStep step, int count)>;
void setCopyFaultHook(CopyFaultHook hook);

} // namespace db
