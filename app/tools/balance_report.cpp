// Turns the autoplayer's runs into docs/balance.md and its figures: the
// targets beside the measured values, the time to each generation, the gold
// per minute, and where the player waits longest. The figures are drawn by
// gnuplot.
//
//   balance_report RUNS_DIR [DOCS_DIR]
//
// RUNS_DIR holds <profile>.csv and <profile>.json (the autoplayer's --csv and
// --summary) for each profile; DOCS_DIR (default <source>/docs) receives
// balance.md and balance/*.png. The hand-written part of the document, the
// notes on the tuning and on any target not met, is docs/balance-notes.md.

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/BalanceRun.h"
#include "app/tools/PlayerProfile.h"
#include "flow/Nix.h"

namespace fs = std::filesystem;

namespace {

std::string Fixed(double v, int digits = 0) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}
std::string Minutes(double seconds) { return seconds < 0 ? "—" : Fixed(seconds / 60.0, 1) + " min"; }
std::string Days(double seconds) { return seconds < 0 ? "—" : Fixed(seconds / 86400.0, 2) + " days"; }
// The world's clock (the first day is day 1).
std::string Clock(double world_seconds, int64_t first_start) {
  if (world_seconds < 0) return "—";
  const int64_t t = static_cast<int64_t>(world_seconds) + first_start;
  char text[64];
  std::snprintf(text, sizeof text, "day %lld %02lld:%02lld", static_cast<long long>(t / 86400 + 1),
                static_cast<long long>(t % 86400 / 3600), static_cast<long long>(t % 3600 / 60));
  return text;
}
std::string Gold(double v) { return Nix::ConvertGold(static_cast<int64_t>(v)); }
const char* Mark(bool met) { return met ? "met" : "**not met**"; }

// A table's head: the first heading, then one per run (the run's name and
// `suffix`), and the rule under it.
void TableHead(std::ostream& md, const std::string& first, const std::vector<BalanceRun>& runs,
               const std::string& suffix = "") {
  md << "| " << first << (first.empty() ? "| " : " | ");
  for (const auto& run : runs) md << run.name << suffix << " | ";
  md << "\n|---|";
  for (std::size_t i = 0; i < runs.size(); ++i) md << "---|";
  md << "\n";
}

// Columns of the rows a minute apart (events left out, but for the last: the
// run ends at the event that reaches its goal) for gnuplot.
void WriteData(const BalanceRun& run, const fs::path& file) {
  std::ofstream out(file);
  out << "# world_days active_min generation gold gold_per_min since_purchase_min\n";
  for (const auto& r : run.rows) {
    if (!r.Text("event").empty() && &r != &run.rows.back()) continue;
    out << r.Num("world_s") / 86400.0 << " " << r.Num("active_s") / 60.0 << " " << r.Num("generation") << " "
        << std::max(1.0, r.Num("gold")) << " " << std::max(1.0, r.Num("gold_per_min")) << " "
        << r.Num("since_purchase_s") / 60.0 << "\n";
  }
}

