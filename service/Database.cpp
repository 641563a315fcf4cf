/*
 * Chooses the back end by the URL's prefix: SQLite gets only the path behind it, PostgreSQL the
 * whole URL, and anything else sets the error and gives null.
 */
#include "service/Database.h"

#include "service/PostgresDatabase.h"
#include "service/SqliteDatabase.h"

namespace service {

std::unique_ptr<Database> Database::Open(const std::string& url, int pool_size, std::string* error) {
  if (url.rfind("sqlite:", 0) == 0) return OpenSqlite(url.substr(7), pool_size, error);
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return OpenPostgres(url, pool_size, error);
  *error = "storage URL must start with sqlite: or postgresql://";
  return nullptr;
}

}  // namespace service
