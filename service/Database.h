#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// The storage under the service: SQL over one of two back ends chosen by URL.
// Every statement is written once, with $1, $2... placeholders, for both.
namespace service {

using Param = std::variant<std::string, std::int64_t>;

struct Result {
  std::vector<std::vector<std::string>> rows;  // every column as text; NULL as ""
  std::int64_t affected = 0;                   // rows changed by an INSERT, UPDATE or DELETE
};

// Anything the storage could not do; the service answers it with a 500.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Result Run(const std::string& sql, const std::vector<Param>& params = {}) = 0;
  // A write transaction: the SQLite form takes the write lock at once, so two
  // writers never deadlock upgrading a read.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

class Database {
 public:
  // "sqlite:PATH" or "postgresql://..." (also "postgres://..."); null with
  // `error` set when the URL is not understood or the storage cannot be reached.
  static std::unique_ptr<Database> Open(const std::string& url, int pool_size, std::string* error);
  virtual ~Database() = default;

  // Lends one connection of the pool to `use`; safe from several threads.
  virtual void With(const std::function<void(Connection&)>& use) = 0;
  // "sqlite" or "postgresql".
  virtual const char* Kind() const = 0;
};

// Runs `body` in a write transaction, committed when it returns, rolled back
// when it throws.
template <class F>
auto InTransaction(Connection& c, F&& body) {
  c.Begin();
  try {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      c.Commit();
    } else {
      auto result = body();
      c.Commit();
      return result;
    }
  } catch (...) {
    try {
      c.Rollback();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace service
