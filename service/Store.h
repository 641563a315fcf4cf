#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "service/Database.h"

// The service's records and every statement that reads or writes them, the
// same for both back ends. Callers hand in hashes only, never a secret.
namespace service {

struct AccountRecord {
  std::string id, display_name, email, picture_url;
};

struct DeviceRecord {
  std::string account_id, secret_hash;
};

struct EmailRecord {
  std::string account_id, password_hash;
  std::int64_t failed_attempts = 0, locked_until_ms = 0;
};

struct SaveRecord {
  std::string data, description;
  std::int64_t played_time_ms = 0, updated_at_ms = 0;
};

enum class PutOutcome { kStored, kConflict };

class Store {
 public:
  explicit Store(Database& db) : db_(db) {}

  bool Healthy();

  std::optional<DeviceRecord> FindDevice(const std::string& device_id);
  // Creates the account with its first device. False when the device id was
  // taken meanwhile by another first sign-in (nothing is written then).
  bool CreateAccountWithDevice(const AccountRecord& account, const std::string& device_id,
                               const std::string& secret_hash, std::int64_t now_ms);
  // Puts the device on `account_id`, moving it from another account when it
  // was there.
  void AttachDevice(const std::string& account_id, const std::string& device_id, const std::string& secret_hash,
                    std::int64_t now_ms);

  std::optional<EmailRecord> FindEmail(const std::string& email);
  // Links (or changes) the account's e-mail. False when another account has it.
  bool LinkEmail(const std::string& account_id, const std::string& email, const std::string& password_hash);
  // Counts one more wrong password, in one statement so that guesses sent at
  // once are all counted; the count after it.
  std::int64_t CountEmailFailure(const std::string& email);
  // Locks sign-ins to the e-mail until `until_ms` (never shortening a lock).
  void LockEmail(const std::string& email, std::int64_t until_ms);
  void ClearEmailFailures(const std::string& email);

  std::optional<AccountRecord> FindAccount(const std::string& account_id);

  // Also drops the account's sessions that have expired.
  void CreateSession(const std::string& token_hash, const std::string& account_id, std::int64_t now_ms,
                     std::int64_t expires_at_ms);
  // The account of a session that has not expired.
  std::optional<std::string> SessionAccount(const std::string& token_hash, std::int64_t now_ms);
  void DeleteSession(const std::string& token_hash);

  std::optional<SaveRecord> FindSave(const std::string& account_id, const std::string& name);
  // Stores the save unless the stored one is longer played; `stored_played_ms`
  // gets the kept version's played time on a conflict.
  PutOutcome PutSave(const std::string& account_id, const std::string& name, const SaveRecord& save,
                     std::int64_t* stored_played_ms);

 private:
  Database& db_;
};

}  // namespace service
