#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The games service: accounts, sessions and saved games over one storage.
// Its one entry point takes an HTTP-shaped request and gives the answer, so
// zorvik-server (over HTTP) and the game's embedded copy (in process) serve
// exactly the same contract. Knows nothing of the engine or the game.
namespace service {

struct Request {
  std::string method;                                        // "GET", "PUT", "POST", ...
  std::string path;                                          // "/v1/saves/zorvik_info_data", without the query
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent
  std::string body;
  std::string remote_address;  // the peer, for the sign-in attempt limits
};

struct Response {
  int status = 200;
  std::string body;  // JSON: the answer, or {"error": CODE, "message": TEXT}
  std::vector<std::pair<std::string, std::string>> headers = {};  // e.g. Retry-After on a 429
};

struct Options {
  std::string db_url;  // "sqlite:PATH" or "postgresql://..."
  // Connections to the storage, shared by all requests; 0: 8.
  int pool_size = 0;
  // Milliseconds since the Unix epoch; empty: the system clock.
  std::function<std::int64_t()> now_ms = nullptr;
  // Argon2id cost of a password hash; 0: libsodium's "interactive" level.
  // Tests lower it; a server keeps the default.
  unsigned long long password_opslimit = 0;
  std::size_t password_memlimit = 0;
};

class Service {
 public:
  // Opens the storage and applies the schema's migrations; null with `error`
  // set when the storage cannot be opened.
  static std::unique_ptr<Service> Open(const Options& options, std::string* error);
  virtual ~Service() = default;

  // Safe to call from several threads at once.
  virtual Response Handle(const Request& request) = 0;
};

}  // namespace service
