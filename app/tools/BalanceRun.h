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

  // A repair chosen: the reward its popup showed for the choice, and that
  // reward in minutes of the gold the board earned a minute just before.
  struct Repair {
    double active = 0;
    int generation = 0;
    std::string kind;
    double gold = 0, per_minute = 0;
    double Minutes() const { return per_minute > 0 ? gold / per_minute : 0; }
  };

  // The row of the reassemble, or rows.size() when there was none.
  std::size_t ReassembleRow() const {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Text("event") == "reassemble") return i;
    return rows.size();
  }
  std::vector<Repair> Repairs() const {
    std::vector<Repair> out;
    // The board's income: the mean of the last five minutes of play (one
    // minute alone swings with the battery, the switch and the videos).
    std::vector<double> recent;
    double rate = 0;
    for (const Row& r : rows) {
      const std::string& e = r.Text("event");
      if (e.empty() && r.Num("gold_per_min") > 0) {
        recent.push_back(r.Num("gold_per_min"));
        if (recent.size() > 5) recent.erase(recent.begin());
        rate = 0;
        for (double v : recent) rate += v / static_cast<double>(recent.size());
      }
      if (e.rfind("generation ", 0) == 0) recent.clear();  // a new board earns otherwise
      if (e.rfind("repair ", 0) != 0) continue;
      const std::size_t space = e.rfind(' ');
      Repair repair;
      repair.active = r.Num("active_s");
      repair.generation = static_cast<int>(r.Num("generation"));
      repair.kind = e.substr(7, space > 7 ? space - 7 : 0);
      repair.gold = std::strtod(e.c_str() + space + 1, nullptr);
      repair.per_minute = rate;
      out.push_back(repair);
    }
    return out;
  }

  // The first time each generation was played (index = generation), from row `from` on.
  std::vector<Arrival> Generations(std::size_t from = 0) const {
    std::vector<Arrival> out(6);
    for (std::size_t i = from; i < rows.size(); ++i) {
      const Row& r = rows[i];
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
  // The stretches without a purchase or a decision (a repair chosen, a
  // booster bought, an offline reward taken, a reassemble), longest first.
  std::vector<Wait> DecisionWaits() const {
    std::vector<Wait> out;
    double last = 0;
    Wait current;
    for (const Row& r : rows) {
      const std::string& e = r.Text("event");
      const double now = r.Num("active_s");
      const double bought = now - r.Num("since_purchase_s");
      if (bought > last) last = bought;
      const double since = now - last;
      if (since < current.seconds) {
        out.push_back(current);
        current = {};
      }
      if (since >= current.seconds)
        current = {since, now, r.Num("world_s"), static_cast<int>(r.Num("generation")), r.Text("saving_for")};
      if (e.rfind("repair ", 0) == 0 || e.rfind("booster ", 0) == 0 || e.rfind("offline ", 0) == 0 ||
          e == "reassemble")
        last = now;
    }
    if (current.seconds > 0) out.push_back(current);
    std::sort(out.begin(), out.end(), [](const Wait& a, const Wait& b) { return a.seconds > b.seconds; });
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