bool Plot(const std::vector<BalanceRun>& runs, const fs::path& figures, const fs::path& scratch,
          const BalanceRun* hour, const BalanceRun* hour_autoplayer) {
  std::ostringstream gp;
  gp << "set terminal pngcairo size 900,480 font 'DejaVu Sans,11'\n"
        "set grid\nset key top left noenhanced\n";
  auto each = [&](const char* x, const char* y, const char* style) {
    std::ostringstream plot;
    plot << "plot ";
    for (std::size_t i = 0; i < runs.size(); ++i) {
      std::string file = runs[i].name;
      std::replace(file.begin(), file.end(), '/', '-');
      const fs::path data = scratch / (file + ".dat");
      WriteData(runs[i], data);
      plot << (i ? ", " : "") << "'" << data.string() << "' using " << x << ":" << y << " with " << style
           << " lw 2 title '" << runs[i].name << "'";
    }
    plot << "\n";
    return plot.str();
  };
  gp << "set output '" << (figures / "gold_per_minute.png").string() << "'\n"
     << "set title 'Gold earned per minute of play (seed 1)'\nset xlabel 'minutes of play'\n"
        "set ylabel 'gold per minute'\nset logscale y\nset format y '10^{%L}'\n"
     << each("2", "5", "lines");
  gp << "set output '" << (figures / "gold.png").string() << "'\n"
     << "set title 'Gold held (seed 1)'\nset xlabel 'days'\nset ylabel 'gold'\n"
     << each("1", "4", "lines");
  gp << "unset logscale y\nset format y '%g'\n"
     << "set output '" << (figures / "generations.png").string() << "'\n"
     << "set title 'Board generation (seed 1)'\nset xlabel 'days'\nset ylabel 'generation'\nset yrange [0.5:5.5]\n"
        "set ytics 1\n"
     << each("1", "3", "steps");
  gp << "set output '" << (figures / "waits.png").string() << "'\n"
     << "set title 'Minutes of play since the last purchase (seed 1)'\nset xlabel 'minutes of play'\n"
        "set ylabel 'minutes'\nset autoscale y\nset ytics auto\n"
        "set arrow from graph 0, first 15 to graph 1, first 15 nohead dt 2 lw 2 lc rgb '#c03030'\n"
     << each("2", "6", "lines");
  gp << "unset arrow\n";
  if (hour && hour_autoplayer) {
    // The hour played through the driver beside the autoplayer's first hour.
    auto first_hour = [&](const BalanceRun& run, const fs::path& file) {
      std::ofstream out(file);
      for (const auto& r : run.rows)
        if (r.Num("active_s") <= 3600)
          out << r.Num("active_s") / 60.0 << " " << std::max(1.0, r.Num("gold")) << " " << r.Num("purchases") << "\n";
    };
    const fs::path a = scratch / "hour_driver.dat", b = scratch / "hour_autoplayer.dat";
    first_hour(*hour, a);
    first_hour(*hour_autoplayer, b);
    gp << "set output '" << (figures / "hour.png").string() << "'\n"
       << "set title 'The first hour: played through the driver and by the autoplayer (ads_when_offered)' noenhanced\n"
          "set xlabel 'minutes of play'\nset ylabel 'gold held'\nset y2label 'purchases'\nset logscale y\n"
          "set format y '10^{%L}'\nset y2tics\nset yrange [*:*]\nset ytics auto\n"
       << "plot '" << a.string() << "' using 1:2 with lines lw 2 title 'driver: gold', '" << b.string()
       << "' using 1:2 with lines lw 2 title 'autoplayer: gold', '" << a.string()
       << "' using 1:3 axes x1y2 with steps lw 2 dt 2 title 'driver: purchases', '" << b.string()
       << "' using 1:3 axes x1y2 with steps lw 2 dt 2 title 'autoplayer: purchases'\n"
       << "unset y2tics\nunset y2label\nunset logscale y\n";
  }
  const fs::path script = scratch / "balance.gp";
  std::ofstream(script) << gp.str();
  const std::string command = "gnuplot '" + script.string() + "'";
  return std::system(command.c_str()) == 0;
}

// The runs of one kind of player on one schedule, one per seed.
struct Group {
  std::string profile, player;
  std::vector<const BalanceRun*> runs;
  std::string Name() const { return player + " / " + profile; }
};

struct Range {
  double low = 1e300, high = -1e300;
  int missing = 0;
  void Add(double v) {
    if (v < 0) {
      ++missing;
      return;
    }
    low = std::min(low, v);
    high = std::max(high, v);
  }
  bool Any() const { return high >= low; }
};

std::string Spread(const Range& r, double unit, int digits, const char* suffix) {
  if (!r.Any()) return "—";
  std::string text = Fixed(r.low / unit, digits) + "–" + Fixed(r.high / unit, digits) + suffix;
  if (r.missing) text += " (" + std::to_string(r.missing) + " runs never)";
  return text;
}

