/*
 * Keeps achievements, scores, bans and gem records in SQL tables; each method borrows a connection
 * through db_.With and carries its result out in a captured local. Steps that must hold together
 * run inside InTransaction, while single upserts and RETURNING statements stand alone. Top, Entry
 * and Around share one order, score descending then account id ascending, and one ban filter, so
 * their ranks fit together. Gems go from a reservation or the current event into gem_grants, where
 * Granted finds them again by claim key.
 */
#include "service/RewardStore.h"

#include <algorithm>

namespace service {
namespace {

// Empty text, which is also how the PostgreSQL connection hands over NULL, becomes 0; text that
// does not start with a number makes stoll throw.
std::int64_t ToInt(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }

// Scores of players on no banned list, by their id or their e-mail.
constexpr const char* kNotBanned =
    " AND NOT EXISTS (SELECT 1 FROM bans b WHERE b.uid = s.account_id"
    " OR b.uid IN (SELECT e.email FROM emails e WHERE e.account_id = s.account_id))";

// Expects the columns in the order account id, display name, score. Rank is left at 0 for the
// caller to fill in, since the rows alone do not tell it.
std::vector<ScoreEntry> Entries(const Result& r) {
  std::vector<ScoreEntry> out;
  for (const auto& row : r.rows) out.push_back({0, row[0], row[1], ToInt(row[2])});
  return out;
}

}  // namespace

std::vector<HeldAchievement> RewardStore::Achievements(const std::string& account_id) {
  std::vector<HeldAchievement> out;
  db_.With([&](Connection& c) {
    auto r = c.Run("SELECT achievement_id, percent_micro FROM achievements_held WHERE account_id = $1", {account_id});
    for (const auto& row : r.rows) out.push_back({row[0], ToInt(row[1])});
  });
  return out;
}

// Progress only goes up. With 40000000 held, a report of 25000000 fails the WHERE of the upsert,
// so neither value nor time changes, and the SELECT returns 40000000.
std::int64_t RewardStore::ReportAchievement(const std::string& account_id, const std::string& achievement_id,
                                            std::int64_t percent_micro, std::int64_t now_ms) {
  std::int64_t held = 0;
  db_.With([&](Connection& c) {
    InTransaction(c, [&] {
      c.Run(
          "INSERT INTO achievements_held (account_id, achievement_id, percent_micro, updated_at_ms)"
          " VALUES ($1, $2, $3, $4) ON CONFLICT (account_id, achievement_id) DO UPDATE SET"
          " percent_micro = excluded.percent_micro, updated_at_ms = excluded.updated_at_ms"
          " WHERE achievements_held.percent_micro < excluded.percent_micro",
          {account_id, achievement_id, percent_micro, now_ms});
      // The upsert does not say which value won, so the row is read back within the same
      // transaction.
      auto r = c.Run("SELECT percent_micro FROM achievements_held WHERE account_id = $1 AND achievement_id = $2",
                     {account_id, achievement_id});
      held = r.rows.empty() ? 0 : ToInt(r.rows[0][0]);
    });
  });
  return held;
}

// Keeps the best score per player and board in the same way: a lower or equal score leaves the row
// and its time alone, and the return value is the score that stands.
std::int64_t RewardStore::SubmitScore(const std::string& board_id, const std::string& account_id, std::int64_t score,
                                      std::int64_t now_ms) {
  std::int64_t best = 0;
  db_.With([&](Connection& c) {
    InTransaction(c, [&] {
      c.Run(
          "INSERT INTO scores (board_id, account_id, score, updated_at_ms) VALUES ($1, $2, $3, $4)"
          " ON CONFLICT (board_id, account_id) DO UPDATE SET score = excluded.score,"
          " updated_at_ms = excluded.updated_at_ms WHERE scores.score < excluded.score",
          {board_id, account_id, score, now_ms});
      auto r = c.Run("SELECT score FROM scores WHERE board_id = $1 AND account_id = $2", {board_id, account_id});
      best = r.rows.empty() ? 0 : ToInt(r.rows[0][0]);
    });
  });
  return best;
}

std::vector<ScoreEntry> RewardStore::Top(const std::string& board_id, std::int64_t count) {
  std::vector<ScoreEntry> out;
  db_.With([&](Connection& c) {
    // The account id breaks ties, so equal scores come out in the same order on each call. Entry
    // and Around repeat this order in their conditions; a change here has to be made there too.
    out = Entries(c.Run(std::string("SELECT s.account_id, a.display_name, s.score FROM scores s"
                                     " JOIN accounts a ON a.id = s.account_id WHERE s.board_id = $1") +
                            kNotBanned + " ORDER BY s.score DESC, s.account_id ASC LIMIT $2",
                        {board_id, count}));
  });
  // The query starts at the head of the board with banned players already left out, so the
  // position in the list is the rank.
  for (size_t i = 0; i < out.size(); ++i) out[i].rank = static_cast<std::int64_t>(i) + 1;
  return out;
}

// Gives nullopt both for a player with no score on the board and for a banned one, as the ban
// filter removes the row.
std::optional<ScoreEntry> RewardStore::Entry(const std::string& board_id, const std::string& account_id) {
  std::optional<ScoreEntry> found;
  db_.With([&](Connection& c) {
    auto r = c.Run(std::string("SELECT s.account_id, a.display_name, s.score FROM scores s"
                               " JOIN accounts a ON a.id = s.account_id WHERE s.board_id = $1 AND s.account_id = $2") +
                       kNotBanned,
                   {board_id, account_id});
    if (r.rows.empty()) return;
    found = Entries(r)[0];
    // Counts the players who come before this one in Top's order. With scores 90, 80 and 80, the
    // 80 with the larger account id has two ahead of it and gets rank 3.
    auto above = c.Run(std::string("SELECT COUNT(*) FROM scores s WHERE s.board_id = $1") + kNotBanned +
                           " AND (s.score > $2 OR (s.score = $2 AND s.account_id < $3))",
                       {board_id, found->score, account_id});
    found->rank = ToInt(above.rows[0][0]) + 1;
  });
  return found;
}

// Relies on player.rank being filled in, as Entry does, because the neighbours' ranks are counted
// from it. The player is not part of the result: both conditions are strict on score and id
// together.
std::vector<ScoreEntry> RewardStore::Around(const std::string& board_id, const ScoreEntry& player,
                                            std::int64_t count) {
  std::vector<ScoreEntry> above, below;
  db_.With([&](Connection& c) {
    const std::string select =
        "SELECT s.account_id, a.display_name, s.score FROM scores s JOIN accounts a ON a.id = s.account_id"
        " WHERE s.board_id = $1";
    // Sorted upwards from the player, against the board's order, so that LIMIT keeps the nearest
    // players above and not the leaders.
    above = Entries(c.Run(select + kNotBanned +
                              " AND (s.score > $2 OR (s.score = $2 AND s.account_id < $3))"
                              " ORDER BY s.score ASC, s.account_id DESC LIMIT $4",
                          {board_id, player.score, player.account_id, count}));
    below = Entries(c.Run(select + kNotBanned +
                              " AND (s.score < $2 OR (s.score = $2 AND s.account_id > $3))"
                              " ORDER BY s.score DESC, s.account_id ASC LIMIT $4",
                          {board_id, player.score, player.account_id, count}));
  });
  // Puts the nearest-first rows back into board order, best first.
  std::reverse(above.begin(), above.end());
  // For a player of rank 10 with three rows above, the ranks are 10 - 3, 10 - 2 and 10 - 1, that
  // is 7, 8 and 9. Near the top fewer rows come back and the count adjusts itself.
  for (size_t i = 0; i < above.size(); ++i)
    above[i].rank = player.rank - static_cast<std::int64_t>(above.size() - i);
  // Continues after the player: rank 10 is followed by 11, 12 and so on.
  for (size_t i = 0; i < below.size(); ++i) below[i].rank = player.rank + 1 + static_cast<std::int64_t>(i);
  above.insert(above.end(), below.begin(), below.end());
  return above;
}

// A ban's uid may hold an account id or an e-mail address, so the account's own id and each
// address listed for it are tried. kNotBanned applies the same rule to the leaderboards; the two
// must stay in step.
bool RewardStore::IsBanned(const std::string& account_id) {
  bool banned = false;
  db_.With([&](Connection& c) {
    banned = !c.Run("SELECT 1 FROM bans b WHERE b.uid = $1"
                    " OR b.uid IN (SELECT e.email FROM emails e WHERE e.account_id = $1)",
                    {account_id})
                  .rows.empty();
  });
  return banned;
}

// Banning a uid again replaces its eid but keeps the first creation time.
void RewardStore::AddBan(const std::string& uid, const std::string& eid, std::int64_t now_ms) {
  db_.With([&](Connection& c) {
    c.Run("INSERT INTO bans (uid, eid, created_at_ms) VALUES ($1, $2, $3)"
          " ON CONFLICT (uid) DO UPDATE SET eid = excluded.eid",
          {uid, eid, now_ms});
  });
}

// True only when a ban was there to delete; an unknown uid gives false.
bool RewardStore::RemoveBan(const std::string& uid) {
  bool removed = false;
  db_.With([&](Connection& c) { removed = c.Run("DELETE FROM bans WHERE uid = $1", {uid}).affected == 1; });
  return removed;
}

std::vector<Ban> RewardStore::Bans() {
  std::vector<Ban> out;
  db_.With([&](Connection& c) {
    for (const auto& row : c.Run("SELECT uid, eid FROM bans ORDER BY uid").rows) out.push_back({row[0], row[1]});
  });
  return out;
}

// Adds a row on each call without merging, so the reports form a history that LastGemTotal reads
// by time.
void RewardStore::RecordGemReport(const std::string& account_id, std::int64_t jewel, std::int64_t jewel_low32,
                                  const std::string& receipt, std::int64_t now_ms) {
  db_.With([&](Connection& c) {
    c.Run("INSERT INTO gem_reports (account_id, jewel, jewel_low32, receipt, created_at_ms) VALUES ($1, $2, $3, $4, $5)",
          {account_id, jewel, jewel_low32, receipt, now_ms});
  });
}

// Having no matching report gives nullopt, which the caller can tell from a reported total of 0.
std::optional<std::int64_t> RewardStore::LastGemTotal(const std::string& account_id) {
  std::optional<std::int64_t> total;
  db_.With([&](Connection& c) {
    auto r = c.Run(
        "SELECT jewel FROM gem_reports WHERE account_id = $1 AND receipt = '' ORDER BY created_at_ms DESC LIMIT 1",
        {account_id});
    if (!r.rows.empty()) total = ToInt(r.rows[0][0]);
  });
  return total;
}

// Only looks, and takes nothing; an address without a reservation gives 0. ConsumeReservation is
// what removes it.
std::int64_t RewardStore::Reservation(const std::string& email) {
  std::int64_t jewel = 0;
  db_.With([&](Connection& c) {
    auto r = c.Run("SELECT jewel FROM gem_reservations WHERE email = $1", {email});
    if (!r.rows.empty()) jewel = ToInt(r.rows[0][0]);
  });
  return jewel;
}

// Adds to what is already reserved: 50 on top of 100 returns 150. The addition happens inside the
// statement, so two calls at once cannot overwrite each other's amount.
std::int64_t RewardStore::AddReservation(const std::string& email, std::int64_t jewel, std::int64_t now_ms) {
  std::int64_t total = 0;
  db_.With([&](Connection& c) {
    auto r = c.Run(
        "INSERT INTO gem_reservations (email, jewel, updated_at_ms) VALUES ($1, $2, $3)"
        " ON CONFLICT (email) DO UPDATE SET jewel = gem_reservations.jewel + excluded.jewel,"
        " updated_at_ms = excluded.updated_at_ms RETURNING jewel",
        {email, jewel, now_ms});
    total = r.rows.empty() ? 0 : ToInt(r.rows[0][0]);
  });
  return total;
}

// Finds what an earlier claim with the same key was given, so a repeated request can be
// recognised. The kinds written here are 'restore' by ConsumeReservation and 'event' by
// ClaimEvent; nullopt means no such grant.
std::optional<std::int64_t> RewardStore::Granted(const std::string& account_id, const std::string& claim_key,
                                                 const std::string& kind) {
  std::optional<std::int64_t> jewel;
  db_.With([&](Connection& c) {
    auto r = c.Run("SELECT jewel FROM gem_grants WHERE account_id = $1 AND claim_key = $2 AND kind = $3",
                   {account_id, claim_key, kind});
    if (!r.rows.empty()) jewel = ToInt(r.rows[0][0]);
  });
  return jewel;
}

// Moves the whole reservation into a grant. Both statements share a transaction so that the gems
// do not leave the reservation without a record of who received them.
std::int64_t RewardStore::ConsumeReservation(const std::string& account_id, const std::string& email,
                                             const std::string& claim_key, std::int64_t now_ms) {
  std::int64_t jewel = 0;
  db_.With([&](Connection& c) {
    InTransaction(c, [&] {
      // One statement takes it, so two consumes at once cannot both have it.
      auto r = c.Run("DELETE FROM gem_reservations WHERE email = $1 AND jewel > 0 RETURNING jewel", {email});
      // With nothing reserved no grant is written and the result stays 0, which is also what a
      // second consume of the same address gets.
      if (r.rows.empty()) return;
      jewel = ToInt(r.rows[0][0]);
      c.Run("INSERT INTO gem_grants (account_id, claim_key, kind, jewel, created_at_ms)"
            " VALUES ($1, $2, 'restore', $3, $4)",
            {account_id, claim_key, jewel, now_ms});
    });
  });
  return jewel;
}

// The table holds one current event, in slot 1; before one is set, the default GemEvent is
// returned.
GemEvent RewardStore::CurrentEvent() {
  GemEvent event;
  db_.With([&](Connection& c) {
    auto r = c.Run("SELECT event_id, jewel FROM gem_event WHERE slot = 1");
    if (!r.rows.empty()) event = {ToInt(r.rows[0][0]), ToInt(r.rows[0][1])};
  });
  return event;
}

// The first event gets id 1, and each later call raises the id even when the amount is the same.
// Claims are stored per event id, so players who claimed event 1 can claim again under event 2.
GemEvent RewardStore::SetEvent(std::int64_t jewel, std::int64_t now_ms) {
  GemEvent event;
  db_.With([&](Connection& c) {
    auto r = c.Run(
        "INSERT INTO gem_event (slot, event_id, jewel, updated_at_ms) VALUES (1, 1, $1, $2)"
        " ON CONFLICT (slot) DO UPDATE SET event_id = gem_event.event_id + 1, jewel = excluded.jewel,"
        " updated_at_ms = excluded.updated_at_ms RETURNING event_id, jewel",
        {jewel, now_ms});
    if (!r.rows.empty()) event = {ToInt(r.rows[0][0]), ToInt(r.rows[0][1])};
  });
  return event;
}

// Asks about one event id only; a claim on an earlier event does not count.
bool RewardStore::HasClaimed(const std::string& account_id, std::int64_t event_id) {
  bool claimed = false;
  db_.With([&](Connection& c) {
    claimed = !c.Run("SELECT 1 FROM event_claims WHERE account_id = $1 AND event_id = $2", {account_id, event_id})
                   .rows.empty();
  });
  return claimed;
}

// Checks, claims and records the grant in one transaction. The event is read afresh and handed
// back through event, which must not be null, whatever the outcome, so the caller has the current
// amount even on a refusal.
ClaimOutcome RewardStore::ClaimEvent(const std::string& account_id, const std::string& claim_key, std::int64_t jewel,
                                     std::int64_t now_ms, GemEvent* event) {
  ClaimOutcome outcome = ClaimOutcome::kNoEvent;
  db_.With([&](Connection& c) {
    InTransaction(c, [&] {
      auto r = c.Run("SELECT event_id, jewel FROM gem_event WHERE slot = 1");
      GemEvent current;
      if (!r.rows.empty()) current = {ToInt(r.rows[0][0]), ToInt(r.rows[0][1])};
      *event = current;
      // An amount of 0 or less means no event is running, as does a missing row if GemEvent starts
      // at 0; outcome is still kNoEvent.
      if (current.jewel <= 0) return;
      // The amount the caller names must be the current one: a claim for 50 after the event was
      // set to 20 is refused and leaves no claim row, so the player can try again with 20.
      if (current.jewel != jewel) {
        outcome = ClaimOutcome::kAmountChanged;
        return;
      }
      // The primary key lets only one claim per player and event in, however many come at once.
      if (c.Run("INSERT INTO event_claims (account_id, event_id, created_at_ms) VALUES ($1, $2, $3)"
                " ON CONFLICT (account_id, event_id) DO NOTHING",
                {account_id, current.event_id, now_ms})
              .affected != 1) {
        outcome = ClaimOutcome::kAlreadyClaimed;
        return;
      }
      // Reached only by the claim that inserted its row, so a player gets at most one grant per
      // event. The jewel written equals the event's own amount, as checked above.
      c.Run("INSERT INTO gem_grants (account_id, claim_key, kind, jewel, created_at_ms)"
            " VALUES ($1, $2, 'event', $3, $4)",
            {account_id, claim_key, jewel, now_ms});
      outcome = ClaimOutcome::kGranted;
    });
  });
  return outcome;
}

}  // namespace service
