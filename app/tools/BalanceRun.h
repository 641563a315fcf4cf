#pragma once

// One autoplayer run read back from its CSV (and the summary beside it), and
// what the balance report measures in it: when each generation came, the
// first development, the stretches of play without a purchase, the largest
// amounts shown.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct BalanceRun {
  struct Row {
    std::map<std::string, std::string> field;
    double Num(const std::string& name) const {
      auto it = field.find(name);
      return it == field.end() || it->second.empty() ? 0 : std::strtod(it->second.c_str(), nullptr);
    }
    const std::string& Text(const std::string& name) const {
      static const std::string none;
      auto it = field.find(name);
      return it == field.end() ? none : it->second;
    }
  };
  // A stretch of play without a purchase, up to the row where it was longest.
  struct Wait {
    double seconds = 0;  // of play
    double active = 0;   // when it ended, seconds of play
    double world = 0;    // when it ended, seconds of the world
    int generation = 0;
    std::string saving_for;
  };
  struct Arrival {
    double world = -1, active = -1;
  };

  std::string name;
  std::vector<Row> rows;
  nlohmann::json summary;

  static BalanceRun Read(const std::string& name, const std::filesystem::path& csv,
                         const std::filesystem::path& summary_file) {
    BalanceRun run;
    run.name = name;
    std::ifstream in(csv);
    if (!in) throw std::runtime_error("cannot read " + csv.string());
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = Split(line);
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      const std::vector<std::string> cells = Split(line);
      Row row;
      for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row.field[header[i]] = cells[i];
      run.rows.push_back(std::move(row));
    }
    std::ifstream s(summary_file);
    if (s) run.summary = nlohmann::json::parse(s, nullptr, false);
    return run;
  }

  // The first time each generation was played (index = generation).
  std::vector<Arrival> Generations() const {
    std::vector<Arrival> out(6);
    for (const Row& r : rows) {
      const int g = static_cast<int>(r.Num("generation"));
      if (g >= 1 && g <= 5 && out[g].world < 0) out[g] = {r.Num("world_s"), r.Num("active_s")};
    }
    return out;
  }
  // When each development into generation g started (index = g).
  std::vector<Arrival> Developments() const {
    std::vector<Arrival> out(6);
    for (const Row& r : rows) {
      const std::string& e = r.Text("event");
      if (e.rfind("develop ", 0) != 0) continue;
      const int g = std::atoi(e.c_str() + 8);
      if (g >= 2 && g <= 5 && out[g].world < 0) out[g] = {r.Num("world_s"), r.Num("active_s")};
    }
    return out;
  }
  // The stretches without a purchase, longest first.
  std::vector<Wait> Waits() const {
    std::vector<Wait> out;
    Wait current;
    for (const Row& r : rows) {
      const double since = r.Num("since_purchase_s");
      if (since < current.seconds) {
        out.push_back(current);
        current = {};
      }
      if (since >= current.seconds)
        current = {since, r.Num("active_s"), r.Num("world_s"), static_cast<int>(r.Num("generation")),
                   r.Text("saving_for")};
    }
    if (current.seconds > 0) out.push_back(current);
    std::sort(out.begin(), out.end(), [](const Wait& a, const Wait& b) { return a.seconds > b.seconds; });
    return out;
  }
  double Max(const std::string& column) const {
    double m = 0;
    for (const Row& r : rows) m = std::max(m, r.Num(column));
    return m;
  }
  const Row* Last() const { return rows.empty() ? nullptr : &rows.back(); }

 private:
  static std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
  }
};
