/*
 * Holds the storage's tables as numbered steps of SQL and brings a database up to the last of
 * them. Migrate records each applied step in schema_migrations and reads the highest recorded
 * number back to decide what is left to run, so it can be called at each start.
 */
#include "service/Schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace service {
namespace {

struct Migration {
  int version;
  std::vector<const char*> statements;
};

// Written in the SQL that both back ends read alike. Never edit a step that
// has shipped: add the next one.
const std::vector<Migration>& Migrations() {
  // Kept in ascending order of version: SchemaVersion takes the last entry as the newest, and
  // Migrate skips a step once a number as high as its own is recorded.
  static const std::vector<Migration> steps = {
      {1,
       {"CREATE TABLE accounts (id TEXT PRIMARY KEY, display_name TEXT NOT NULL, picture_url TEXT NOT NULL,"
        " created_at_ms BIGINT NOT NULL)",
        "CREATE TABLE devices (device_id TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),"
        " secret_hash TEXT NOT NULL, created_at_ms BIGINT NOT NULL)",
        "CREATE INDEX devices_account ON devices (account_id)",
        "CREATE TABLE emails (email TEXT PRIMARY KEY, account_id TEXT NOT NULL UNIQUE REFERENCES accounts(id),"
        " password_hash TEXT NOT NULL, failed_attempts INTEGER NOT NULL DEFAULT 0,"
        " locked_until_ms BIGINT NOT NULL DEFAULT 0)",
        "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL REFERENCES accounts(id),"
        " created_at_ms BIGINT NOT NULL, expires_at_ms BIGINT NOT NULL)",
        "CREATE INDEX sessions_account ON sessions (account_id)",
        "CREATE TABLE saves (account_id TEXT NOT NULL REFERENCES accounts(id), name TEXT NOT NULL,"
        " data TEXT NOT NULL, played_time_ms BIGINT NOT NULL, description TEXT NOT NULL,"
        " updated_at_ms BIGINT NOT NULL, PRIMARY KEY (account_id, name))"}},
  };
  return steps;
}

}  // namespace

int SchemaVersion() { return Migrations().back().version; }

void Migrate(Database& db) {
  const bool postgres = std::string_view(db.Kind()) == "postgresql";
  db.With([&](Connection& c) {
    c.Run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at_ms BIGINT NOT NULL)");
    for (const auto& step : Migrations()) {
      // The tables and the row that records them commit together, so a failed step leaves neither
      // and is tried again at the next start.
      InTransaction(c, [&] {
        // SQLite's write transaction already excludes other writers.
        if (postgres) c.Run("LOCK TABLE schema_migrations IN EXCLUSIVE MODE");
        // Read only once the lock is held: a second server waits for it, then sees the first one's
        // row and skips the step. COALESCE turns the NULL of an empty table into 0.
        const auto rows = c.Run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations").rows;
        const int current = rows.empty() ? 0 : std::stoi(rows[0][0]);
        if (current > SchemaVersion())
          throw StorageError("the storage has schema version " + std::to_string(current) +
                             ", newer than this server's " + std::to_string(SchemaVersion()));
        // With 1 recorded, step 1 is skipped (1 >= 1) and a step 2 would run.
        if (current >= step.version) return;
        for (const char* sql : step.statements) c.Run(sql);
        c.Run("INSERT INTO schema_migrations (version, applied_at_ms) VALUES ($1, 0)",
              {static_cast<std::int64_t>(step.version)});
      });
    }
  });
}

}  // namespace service
