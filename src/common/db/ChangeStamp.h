#pragma once
#include "common/db/Connection.h"

#include <QByteArray>

namespace db {

// What the database file is now: its identity, size and time, and SQLite's change counter
// (header bytes 24-27), which every committed write moves. Equal stamps mean no write came
// between them, from this process or another. Call it inside a read transaction (BEGIN);
// empty when the file cannot be read so, and an empty stamp equals no other.
QByteArray changeStamp(Connection& cn);

} // namespace db