std::string Report(const std::vector<BalanceRun>& runs, const std::vector<Group>& groups,
                   const BalanceRun* reassemble, const BalanceRun* hour, const std::string& notes) {
  std::ostringstream md;
  md << "# Balance\n\n"
        "Measured by the autoplayer (`app/tools/autoplay`), which plays the real game headless from a fresh data\n"
        "directory with taps only, as a person would: it reads what the screen shows (the prices and incomes\n"
        "it buys by off the module and battery popups, the development's price off the board popup, the gem\n"
        "prices, the repair rewards and the reassemble bonus off their popups),\n"
        "reacts after a reaction time, misses switches, notices breakdowns late or never, and by its kind\n"
        "watches the videos offered or spends its gems. Written by `scripts/balance` (every kind of player on every schedule over six seeds, then\n"
        "`balance_report`). Do not edit this file by hand: change the tables (`app/tools/make_data_tables.cpp`)\n"
        "or the notes (`docs/balance-notes.md`) and run `scripts/balance` again.\n\n";

  md << "## Targets and measured values\n\nEach figure is the range over the seeds of the runs below.\n\n"
        "| Target | Player / schedule | Measured | |\n|---|---|---|---|\n";
  for (const Group& g : groups) {
    Range r;
    for (const BalanceRun* run : g.runs) r.Add(run->Developments()[2].active);
    const bool met = r.Any() && !r.missing && r.low >= 20 * 60 && r.high <= 40 * 60;
    md << "| First development after 20–40 min of play | " << g.Name() << " | " << Spread(r, 60, 1, " min")
       << " | " << Mark(met) << " |\n";
  }
  for (const Group& g : groups) {
    if (g.profile != "four_sessions") continue;
    Range r;
    for (const BalanceRun* run : g.runs) r.Add(run->Generations()[5].world);
    const bool met = r.Any() && !r.missing && r.low >= 2 * 86400 && r.high <= 5 * 86400;
    md << "| Generation 5 in 2–5 days | " << g.Name() << " | " << Spread(r, 86400, 2, " days") << " | "
       << Mark(met) << " |\n";
  }
  for (const Group& g : groups) {
    Range r;
    for (const BalanceRun* run : g.runs) {
      const auto waits = run->Waits();
      r.Add(waits.empty() ? 0 : waits.front().seconds);
    }
    Range d;
    for (const BalanceRun* run : g.runs) {
      const auto waits = run->DecisionWaits();
      d.Add(waits.empty() ? 0 : waits.front().seconds);
    }
    md << "| No stretch of more than 15 min of play without a purchase or a decision | " << g.Name()
       << " | longest " << Spread(d, 60, 1, " min") << " (without a purchase: " << Spread(r, 60, 1, " min")
       << ") | " << Mark(d.Any() && d.high <= 15 * 60) << " |\n";
  }
  for (const Group& g : groups) {
    BalanceRun::Repair worst;
    int count = 0;
    for (const BalanceRun* run : g.runs)
      for (const auto& repair : run->Repairs()) {
        ++count;
        if (repair.Minutes() > worst.Minutes()) worst = repair;
      }
    md << "| A repair pays at most 5 minutes of the board's income | " << g.Name() << " | " << count
       << " repairs; the most: " << Fixed(worst.Minutes(), 1) << " min (" << Gold(worst.gold) << " gold for "
       << (worst.kind.empty() ? "—" : worst.kind) << " on board " << worst.generation << ", earning "
       << Gold(worst.per_minute) << " a minute) | " << Mark(worst.Minutes() <= 5) << " |\n";
  }
  for (const Group& g : groups) {
    int reached = 0;
    double wall = 0, gold = 0, price = 0;
    for (const BalanceRun* run : g.runs) {
      reached += run->summary.value("reached_goal", false);
      wall = std::max(wall, run->summary.value("wall_seconds", 0.0));
      gold = std::max(gold, run->Max("gold"));
      price = std::max(price, run->Max("next_price"));
    }
    const int n = static_cast<int>(g.runs.size());
    md << "| Generation 5 reached from a fresh game | " << g.Name() << " | " << reached << " of " << n << " | "
       << Mark(reached == n) << " |\n";
    md << "| Amounts readable with ConvertGold (below 10^12) | " << g.Name() << " | most gold held " << Gold(gold)
       << ", dearest purchase " << Gold(price) << " | " << Mark(std::max(gold, price) < 1e12) << " |\n";
    md << "| Wall time of a run (Release, three at a time) | " << g.Name() << " | longest " << Fixed(wall, 1)
       << " s | |\n";
  }

  md << "\n## Runs\n\n| Player | Schedule | Seed | First development | Generation 5 (world) | Play | Purchases | "
        "Videos | Gems spent | Repairs | Longest without a purchase | Wall time |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const auto& run : runs) {
    const auto& s = run.summary;
    const auto waits = run.Waits();
    md << "| " << s.value("player", std::string("no_ads")) << " | " << s.value("profile", std::string()) << " | "
       << s.value("seed", 0) << " | " << Minutes(run.Developments()[2].active) << " | "
       << Days(run.Generations()[5].world) << " | " << Minutes(s.value("active_seconds", -1.0)) << " | "
       << s.value("purchases", 0) << " | " << s.value("videos", 0) << " | " << s.value("gems_spent", 0) << " | "
       << run.Repairs().size() << " | " << Minutes(waits.empty() ? 0 : waits.front().seconds) << " | "
       << Fixed(s.value("wall_seconds", 0.0), 1) << " s |\n";
  }

  // Seed 1 of every group for the tables and figures below.
  std::vector<BalanceRun> firsts;
  for (const Group& g : groups)
    if (!g.runs.empty()) {
      firsts.push_back(*g.runs.front());
      firsts.back().name = g.player + "/" + g.profile;
    }

  md << "\n## Time to each generation (seed 1)\n\nWorld time from the first start (day 1 at 08:00) and minutes "
        "of play.\n\n";
  TableHead(md, "Generation", firsts);
  for (int g = 1; g <= 5; ++g) {
    md << "| " << g << " | ";
    for (const auto& run : firsts) {
      const auto at = run.Generations()[g];
      md << Clock(at.world, 8 * 3600) << ", " << Minutes(at.active) << " | ";
    }
    md << "\n";
  }
  md << "\n![Board generation over the days](balance/generations.png)\n\n"
        "## Gold per minute (seed 1)\n\nGold earned by play in each minute (offline rewards not included).\n\n"
        "![Gold per minute of play](balance/gold_per_minute.png)\n\n![Gold held](balance/gold.png)\n\n";

  if (reassemble) {
    const std::size_t at = reassemble->ReassembleRow();
    md << "## The end game: a reassemble and the second climb\n\n";
    if (at >= reassemble->rows.size()) {
      md << "The run did not reassemble.\n\n";
    } else {
      const auto first = reassemble->Generations(), second = reassemble->Generations(at);
      const auto& r0 = reassemble->rows[at];
      md << "One run (" << reassemble->summary.value("player", std::string()) << ", "
         << reassemble->summary.value("profile", std::string()) << ", seed " << reassemble->summary.value("seed", 0)
         << ") plays the fifth board for half an hour of play, reassembles (by taps: the menu's handle, its "
            "Reassemble entry, the popup's OK) on "
         << Clock(r0.Num("world_s"), 8 * 3600) << " after " << Minutes(r0.Num("active_s"))
         << " of play, and climbs again with the reassemble bonus, +"
         << reassemble->summary.value("reassemble_bonus", 0) << " % on every payout. It "
         << (reassemble->summary.value("reached_goal", false) ? "reached" : "did **not** reach")
         << " generation 5 again.\n\n| Generation | First climb: reached after (world, play) | Second climb: "
            "reached after the reassemble (world, play) |\n|---|---|---|\n";
      for (int g = 1; g <= 5; ++g) {
        auto span = [](const BalanceRun::Arrival& a, double w0, double p0) {
          return a.world < 0 ? std::string("—")
                             : Fixed((a.world - w0) / 86400.0, 2) + " days, " + Minutes(a.active - p0);
        };
        md << "| " << g << " | " << span(first[g], 0, 0) << " | "
           << span(second[g], r0.Num("world_s"), r0.Num("active_s")) << " |\n";
      }
      md << "\n";
    }
  }
  if (hour) {
    md << "## An hour played through the driver\n\nAn hour of play from a fresh game with boosters and ads, "
          "played by hand through the driver (`scripts/driver_hour`), beside the autoplayer's first hour "
          "(ads_when_offered, four sessions a day, seed 1): gold held and purchases.\n\n"
          "![The first hour](balance/hour.png)\n\n";
  }

  md << "## Where the player waits longest (seed 1)\n\nThe longest stretches of play without a purchase (a "
        "level-up, a module bought or changed, a battery upgrade or a development started), with what the "
        "player was saving for when it ended.\n\n![Minutes of play since the last purchase](balance/waits.png)\n\n";
  for (const auto& run : firsts) {
    md << "**" << run.name << "**\n\n| Minutes of play | Ended | Generation | Saving for |\n|---|---|---|---|\n";
    const auto waits = run.Waits();
    for (std::size_t i = 0; i < waits.size() && i < 3; ++i)
      md << "| " << Fixed(waits[i].seconds / 60.0, 1) << " | " << Clock(waits[i].world, 8 * 3600) << " ("
         << Minutes(waits[i].active) << " of play) | " << waits[i].generation << " | "
         << (waits[i].saving_for.empty() ? "—" : waits[i].saving_for) << " |\n";
    md << "\n";
  }

  md << "## Along the way (seed 1)\n\n";
  TableHead(md, "", firsts);
  auto line = [&](const char* title, auto value) {
    md << "| " << title << " | ";
    for (const auto& run : firsts) md << (run.Last() ? value(run, *run.Last()) : std::string("—")) << " | ";
    md << "\n";
  };
  line("Breakdowns / repairs chosen", [](const BalanceRun&, const BalanceRun::Row& r) {
    return Fixed(r.Num("breakdowns")) + " / " + Fixed(r.Num("repairs"));
  });
  line("Play with an empty battery", [](const BalanceRun&, const BalanceRun::Row& r) {
    return Fixed(r.Num("active_s") > 0 ? 100.0 * r.Num("discharged_s") / r.Num("active_s") : 0, 1) + " %";
  });
  line("Player level at the end", [](const BalanceRun&, const BalanceRun::Row& r) { return Fixed(r.Num("level")); });
  line("Modules bought / their levels (\"+n\" summed)", [](const BalanceRun&, const BalanceRun::Row& r) {
    return Fixed(r.Num("modules_bought")) + " / " + Fixed(r.Num("line_levels"));
  });
  md << "\n" << notes;
  return md.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: balance_report RUNS_DIR [DOCS_DIR]\n");
    return 2;
  }
  const fs::path runs_dir = argv[1];
  const fs::path docs = argc > 2 ? fs::path(argv[2]) : fs::path(ZORVIK_SOURCE_DIR) / "docs";
  std::vector<BalanceRun> runs;
  std::unique_ptr<BalanceRun> reassemble, hour;
  try {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(runs_dir))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& json : files) {
      const std::string name = json.stem().string();
      BalanceRun run = BalanceRun::Read(name, runs_dir / (name + ".csv"), json);
      if (name == "reassemble")
        reassemble = std::make_unique<BalanceRun>(std::move(run));
      else
        runs.push_back(std::move(run));
    }
    if (fs::exists(runs_dir / "driver_hour.csv"))
      hour = std::make_unique<BalanceRun>(BalanceRun::Read("driver", runs_dir / "driver_hour.csv", "")); 
  } catch (const std::exception& e) {
    std::fprintf(stderr, "balance_report: %s\n", e.what());
    return 1;
  }
  if (runs.empty()) {
    std::fprintf(stderr, "balance_report: no runs in %s\n", runs_dir.c_str());
    return 1;
  }
  std::sort(runs.begin(), runs.end(), [](const BalanceRun& a, const BalanceRun& b) {
    auto key = [](const BalanceRun& r) {
      const auto players = PlayerProfile::Players();
      const std::string player = r.summary.value("player", std::string("no_ads"));
      const auto at = std::find(players.begin(), players.end(), player) - players.begin();
      return std::make_tuple(at, r.summary.value("profile", std::string()), r.summary.value("seed", 0));
    };
    return key(a) < key(b);
  });
  std::vector<Group> groups;
  for (const auto& run : runs) {
    const std::string profile = run.summary.value("profile", std::string()),
                      player = run.summary.value("player", std::string("no_ads"));
    if (groups.empty() || groups.back().profile != profile || groups.back().player != player)
      groups.push_back({profile, player, {}});
    groups.back().runs.push_back(&run);
  }
  const BalanceRun* hour_autoplayer = nullptr;
  for (const Group& g : groups)
    if (g.player == "ads_when_offered" && g.profile == "four_sessions") hour_autoplayer = g.runs.front();
  std::vector<BalanceRun> firsts;
  for (const Group& g : groups) {
    firsts.push_back(*g.runs.front());
    firsts.back().name = g.player + "/" + g.profile;
  }
  const fs::path figures = docs / "balance";
  fs::create_directories(figures);
  if (!Plot(firsts, figures, runs_dir, hour.get(), hour_autoplayer)) {
    std::fprintf(stderr, "balance_report: gnuplot failed\n");
    return 1;
  }
  std::string notes;
  if (std::ifstream in(docs / "balance-notes.md"); in) notes.assign(std::istreambuf_iterator<char>(in), {});
  std::ofstream(docs / "balance.md") << Report(runs, groups, reassemble.get(), hour.get(), notes);
  std::cout << "wrote " << (docs / "balance.md").string() << " and " << figures.string() << "/*.png\n";
  return 0;
}
