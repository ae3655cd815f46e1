#pragma once
#include "common/db/Connection.h"

#include <QStringList>

namespace db {

// The indexes the program's queries lean on, as CREATE INDEX IF NOT EXISTS statements.
// The shipped database has them; an older file gets the missing ones when it is opened.
const QStringList& programIndexes();

// Creates the indexes a database lacks, in one transaction, and changes nothing else.
// A file that cannot take them now (read-only, locked) is used without them.
void ensureIndexes(Connection& cn);

} // namespace db
