/*
 * Runs the shared SQL statements on one SQLite file through a pool of connections. OpenSqlite
 * opens and sets up the connections, With lends one out for the length of a call, and Run binds,
 * steps and collects the rows as text. The connections share one mutex, taken in Begin and given
 * back in Commit or Rollback, so one transaction at a time runs in this process.
 */
#include "service/SqliteDatabase.h"

#include <sqlite3.h>

#include <mutex>
#include <string_view>
#include <unordered_map>

#include "service/ConnectionPool.h"

namespace service {
namespace {

constexpr int kBusyTimeoutMs = 10000;

// The shared statements use PostgreSQL's $N; SQLite reads the same numbers as ?N.
std::string ToSqlitePlaceholders(const std::string& sql) {
  // Each $ is replaced, even inside a quoted text, so the statements must carry such text as a
  // parameter. "id = $1" becomes "id = ?1".
  std::string out = sql;
  for (char& c : out)
    if (c == '$') c = '?';
  return out;
}

// Opened without SQLite's own mutex, so one thread at a time may use it; the pool's lease sees to
// that.
class SqliteConnection final : public Connection {
 public:
  SqliteConnection(sqlite3* db, std::mutex& write_turn) : db_(db), write_turn_(write_turn) {}
  ~SqliteConnection() override {
    // Statements go before the connection: close_v2 would otherwise keep it alive until the last
    // one is finalized.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
  }

  Result Run(const std::string& sql, const std::vector<Param>& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    // SQLite refuses to bind to a statement that is still mid-run. Clearing the old bindings keeps
    // a value of the last run from standing in for a parameter not given now.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLite numbers parameters from 1.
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
        // Integers come out as text as well, which is why Migrate parses its version. NULL becomes
        // an empty text, so a caller cannot tell the two apart.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        row.emplace_back(text ? std::string(text, sqlite3_column_bytes(stmt, col)) : std::string());
      }
    }
    // Counts the rows of the latest INSERT, UPDATE or DELETE on this connection; a SELECT does not
    // reset it, so it means something only after a write.
    result.affected = sqlite3_changes64(db_);
    sqlite3_reset(stmt);
    return result;
  }

  // Writers of this process queue on a mutex rather than on SQLite's busy
  // handler, which polls the file lock with sleeps of up to 100 ms; the busy
  // timeout is left for other processes on the same file.
  void Begin() override {
    // Held in a local until BEGIN succeeds, so a throw gives the turn back. IMMEDIATE takes the
    // write lock at once, and a transaction that reads first cannot fail later when it wants to
    // write. The mutex is not recursive: no Begin inside another.
    std::unique_lock turn(write_turn_);
    Exec("BEGIN IMMEDIATE");
    turn_ = std::move(turn);
  }
  void Commit() override {
    // When this throws, turn_ is still held and Rollback has to follow to release it.
    Exec("COMMIT");
    turn_ = {};
  }
  void Rollback() override {
    auto turn = std::move(turn_);  // given back even when the rollback fails
    // After some errors, such as a full disk, SQLite has already rolled back by itself, and a
    // second ROLLBACK would fail.
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }

 private:
  // Keeps each statement for the life of the connection, under its text before the placeholders
  // change. Nothing is ever dropped, so values belong in parameters and not in the text.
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
  std::mutex& write_turn_;
  std::unique_lock<std::mutex> turn_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase final : public Database {
 public:
  SqliteDatabase(std::unique_ptr<std::mutex> write_turn, std::vector<std::unique_ptr<SqliteConnection>> connections)
      : write_turn_(std::move(write_turn)), pool_(std::move(connections)) {}

  // The lease ends when `use` returns or throws, so `use` must not keep the reference.
  void With(const std::function<void(Connection&)>& use) override {
    auto lease = pool_.Take();
    use(*lease);
  }
  const char* Kind() const override { return "sqlite"; }

 private:
  std::unique_ptr<std::mutex> write_turn_;  // before the pool: its connections refer to it
  ConnectionPool<SqliteConnection> pool_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& location, int pool_size, std::string* error) {
  std::string path = location;
  const char* synchronous = "NORMAL";
  // "game.db?synchronous=full" opens "game.db" with FULL. In WAL mode NORMAL may lose the last
  // commits in a power cut but keeps the file consistent; FULL syncs at each commit.
  for (const auto& [suffix, setting] : {std::pair{"?synchronous=normal", "NORMAL"}, {"?synchronous=full", "FULL"}}) {
    const std::string_view s = suffix;
    if (path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0) {
      path.resize(path.size() - s.size());
      synchronous = setting;
    }
  }
  if (path.empty()) {
    *error = "sqlite: no file path in the storage URL";
    return nullptr;
  }
  // On the heap so that its address stays the same when ownership moves into SqliteDatabase; the
  // connections hold a reference to it.
  auto write_turn = std::make_unique<std::mutex>();
  std::vector<std::unique_ptr<SqliteConnection>> connections;
  for (int i = 0; i < (pool_size > 0 ? pool_size : 8); ++i) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      *error = "sqlite: cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      // SQLite can hand back a handle even when opening fails, and it must be closed, after its
      // message has been read. Closing null does nothing.
      sqlite3_close_v2(db);
      return nullptr;
    }
    // From here `c` owns the handle, so the early return below closes it.
    auto c = std::make_unique<SqliteConnection>(db, *write_turn);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    try {
      // WAL needs a file system with shared memory; a path on one without it fails here.
      c->Exec("PRAGMA journal_mode=WAL");
      c->Exec((std::string("PRAGMA synchronous=") + synchronous).c_str());
      // Off by default in SQLite and set per connection; without it the REFERENCES in the schema
      // are not enforced.
      c->Exec("PRAGMA foreign_keys=ON");
    } catch (const StorageError& e) {
      *error = e.what();
      return nullptr;
    }
    connections.push_back(std::move(c));
  }
  return std::make_unique<SqliteDatabase>(std::move(write_turn), std::move(connections));
}

}  // namespace service
