#pragma once

// The module lines of the shipped table, for the one count the run's CSV
// takes from it: the "+n" a module shows. Everything the player buys by is
// read off the screen instead.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

class ModuleLines {
 public:
  explicit ModuleLines(const std::filesystem::path& dir) {
    const auto path = dir / "ModuleData.json";
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    const nlohmann::json table = nlohmann::json::parse(file);
    for (const auto& r : table.at("modules_"))
      modules_[r["module_key_"].get<int32_t>()] = Row{r["prev_md_"].get<int32_t>(), r["lv_max_"].get<int>()};
  }

  // The "+n" a module shows: its level and the top levels of its line before it.
  int TotalLevel(int32_t key, int level) const {
    int total = level;
    for (auto it = modules_.find(key); it != modules_.end() && it->second.prev > 0;) {
      it = modules_.find(it->second.prev);
      if (it != modules_.end()) total += it->second.level_max;
    }
    return total;
  }

 private:
  struct Row {
    int32_t prev = 0;
    int level_max = 1;
  };
  std::map<int32_t, Row> modules_;
};
