#pragma once

#include <memory>
#include <string>

#include "service/Database.h"

namespace service {

// PostgreSQL through libpq: a pool of connections opened with the URL as
// given (libpq's own URI form), statements prepared once per connection. A
// connection found broken is reset before its next use.
std::unique_ptr<Database> OpenPostgres(const std::string& url, int pool_size, std::string* error);

}  // namespace service
