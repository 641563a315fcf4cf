#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "service/Database.h"

// Achievements, leaderboards, the banned list and the gem grants: every
// statement that reads or writes them, the same for both back ends.
namespace service {

inline constexpr std::int64_t kFullPercentMicro = 100'000'000;  // 100 % in millionths of a percent

struct HeldAchievement {
  std::string id;
  std::int64_t percent_micro = 0;
};

struct ScoreEntry {
  std::int64_t rank = 0;  // 1 for the best
  std::string account_id, display_name;
  std::int64_t score = 0;
};

struct Ban {
  std::string uid, eid;
};

struct GemEvent {
  std::int64_t event_id = 0, jewel = 0;  // jewel 0: no event running
};

enum class ClaimOutcome { kGranted, kAlreadyClaimed, kNoEvent, kAmountChanged };

class RewardStore {
 public:
  explicit RewardStore(Database& db) : db_(db) {}

  std::vector<HeldAchievement> Achievements(const std::string& account_id);
  // Raises what the account holds to `percent_micro`, never lowering it; what is held after.
  std::int64_t ReportAchievement(const std::string& account_id, const std::string& achievement_id,
                                 std::int64_t percent_micro, std::int64_t now_ms);

  // The best score stays; the best after this one.
  std::int64_t SubmitScore(const std::string& board_id, const std::string& account_id, std::int64_t score,
                           std::int64_t now_ms);
  // Banned players are on none of these.
  std::vector<ScoreEntry> Top(const std::string& board_id, std::int64_t count);
  std::optional<ScoreEntry> Entry(const std::string& board_id, const std::string& account_id);
  // Up to `count` entries just above and just below the player, best first, without the player.
  std::vector<ScoreEntry> Around(const std::string& board_id, const ScoreEntry& player, std::int64_t count);

  // By the account's id or its e-mail.
  bool IsBanned(const std::string& account_id);
  void AddBan(const std::string& uid, const std::string& eid, std::int64_t now_ms);
  bool RemoveBan(const std::string& uid);
  std::vector<Ban> Bans();

  void RecordGemReport(const std::string& account_id, std::int64_t jewel, std::int64_t jewel_low32,
                       const std::string& receipt, std::int64_t now_ms);
  // The last total reported without a receipt tag, if any.
  std::optional<std::int64_t> LastGemTotal(const std::string& account_id);

  std::int64_t Reservation(const std::string& email);
  // Adds to what the e-mail has reserved; the total reserved after.
  std::int64_t AddReservation(const std::string& email, std::int64_t jewel, std::int64_t now_ms);
  // A grant already paid under this claim key, of this kind.
  std::optional<std::int64_t> Granted(const std::string& account_id, const std::string& claim_key,
                                      const std::string& kind);
  // Takes the whole reservation as a grant under `claim_key`; the gems, 0 when nothing was reserved.
  std::int64_t ConsumeReservation(const std::string& account_id, const std::string& email,
                                  const std::string& claim_key, std::int64_t now_ms);

  GemEvent CurrentEvent();
  // Starts a new event with this amount (0 ends it); the new event.
  GemEvent SetEvent(std::int64_t jewel, std::int64_t now_ms);
  bool HasClaimed(const std::string& account_id, std::int64_t event_id);
  // Records the account's one claim of the current event, when `jewel` is its amount.
  ClaimOutcome ClaimEvent(const std::string& account_id, const std::string& claim_key, std::int64_t jewel,
                          std::int64_t now_ms, GemEvent* event);

 private:
  Database& db_;
};

}  // namespace service
