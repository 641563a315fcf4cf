#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "service/RewardStore.h"

namespace service {

class Database;

// What the people running the service do by hand: gem reservations, the
// connection event and the banned players, straight on the storage.
class Admin {
 public:
  // Opens the storage and brings its schema up to date; null with `error` set when it cannot.
  static std::unique_ptr<Admin> Open(const std::string& db_url, std::string* error);
  ~Admin();

  // Adds to the e-mail's reservation; the total reserved.
  std::int64_t ReserveGems(const std::string& email, std::int64_t gems);
  // A new connection event of this amount (0 ends it): every player may claim it once.
  GemEvent SetEventGems(std::int64_t gems);
  // `uid`: an account id or an e-mail address (kept in lower case).
  void Ban(const std::string& uid, const std::string& eid);
  bool Unban(const std::string& uid);
  std::vector<service::Ban> Bans();

 private:
  explicit Admin(std::unique_ptr<Database> db);
  std::unique_ptr<Database> db_;
  RewardStore store_;
};

// An id as banned: an e-mail in the service's lower-case form, else as given.
std::string BanKey(const std::string& uid);

}  // namespace service
