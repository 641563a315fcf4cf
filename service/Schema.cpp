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
      {2,
       {"CREATE TABLE achievements_held (account_id TEXT NOT NULL REFERENCES accounts(id),"
        " achievement_id TEXT NOT NULL, percent_micro BIGINT NOT NULL, updated_at_ms BIGINT NOT NULL,"
        " PRIMARY KEY (account_id, achievement_id))",
        "CREATE TABLE scores (board_id TEXT NOT NULL, account_id TEXT NOT NULL REFERENCES accounts(id),"
        " score BIGINT NOT NULL, updated_at_ms BIGINT NOT NULL, PRIMARY KEY (board_id, account_id))",
        "CREATE INDEX scores_rank ON scores (board_id, score DESC, account_id)",
        "CREATE TABLE bans (uid TEXT PRIMARY KEY, eid TEXT NOT NULL, created_at_ms BIGINT NOT NULL)",
        "CREATE TABLE gem_reports (account_id TEXT NOT NULL REFERENCES accounts(id), jewel BIGINT NOT NULL,"
        " jewel_low32 BIGINT NOT NULL, receipt TEXT NOT NULL, created_at_ms BIGINT NOT NULL)",
        "CREATE INDEX gem_reports_account ON gem_reports (account_id, created_at_ms)",
        "CREATE TABLE gem_reservations (email TEXT PRIMARY KEY, jewel BIGINT NOT NULL, updated_at_ms BIGINT NOT NULL)",
        "CREATE TABLE gem_event (slot INTEGER PRIMARY KEY, event_id BIGINT NOT NULL, jewel BIGINT NOT NULL,"
        " updated_at_ms BIGINT NOT NULL)",
        "CREATE TABLE event_claims (account_id TEXT NOT NULL REFERENCES accounts(id), event_id BIGINT NOT NULL,"
        " created_at_ms BIGINT NOT NULL, PRIMARY KEY (account_id, event_id))",
        // Every grant paid out, by the claim key its client chose, so a repeated request is answered again.
        "CREATE TABLE gem_grants (account_id TEXT NOT NULL REFERENCES accounts(id), claim_key TEXT NOT NULL,"
        " kind TEXT NOT NULL, jewel BIGINT NOT NULL, created_at_ms BIGINT NOT NULL,"
        " PRIMARY KEY (account_id, claim_key))"}},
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
      InTransaction(c, [&] {
        // SQLite's write transaction already excludes other writers.
        if (postgres) c.Run("LOCK TABLE schema_migrations IN EXCLUSIVE MODE");
        const auto rows = c.Run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations").rows;
        const int current = rows.empty() ? 0 : std::stoi(rows[0][0]);
        if (current > SchemaVersion())
          throw StorageError("the storage has schema version " + std::to_string(current) +
                             ", newer than this server's " + std::to_string(SchemaVersion()));
        if (current >= step.version) return;
        for (const char* sql : step.statements) c.Run(sql);
        c.Run("INSERT INTO schema_migrations (version, applied_at_ms) VALUES ($1, 0)",
              {static_cast<std::int64_t>(step.version)});
      });
    }
  });
}

}  // namespace service
