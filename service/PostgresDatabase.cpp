#include "service/PostgresDatabase.h"

#include <libpq-fe.h>

#include <unordered_map>

#include "service/ConnectionPool.h"

namespace service {
namespace {

// libpq writes server notices ("relation already exists, skipping") to
// stderr by default; they carry nothing the operator needs.
void IgnoreNotice(void*, const char*) {}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(PGconn* conn) : conn_(conn) { PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr); }
  ~PostgresConnection() override { PQfinish(conn_); }

  Result Run(const std::string& sql, const std::vector<Param>& params) override {
    // Outside a transaction a statement that met a broken connection has done
    // nothing, so it is sent once more on a fresh one: after a database
    // restart every pooled connection is broken without knowing it yet.
    if (in_transaction_) return RunOnce(sql, params);
    try {
      return RunOnce(sql, params);
    } catch (const StorageError&) {
      if (PQstatus(conn_) == CONNECTION_OK) throw;
      return RunOnce(sql, params);
    }
  }

  void Begin() override {
    try {
      Revive();
      Exec("BEGIN");
    } catch (const StorageError&) {
      if (PQstatus(conn_) == CONNECTION_OK) throw;
      Revive();
      Exec("BEGIN");
    }
    in_transaction_ = true;
  }
  void Commit() override {
    in_transaction_ = false;
    Exec("COMMIT");
  }
  void Rollback() override {
    in_transaction_ = false;
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) Exec("ROLLBACK");
  }

  void Exec(const char* sql) {
    PGresult* res = PQexec(conn_, sql);
    Check(res, sql);
    PQclear(res);
  }

 private:
  Result RunOnce(const std::string& sql, const std::vector<Param>& params) {
    Revive();
    const std::string& name = Prepare(sql, static_cast<int>(params.size()));
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const auto& p : params) {
      if (const auto* text = std::get_if<std::string>(&p))
        texts.push_back(*text);
      else
        texts.push_back(std::to_string(std::get<std::int64_t>(p)));
    }
    std::vector<const char*> values;
    for (const auto& t : texts) values.push_back(t.c_str());
    PGresult* res =
        PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
    Check(res, "statement");
    Result result;
    const int rows = PQntuples(res), cols = PQnfields(res);
    result.rows.resize(rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        result.rows[r].emplace_back(
            PQgetisnull(res, r, c) ? "" : std::string(PQgetvalue(res, r, c), PQgetlength(res, r, c)));
    const char* tuples = PQcmdTuples(res);
    result.affected = tuples && *tuples ? std::stoll(tuples) : 0;
    PQclear(res);
    return result;
  }

  // A server restart or a dropped socket breaks the connection; one reset
  // brings it back, and its prepared statements are gone with the old session.
  void Revive() {
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    statements_.clear();
    if (PQstatus(conn_) != CONNECTION_OK)
      throw StorageError(std::string("postgresql: connection lost: ") + PQerrorMessage(conn_));
  }

  const std::string& Prepare(const std::string& sql, int n_params) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    std::string name = "s" + std::to_string(statements_.size());
    PGresult* res = PQprepare(conn_, name.c_str(), sql.c_str(), n_params, nullptr);
    Check(res, "prepare");
    PQclear(res);
    return statements_.emplace(sql, std::move(name)).first->second;
  }

  // Throws, freeing `res`, unless it reports success; on success the caller frees it.
  void Check(PGresult* res, const char* what) {
    const auto status = PQresultStatus(res);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string message = std::string("postgresql ") + what + ": " + PQerrorMessage(conn_);
    PQclear(res);
    throw StorageError(message);
  }

  PGconn* conn_;
  bool in_transaction_ = false;
  std::unordered_map<std::string, std::string> statements_;
};

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(std::vector<std::unique_ptr<PostgresConnection>> connections)
      : pool_(std::move(connections)) {}

  void With(const std::function<void(Connection&)>& use) override {
    auto lease = pool_.Take();
    use(*lease);
  }
  const char* Kind() const override { return "postgresql"; }

 private:
  ConnectionPool<PostgresConnection> pool_;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int pool_size, std::string* error) {
  std::vector<std::unique_ptr<PostgresConnection>> connections;
  for (int i = 0; i < (pool_size > 0 ? pool_size : 8); ++i) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
      // libpq's message names the host and the reason, never the password.
      *error = std::string("postgresql: cannot connect: ") + PQerrorMessage(conn);
      while (!error->empty() && error->back() == '\n') error->pop_back();
      PQfinish(conn);
      return nullptr;
    }
    connections.push_back(std::make_unique<PostgresConnection>(conn));
  }
  return std::make_unique<PostgresDatabase>(std::move(connections));
}

}  // namespace service
