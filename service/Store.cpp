/*
 * Turns each store call into SQL run on a connection that db_ lends through With. Results leave
 * the lambda through a captured local, so a query that matches no row leaves the optional empty or
 * the count at zero. Where one statement can settle the matter, its WHERE or ON CONFLICT clause
 * makes the decision. Work that needs several statements runs in a transaction, so it takes effect
 * as a whole or not at all. Times come in from the caller as milliseconds; no clock is read here.
 */
#include "service/Store.h"

namespace service {
namespace {

// Columns come back as text, so numbers are parsed here: "12" gives 12 and an empty column gives
// 0. Text that is no number, or one too large for 64 bits, makes std::stoll throw.
std::int64_t ToInt(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }

}  // namespace

bool Store::Healthy() {
  bool ok = false;
  db_.With([&](Connection& c) { ok = c.Run("SELECT 1").rows.size() == 1; });
  return ok;
}

std::optional<DeviceRecord> Store::FindDevice(const std::string& device_id) {
  std::optional<DeviceRecord> found;
  db_.With([&](Connection& c) {
    auto r = c.Run("SELECT account_id, secret_hash FROM devices WHERE device_id = $1", {device_id});
    if (!r.rows.empty()) found = DeviceRecord{r.rows[0][0], r.rows[0][1]};
  });
  return found;
}

// The account row is written before it is known whether the device id is free, so both inserts
// share one transaction and the device insert decides the fate of both.
bool Store::CreateAccountWithDevice(const AccountRecord& account, const std::string& device_id,
                                    const std::string& secret_hash, std::int64_t now_ms) {
  bool created = false;
  db_.With([&](Connection& c) {
    c.Begin();
    try {
      c.Run("INSERT INTO accounts (id, display_name, picture_url, created_at_ms) VALUES ($1, $2, $3, $4)",
            {account.id, account.display_name, account.picture_url, now_ms});
      // A device id already in the table makes DO NOTHING affect 0 rows instead of raising an
      // error, so created stays false and the new account is undone.
      created = c.Run(
                     "INSERT INTO devices (device_id, account_id, secret_hash, created_at_ms) VALUES ($1, $2, $3, $4)"
                     " ON CONFLICT (device_id) DO NOTHING",
                     {device_id, account.id, secret_hash, now_ms})
                    .affected == 1;
      if (created)
        c.Commit();
      else
        c.Rollback();  // the account goes with it
    } catch (...) {
      // Ends the open transaction before the error travels on, so the connection is not left in
      // the middle of it.
      c.Rollback();
      throw;
    }
  });
  return created;
}

void Store::AttachDevice(const std::string& account_id, const std::string& device_id, const std::string& secret_hash,
                         std::int64_t now_ms) {
  db_.With([&](Connection& c) {
    // excluded is the row that was offered. The update leaves created_at_ms out, so a device that
    // moves to another account keeps the time it was first stored.
    c.Run(
        "INSERT INTO devices (device_id, account_id, secret_hash, created_at_ms) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (device_id) DO UPDATE SET account_id = excluded.account_id,"
        " secret_hash = excluded.secret_hash",
        {device_id, account_id, secret_hash, now_ms});
  });
}

std::optional<EmailRecord> Store::FindEmail(const std::string& email) {
  std::optional<EmailRecord> found;
  db_.With([&](Connection& c) {
    auto r = c.Run("SELECT account_id, password_hash, failed_attempts, locked_until_ms FROM emails WHERE email = $1",
                   {email});
    if (!r.rows.empty()) found = EmailRecord{r.rows[0][0], r.rows[0][1], ToInt(r.rows[0][2]), ToInt(r.rows[0][3])};
  });
  return found;
}

bool Store::LinkEmail(const std::string& account_id, const std::string& email, const std::string& password_hash) {
  bool linked = false;
  db_.With([&](Connection& c) {
    InTransaction(c, [&] {
      auto owner = c.Run("SELECT account_id FROM emails WHERE email = $1", {email});
      // This leaves only the inner lambda: linked stays false and nothing has been written yet. An
      // address the account already owns passes on, which is how its password hash gets changed.
      if (!owner.rows.empty() && owner.rows[0][0] != account_id) return;
      // Removes the account's former address, or the same one, so that the insert below leaves it
      // with a single e-mail. The new row names neither failed_attempts nor locked_until_ms, so
      // both start at their column defaults.
      c.Run("DELETE FROM emails WHERE account_id = $1", {account_id});
      c.Run("INSERT INTO emails (email, account_id, password_hash) VALUES ($1, $2, $3)",
            {email, account_id, password_hash});
      linked = true;
    });
  });
  return linked;
}

std::int64_t Store::CountEmailFailure(const std::string& email) {
  std::int64_t count = 0;
  db_.With([&](Connection& c) {
    // RETURNING gives the value after the increment, so a row at 2 answers 3 without a second
    // query. An unknown address matches no row and the count stays 0.
    auto r = c.Run("UPDATE emails SET failed_attempts = failed_attempts + 1 WHERE email = $1 RETURNING failed_attempts",
                   {email});
    if (!r.rows.empty()) count = ToInt(r.rows[0][0]);
  });
  return count;
}

void Store::LockEmail(const std::string& email, std::int64_t until_ms) {
  db_.With([&](Connection& c) {
    // The comparison keeps the later lock: with a lock until 5000 stored, a call with 4000 changes
    // nothing.
    c.Run("UPDATE emails SET locked_until_ms = $2 WHERE email = $1 AND locked_until_ms < $2", {email, until_ms});
  });
}

void Store::ClearEmailFailures(const std::string& email) {
  db_.With([&](Connection& c) {
    // The last condition spares a write when there is nothing to clear. A row whose count is
    // already 0 is left as it is, its locked_until_ms included.
    c.Run("UPDATE emails SET failed_attempts = 0, locked_until_ms = 0 WHERE email = $1 AND failed_attempts <> 0",
          {email});
  });
}

std::optional<AccountRecord> Store::FindAccount(const std::string& account_id) {
  std::optional<AccountRecord> found;
  db_.With([&](Connection& c) {
    // The LEFT JOIN keeps accounts that have no e-mail, and COALESCE makes their address an empty
    // string. The columns are selected in the field order of AccountRecord, which the initializer
    // below relies on.
    auto r = c.Run(
        "SELECT a.id, a.display_name, COALESCE(e.email, ''), a.picture_url FROM accounts a"
        " LEFT JOIN emails e ON e.account_id = a.id WHERE a.id = $1",
        {account_id});
    if (!r.rows.empty()) found = AccountRecord{r.rows[0][0], r.rows[0][1], r.rows[0][2], r.rows[0][3]};
  });
  return found;
}

void Store::CreateSession(const std::string& token_hash, const std::string& account_id, std::int64_t now_ms,
                          std::int64_t expires_at_ms) {
  db_.With([&](Connection& c) {
    InTransaction(c, [&] {
      // Uses <= where SessionAccount asks for >, so the two agree on the boundary: a session
      // expiring at 1000 is already over at 1000.
      c.Run("DELETE FROM sessions WHERE account_id = $1 AND expires_at_ms <= $2", {account_id, now_ms});
      c.Run("INSERT INTO sessions (token_hash, account_id, created_at_ms, expires_at_ms) VALUES ($1, $2, $3, $4)",
            {token_hash, account_id, now_ms, expires_at_ms});
    });
  });
}

std::optional<std::string> Store::SessionAccount(const std::string& token_hash, std::int64_t now_ms) {
  std::optional<std::string> found;
  db_.With([&](Connection& c) {
    auto r =
        c.Run("SELECT account_id FROM sessions WHERE token_hash = $1 AND expires_at_ms > $2", {token_hash, now_ms});
    if (!r.rows.empty()) found = r.rows[0][0];
  });
  return found;
}

void Store::DeleteSession(const std::string& token_hash) {
  db_.With([&](Connection& c) { c.Run("DELETE FROM sessions WHERE token_hash = $1", {token_hash}); });
}

std::optional<SaveRecord> Store::FindSave(const std::string& account_id, const std::string& name) {
  std::optional<SaveRecord> found;
  db_.With([&](Connection& c) {
    // The columns follow the field order of SaveRecord, not the order PutSave inserts them in;
    // change the query and the initializer together.
    auto r =
        c.Run("SELECT data, description, played_time_ms, updated_at_ms FROM saves WHERE account_id = $1 AND name = $2",
              {account_id, name});
    if (!r.rows.empty()) found = SaveRecord{r.rows[0][0], r.rows[0][1], ToInt(r.rows[0][2]), ToInt(r.rows[0][3])};
  });
  return found;
}

PutOutcome Store::PutSave(const std::string& account_id, const std::string& name, const SaveRecord& save,
                          std::int64_t* stored_played_ms) {
  PutOutcome outcome = PutOutcome::kStored;
  db_.With([&](Connection& c) {
    InTransaction(c, [&] {
      // One statement decides: an equal played time replaces, a shorter one leaves the row.
      const auto changed =
          c.Run(
               "INSERT INTO saves (account_id, name, data, played_time_ms, description, updated_at_ms)"
               " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (account_id, name) DO UPDATE SET"
               " data = excluded.data, played_time_ms = excluded.played_time_ms,"
               " description = excluded.description, updated_at_ms = excluded.updated_at_ms"
               " WHERE saves.played_time_ms <= excluded.played_time_ms",
               {account_id, name, save.data, save.played_time_ms, save.description, save.updated_at_ms})
              .affected;
      // One affected row means inserted or replaced, zero means the WHERE refused. With 500
      // stored, an incoming 500 replaces it, while 400 changes nothing and goes on to the conflict
      // below.
      if (changed == 1) return;
      outcome = PutOutcome::kConflict;
      auto r = c.Run("SELECT played_time_ms FROM saves WHERE account_id = $1 AND name = $2", {account_id, name});
      // The caller may pass null when it does not need the kept time. On a successful store the
      // target is not written at all.
      if (stored_played_ms) *stored_played_ms = r.rows.empty() ? 0 : ToInt(r.rows[0][0]);
    });
  });
  return outcome;
}

}  // namespace service
