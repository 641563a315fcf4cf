#pragma once

#include <memory>
#include <string>

#include "service/Database.h"

namespace service {

// SQLite in WAL mode, one transaction per write. `location` is the file's
// path, optionally followed by "?synchronous=normal" (the default) or
// "?synchronous=full". Either way a commit is in the log file before it is
// answered, so it survives a killed process; with full the log is also synced
// at every commit, so it survives a power loss too, at one disk flush per write.
// With normal a power loss can undo the commits since the last checkpoint,
// never corrupt the file.
std::unique_ptr<Database> OpenSqlite(const std::string& location, int pool_size, std::string* error);

}  // namespace service
