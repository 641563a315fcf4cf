#include "service/SqliteDatabase.h"

#include <sqlite3.h>

#include <unordered_map>

#include "service/ConnectionPool.h"

namespace service {
namespace {

constexpr int kBusyTimeoutMs = 10000;

// The shared statements use PostgreSQL's $N; SQLite reads the same numbers as ?N.
std::string ToSqlitePlaceholders(const std::string& sql) {
  std::string out = sql;
  for (char& c : out)
    if (c == '$') c = '?';
  return out;
}

class SqliteConnection final : public Connection {
 public:
  SqliteConnection(sqlite3* db) : db_(db) {}
  ~SqliteConnection() override {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
  }

  Result Run(const std::string& sql, const std::vector<Param>& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      int rc;
      if (const auto* text = std::get_if<std::string>(&params[i]))
        rc = sqlite3_bind_text(stmt, at, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      else
        rc = sqlite3_bind_int64(stmt, at, std::get<std::int64_t>(params[i]));
      if (rc != SQLITE_OK) Fail("bind");
    }
    Result result;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        sqlite3_reset(stmt);
        Fail("step");
      }
      auto& row = result.rows.emplace_back();
      const int n = sqlite3_column_count(stmt);
      for (int col = 0; col < n; ++col) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        row.emplace_back(text ? std::string(text, sqlite3_column_bytes(stmt, col)) : std::string());
      }
    }
    result.affected = sqlite3_changes64(db_);
    sqlite3_reset(stmt);
    return result;
  }

  void Begin() override { Exec("BEGIN IMMEDIATE"); }
  void Commit() override { Exec("COMMIT"); }
  void Rollback() override {
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }

 private:
  sqlite3_stmt* Prepare(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    const std::string text = ToSqlitePlaceholders(sql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
      Fail("prepare");
    statements_.emplace(sql, stmt);
    return stmt;
  }

  [[noreturn]] void Fail(const char* what) {
    throw StorageError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::vector<std::unique_ptr<SqliteConnection>> connections) : pool_(std::move(connections)) {}

  void With(const std::function<void(Connection&)>& use) override {
    auto lease = pool_.Take();
    use(*lease);
  }
  const char* Kind() const override { return "sqlite"; }

 private:
  ConnectionPool<SqliteConnection> pool_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, int pool_size, std::string* error) {
  if (path.empty()) {
    *error = "sqlite: no file path in the storage URL";
    return nullptr;
  }
  std::vector<std::unique_ptr<SqliteConnection>> connections;
  for (int i = 0; i < (pool_size > 0 ? pool_size : 8); ++i) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      *error = "sqlite: cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      sqlite3_close_v2(db);
      return nullptr;
    }
    auto c = std::make_unique<SqliteConnection>(db);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    try {
      // WAL needs a file system with shared memory; a path on one without it fails here.
      c->Exec("PRAGMA journal_mode=WAL");
      c->Exec("PRAGMA synchronous=FULL");
      c->Exec("PRAGMA foreign_keys=ON");
    } catch (const StorageError& e) {
      *error = e.what();
      return nullptr;
    }
    connections.push_back(std::move(c));
  }
  return std::make_unique<SqliteDatabase>(std::move(connections));
}

}  // namespace service
