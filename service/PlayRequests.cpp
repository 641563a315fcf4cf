/*
 * Turns achievement, leaderboard and ban list requests into store calls and JSON answers. A write
 * is checked for method, known id, body and ban before it reaches the store, so a refused one
 * changes nothing. ReadAchievementTable fills the catalog that ServeAchievements lists and checks
 * ids against. Banned players are kept from writing but can still read.
 */
#include "service/PlayRequests.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "service/Answers.h"

namespace service {
namespace {

using nlohmann::json;

json EntryJson(const ScoreEntry& e) {
  return {{"rank", e.rank}, {"account_id", e.account_id}, {"display_name", e.display_name}, {"score", e.score}};
}

// Parses without exceptions: malformed text and valid JSON that is no object, such as "[1]", both
// come back as nullopt, so callers need a single test.
std::optional<json> Object(const std::string& text) {
  json v = json::parse(text, nullptr, false);
  if (v.is_discarded() || !v.is_object()) return std::nullopt;
  return v;
}

}  // namespace

bool ReadAchievementTable(const std::string& json_text, Catalog* catalog, std::string* error) {
  const json table = json::parse(json_text, nullptr, false);
  if (table.is_discarded() || !table.is_object() || !table.contains("achievements") ||
      !table["achievements"].is_array()) {
    *error = "the achievement table is not an object with the array achievements";
    return false;
  }
  // A table of the wrong outer shape leaves the catalog as it was. From here on the old entries
  // are gone, and a bad entry ends the read with those before it already in the list.
  catalog->achievements.clear();
  for (const auto& a : table["achievements"]) {
    if (!a.is_object() || !a.contains("key_") || !a["key_"].is_string() || a["key_"].get<std::string>().empty()) {
      *error = "an achievement without its text key_";
      return false;
    }
    // A missing or non-boolean hidden_ counts as false and does not refuse the table.
    const bool hidden = a.contains("hidden_") && a["hidden_"].is_boolean() && a["hidden_"].get<bool>();
    catalog->achievements.emplace_back(a["key_"].get<std::string>(), hidden);
  }
  return true;
}

Response ServeAchievements(const Request& r, const std::string& account_id, RewardStore& store,
                           const Catalog& catalog, std::int64_t now_ms) {
  constexpr std::string_view kBase = "/v1/achievements";
  // "/v1/achievements/abc" gives "abc"; the bare path, with or without a trailing slash, gives an
  // empty id and so the list.
  const std::string id = r.path.size() > kBase.size() + 1 ? r.path.substr(kBase.size() + 1) : "";
  if (id.empty()) {
    if (r.method != "GET") return Error(405, "method_not_allowed", "use GET");
    const auto held = store.Achievements(account_id);
    json list = json::array();
    for (const auto& [key, hidden] : catalog.achievements) {
      // Stays 0 for an achievement the player has never reported, so the list covers the whole
      // catalog.
      std::int64_t micro = 0;
      for (const auto& h : held)
        if (h.id == key) micro = h.percent_micro;
      const bool completed = micro >= kFullPercentMicro;
      list.push_back({{"id", key},
                      {"percent", static_cast<double>(micro) / 1e6},
                      {"completed", completed},
                      {"hidden", hidden && !completed}});
    }
    return Answer(200, {{"achievements", list}});
  }
  if (r.method != "POST") return Error(405, "method_not_allowed", "use POST");
  const auto known = std::find_if(catalog.achievements.begin(), catalog.achievements.end(),
                                  [&](const auto& a) { return a.first == id; });
  if (known == catalog.achievements.end()) return Error(404, "not_found", "no such achievement");
  auto body = Object(r.body);
  if (!body || !body->contains("percent") || !(*body)["percent"].is_number())
    return Error(400, "bad_request", "percent is a required number");
  const double percent = (*body)["percent"].get<double>();
  if (!std::isfinite(percent) || percent < 0 || percent > 100)
    return Error(400, "bad_request", "percent: a number from 0 to 100");
  if (store.IsBanned(account_id)) return Error(403, "banned", "this player is banned");
  // Rounding keeps 33.3 percent at exactly 33300000 millionths. The store returns the highest
  // value held, so the answer can show more than was sent.
  const std::int64_t held =
      store.ReportAchievement(account_id, id, static_cast<std::int64_t>(std::llround(percent * 1e6)), now_ms);
  return Answer(200, {{"id", id}, {"percent", static_cast<double>(held) / 1e6}, {"completed", held >= kFullPercentMicro}});
}

Response ServeLeaderboard(const Request& r, const std::string& account_id, RewardStore& store,
                          const Catalog& catalog, std::int64_t now_ms) {
  constexpr std::string_view kBase = "/v1/leaderboards/";
  // The path must begin with kBase; substr throws if it is shorter than that.
  std::string rest = r.path.substr(kBase.size());
  constexpr std::string_view kScores = "/scores";
  // "weekly/scores" is a score post for the board "weekly". The strict comparison keeps a bare
  // "/scores" from becoming a board with an empty name.
  const bool scores = rest.size() > kScores.size() && rest.compare(rest.size() - kScores.size(), kScores.size(),
                                                                   kScores.data()) == 0;
  const std::string board = scores ? rest.substr(0, rest.size() - kScores.size()) : rest;
  if (std::find(catalog.leaderboards.begin(), catalog.leaderboards.end(), board) == catalog.leaderboards.end())
    return Error(404, "not_found", "no such leaderboard");
  if (scores) {
    if (r.method != "POST") return Error(405, "method_not_allowed", "use POST");
    auto body = Object(r.body);
    // The parser holds non-negative integers as unsigned, so they are compared with INT64_MAX
    // before the conversion to a signed value could wrap. A fraction such as 5.0 is no integer
    // here and is refused.
    if (!body || !body->contains("score") || !(*body)["score"].is_number_integer() ||
        ((*body)["score"].is_number_unsigned() ? (*body)["score"].get<std::uint64_t>() > INT64_MAX
                                               : (*body)["score"].get<std::int64_t>() < 0))
      return Error(400, "bad_request", "score is a required whole number, 0 or more");
    if (store.IsBanned(account_id)) return Error(403, "banned", "this player is banned");
    const std::int64_t best = store.SubmitScore(board, account_id, (*body)["score"].get<std::int64_t>(), now_ms);
    return Answer(200, {{"ok", true}, {"best", best}});
  }
  if (r.method != "GET") return Error(405, "method_not_allowed", "use GET");
  json top = json::array(), around = json::array();
  for (const auto& e : store.Top(board, kTopEntries)) top.push_back(EntryJson(e));
  // Remains JSON null, with around empty, when the store has no ranked entry for this player.
  json player = nullptr;
  if (auto me = store.Entry(board, account_id)) {
    player = EntryJson(*me);
    for (const auto& e : store.Around(board, *me, kEntriesAround)) around.push_back(EntryJson(e));
  }
  return Answer(200, {{"board", board}, {"top", top}, {"player", player}, {"around", around}});
}

Response ServeBadUsers(RewardStore& store) {
  json list = json::array();
  for (const auto& b : store.Bans()) list.push_back({{"uid_", b.uid}, {"eid_", b.eid}});
  return Answer(200, {{"badusers_", list}});
}

}  // namespace service
