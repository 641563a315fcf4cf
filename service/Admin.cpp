/*
 * Carries out an operator's changes directly on the storage, over a single connection. Open
 * migrates the schema before it hands out an object, so the methods find their tables in place.
 * Reservations and bans go through the same normalizing of e-mails when written and when removed,
 * so both use one key.
 */
#include "service/Admin.h"

#include <chrono>

#include "service/Database.h"
#include "service/Limits.h"
#include "service/Schema.h"

namespace service {
namespace {

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<Admin> Admin::Open(const std::string& db_url, std::string* error) {
  auto db = Database::Open(db_url, 1, error);
  if (!db) return nullptr;
  try {
    Migrate(*db);
  } catch (const StorageError& e) {
    *error = std::string("schema: ") + e.what();
    return nullptr;
  }
  return std::unique_ptr<Admin>(new Admin(std::move(db)));
}

// store_ is built from *db_, so db_ has to stay declared before it in the class: members are
// initialized in that order.
Admin::Admin(std::unique_ptr<Database> db) : db_(std::move(db)), store_(*db_) {}
Admin::~Admin() = default;

std::int64_t Admin::ReserveGems(const std::string& email, std::int64_t gems) {
  return store_.AddReservation(NormalizeEmail(email), gems, NowMs());
}

GemEvent Admin::SetEventGems(std::int64_t gems) { return store_.SetEvent(gems, NowMs()); }

void Admin::Ban(const std::string& uid, const std::string& eid) { store_.AddBan(BanKey(uid), eid, NowMs()); }

bool Admin::Unban(const std::string& uid) { return store_.RemoveBan(BanKey(uid)); }

std::vector<service::Ban> Admin::Bans() { return store_.Bans(); }

std::string BanKey(const std::string& uid) {
  const std::string email = NormalizeEmail(uid);
  return email.empty() ? uid : email;
}

}  // namespace service
