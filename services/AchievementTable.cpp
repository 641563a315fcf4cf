/*
 * Reads the achievement table from JSON and builds the localization keys for its entries. Parse
 * does the checking, and Shipped applies it to the game's own resource and keeps the result.
 */
#include "services/AchievementTable.h"

#include <nlohmann/json.hpp>

#include "engine/Resources.h"

namespace AchievementTable {

std::optional<std::vector<AchievementData>> Parse(const std::string& text) {
  // With exceptions off, malformed text yields a discarded value, which is no object and so fails
  // the next check.
  const auto table = nlohmann::json::parse(text, nullptr, false);
  if (!table.is_object() || !table.contains("achievements") || !table["achievements"].is_array()) return std::nullopt;
  std::vector<AchievementData> rows;
  for (const auto& row : table["achievements"]) {
    if (!row.is_object()) continue;
    AchievementData d;
    // Missing fields take the defaults given here; a row with only a key_ is kept with type 0 and
    // zero values.
    d.key_ = row.value("key_", std::string());
    d.type_ = static_cast<AchievementType>(row.value("type_", 0));
    d.value001_ = row.value("value001_", int64_t{0});
    d.value002_ = row.value("value002_", 0);
    d.value003_ = row.value("value003_", 0);
    d.value004_ = row.value("value004_", 0);
    d.title_ = row.value("title_", std::string());
    if (!d.key_.empty()) rows.push_back(std::move(d));
  }
  return rows;
}

const std::vector<AchievementData>& Shipped() {
  // The static runs its initializer on the first call only, so a failed load also stays, as an
  // empty list, until the program ends.
  static const std::vector<AchievementData> rows = [] {
    const auto text = engine::Resources::LoadText("Data/Achievements");
    auto parsed = text ? Parse(*text) : std::nullopt;
    return parsed ? std::move(*parsed) : std::vector<AchievementData>{};
  }();
  return rows;
}

std::string NameKey(const std::string& id) { return "achievement_name_" + id; }
std::string TextKey(const std::string& id) { return "achievement_text_" + id; }

}  // namespace AchievementTable
