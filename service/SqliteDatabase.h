#pragma once

#include <memory>
#include <string>

#include "service/Database.h"

namespace service {

// SQLite in WAL mode with synchronous=FULL: a commit is on disk (the log
// synced) before it is answered, so it survives a killed process and a power
// loss alike. Writers take turns on the file's one write lock, waiting up to
// the busy timeout for it.
std::unique_ptr<Database> OpenSqlite(const std::string& path, int pool_size, std::string* error);

}  // namespace service
