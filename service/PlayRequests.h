#pragma once

#include <string>
#include <utility>
#include <vector>

#include "service/RewardStore.h"
#include "service/Service.h"

// Achievements, leaderboards and the banned players' list.
namespace service {

struct Catalog {
  std::vector<std::pair<std::string, bool>> achievements;  // id, hidden until complete
  std::vector<std::string> leaderboards;
};

// The game's achievement table ({"achievements":[{"key_","hidden_",...}]});
// false with `error` when it cannot be read.
bool ReadAchievementTable(const std::string& json_text, Catalog* catalog, std::string* error);

inline constexpr std::int64_t kTopEntries = 10, kEntriesAround = 3;

// "/v1/achievements" and "/v1/achievements/ID".
Response ServeAchievements(const Request& r, const std::string& account_id, RewardStore& store,
                           const Catalog& catalog, std::int64_t now_ms);
// "/v1/leaderboards/ID" and "/v1/leaderboards/ID/scores".
Response ServeLeaderboard(const Request& r, const std::string& account_id, RewardStore& store,
                          const Catalog& catalog, std::int64_t now_ms);
// The content host's list: {"badusers_":[{"uid_","eid_"}]}.
Response ServeBadUsers(RewardStore& store);

}  // namespace service
