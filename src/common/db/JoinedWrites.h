#pragma once
#include <functional>

namespace db {

// The name of an SQLite file layer over the system's own that joins SQLite's small writes
// (a rollback journal takes three for every page) into few large ones. The system gets
// exactly SQLite's writes in SQLite's order, only joined: a write is held while the next
// ones continue it, and handed on before any other change to any file (a write elsewhere,
// a truncation, a sync, a lock change, a shared-memory step, a close, a removal) and before
// a read or size of its own file. So each read sees every write, each sync covers them,
// and a crash anywhere leaves what SQLite without the layer would have left when stopped a
// little earlier. For the restore, which writes the whole file through its journal.
const char* joinedWritesVfs();

// The test seam: runs before each write handed on to the system, with its count since the
// hook was set; false fails that write as a full disk would. Null: none. A test also ends
// its process there, to stop a restore at that write.
void setJoinedWriteHook(std::function<bool(int count)> hook);

} // namespace db
