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

#include <cmath>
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

bool Plot(const std::vector<BalanceRun>& runs, const fs::path& figures, const fs::path& scratch) {
  std::ostringstream gp;
  gp << "set terminal pngcairo size 900,480 font 'DejaVu Sans,11'\n"
        "set grid\nset key top left noenhanced\n";
  auto each = [&](const char* x, const char* y, const char* style) {
    std::ostringstream plot;
    plot << "plot ";
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const fs::path data = scratch / (runs[i].name + ".dat");
      WriteData(runs[i], data);
      plot << (i ? ", " : "") << "'" << data.string() << "' using " << x << ":" << y << " with " << style
           << " lw 2 title '" << runs[i].name << "'";
    }
    plot << "\n";
    return plot.str();
  };
  gp << "set output '" << (figures / "gold_per_minute.png").string() << "'\n"
     << "set title 'Gold earned per minute of play'\nset xlabel 'minutes of play'\nset ylabel 'gold per minute'\n"
        "set logscale y\nset format y '10^{%L}'\n"
     << each("2", "5", "lines");
  gp << "set output '" << (figures / "gold.png").string() << "'\n"
     << "set title 'Gold held'\nset xlabel 'days'\nset ylabel 'gold'\n"
     << each("1", "4", "lines");
  gp << "unset logscale y\nset format y '%g'\n"
     << "set output '" << (figures / "generations.png").string() << "'\n"
     << "set title 'Board generation'\nset xlabel 'days'\nset ylabel 'generation'\nset yrange [0.5:5.5]\n"
        "set ytics 1\n"
     << each("1", "3", "steps");
  gp << "set output '" << (figures / "waits.png").string() << "'\n"
     << "set title 'Minutes of play since the last purchase'\nset xlabel 'minutes of play'\n"
        "set ylabel 'minutes'\nset autoscale y\nset ytics auto\n"
        "set arrow from graph 0, first 30 to graph 1, first 30 nohead dt 2 lw 2 lc rgb '#c03030'\n"
     << each("2", "6", "lines");
  const fs::path script = scratch / "balance.gp";
  std::ofstream(script) << gp.str();
  const std::string command = "gnuplot '" + script.string() + "'";
  return std::system(command.c_str()) == 0;
}

std::string Report(const std::vector<BalanceRun>& runs, const std::string& notes) {
  std::ostringstream md;
  md << "# Balance\n\n"
        "Measured by the autoplayer (`app/tools/autoplay`), which plays the real game headless from a fresh data\n"
        "directory with taps only, and written by `scripts/balance` (which runs every profile and then\n"
        "`balance_report`). Do not edit this file by hand: change the tables (`app/tools/make_data_tables.cpp`)\n"
        "or the notes (`docs/balance-notes.md`) and run `scripts/balance` again.\n\n";

  md << "## Runs\n\n| Profile | Seed | Switch caught | Taps a second | Generation reached | World time | Play | "
        "Purchases | Wall time |\n|---|---|---|---|---|---|---|---|---|\n";
  for (const auto& run : runs) {
    const auto& s = run.summary;
    md << "| " << run.name << " | " << s.value("seed", 0) << " | " << Fixed(s.value("catch_switch", 0.0) * 100)
       << " % | " << Fixed(s.value("taps_per_second", 0.0)) << " | " << s.value("generation", 0) << " | "
       << Days(s.value("world_seconds", -1.0)) << " | " << Minutes(s.value("active_seconds", -1.0)) << " | "
       << s.value("purchases", 0) << " | " << Fixed(s.value("wall_seconds", 0.0), 1) << " s |\n";
  }

  const BalanceRun* sessions = nullptr;
  for (const auto& run : runs)
    if (run.name == "four_sessions") sessions = &run;

  md << "\n## Targets and measured values\n\n| Target | Profile | Measured | |\n|---|---|---|---|\n";
  for (const auto& run : runs) {
    const double first = run.Developments()[2].active;
    md << "| First development within 20–40 min of play | " << run.name << " | " << Minutes(first) << " | "
       << Mark(first >= 20 * 60 && first <= 40 * 60) << " |\n";
  }
  if (sessions) {
    const double g5 = sessions->Generations()[5].world;
    md << "| Generation 5 within 2–5 days | four_sessions | " << Days(g5) << " | "
       << Mark(g5 >= 2 * 86400 && g5 <= 5 * 86400) << " |\n";
  }
  for (const auto& run : runs) {
    const auto waits = run.Waits();
    const double longest = waits.empty() ? 0 : waits.front().seconds;
    md << "| No stretch of more than 30 min of play without a purchase | " << run.name << " | " << Minutes(longest)
       << " | " << Mark(longest <= 30 * 60) << " |\n";
  }
  for (const auto& run : runs) {
    const double gold = run.Max("gold"), price = run.Max("next_price");
    const bool readable = std::max(gold, price) < 1e12;
    md << "| Amounts readable with ConvertGold (below 10^12: at most \"999,999,999k\") | " << run.name
       << " | most gold held " << Gold(gold) << ", dearest purchase " << Gold(price) << " | " << Mark(readable)
       << " |\n";
  }
  for (const auto& run : runs) {
    const bool reached = run.summary.value("reached_goal", false);
    md << "| Generation 5 reached from a fresh game | " << run.name << " | "
       << (reached ? "generation 5" : "generation " + std::to_string(run.summary.value("generation", 0))) << " | "
       << Mark(reached) << " |\n";
  }
  for (const auto& run : runs) {
    const double wall = run.summary.value("wall_seconds", 0.0);
    md << "| The whole run in under a minute of wall time (Release) | " << run.name << " | " << Fixed(wall, 1)
       << " s | " << Mark(wall < 60) << " |\n";
  }

  md << "\n## Time to each generation\n\nWorld time from the first start (the first session begins on day 1 at "
        "08:00), and minutes of play.\n\n| Generation | ";
  for (const auto& run : runs) md << run.name << " (world) | " << run.name << " (play) | ";
  md << "\n|---|";
  for (std::size_t i = 0; i < runs.size(); ++i) md << "---|---|";
  md << "\n";
  for (int g = 1; g <= 5; ++g) {
    md << "| " << g << " | ";
    for (const auto& run : runs) {
      const auto at = run.Generations()[g];
      md << Clock(at.world, 8 * 3600) << " (" << Days(at.world) << ") | " << Minutes(at.active) << " | ";
    }
    md << "\n";
  }
  md << "\nDevelopments started (each takes 1, 2, 4 and 8 hours of real time):\n\n";
  TableHead(md, "Into", runs);
  for (int g = 2; g <= 5; ++g) {
    md << "| " << g << " | ";
    for (const auto& run : runs) {
      const auto at = run.Developments()[g];
      md << Clock(at.world, 8 * 3600) << ", after " << Minutes(at.active) << " of play | ";
    }
    md << "\n";
  }

  md << "\n![Board generation over the days](balance/generations.png)\n\n"
        "## Gold per minute\n\nGold earned by play in each minute (offline rewards not included).\n\n"
        "![Gold per minute of play](balance/gold_per_minute.png)\n\n![Gold held](balance/gold.png)\n\n";
  TableHead(md, "Generation", runs, ": gold per minute as the board arrives");
  for (int g = 1; g <= 5; ++g) {
    md << "| " << g << " | ";
    for (const auto& run : runs) {
      double gpm = -1;
      for (const auto& r : run.rows)
        if (static_cast<int>(r.Num("generation")) == g && r.Text("event").empty() && r.Num("gold_per_min") > 0) {
          gpm = r.Num("gold_per_min");
          break;
        }
      md << (gpm < 0 ? std::string("—") : Gold(gpm)) << " | ";
    }
    md << "\n";
  }

  md << "\n## Where the player waits longest\n\nThe longest stretches of play without a purchase (a level-up, a "
        "module bought or changed, a battery upgrade or a development started), with what the player was saving "
        "for when it ended.\n\n![Minutes of play since the last purchase](balance/waits.png)\n\n";
  for (const auto& run : runs) {
    md << "**" << run.name << "**\n\n| Minutes of play | Ended | Generation | Saving for |\n|---|---|---|---|\n";
    const auto waits = run.Waits();
    for (std::size_t i = 0; i < waits.size() && i < 5; ++i)
      md << "| " << Fixed(waits[i].seconds / 60.0, 1) << " | " << Clock(waits[i].world, 8 * 3600) << " ("
         << Minutes(waits[i].active) << " of play) | " << waits[i].generation << " | "
         << (waits[i].saving_for.empty() ? "—" : waits[i].saving_for) << " |\n";
    md << "\n";
  }
  md << "Waiting for a development (from its start to the new board, real time):\n\n";
  TableHead(md, "Into", runs);
  for (int g = 2; g <= 5; ++g) {
    md << "| " << g << " | ";
    for (const auto& run : runs) {
      const double from = run.Developments()[g].world, to = run.Generations()[g].world;
      md << (from < 0 || to < 0 ? std::string("—") : Fixed((to - from) / 3600.0, 1) + " h") << " | ";
    }
    md << "\n";
  }

  md << "\n## Along the way\n\n";
  TableHead(md, "", runs);
  auto line = [&](const char* title, auto value) {
    md << "| " << title << " | ";
    for (const auto& run : runs) md << (run.Last() ? value(run, *run.Last()) : std::string("—")) << " | ";
    md << "\n";
  };
  line("Breakdowns / repairs started", [](const BalanceRun&, const BalanceRun::Row& r) {
    return Fixed(r.Num("breakdowns")) + " / " + Fixed(r.Num("repairs"));
  });
  line("Play with an empty battery", [](const BalanceRun&, const BalanceRun::Row& r) {
    return Fixed(r.Num("active_s") > 0 ? 100.0 * r.Num("discharged_s") / r.Num("active_s") : 0, 1) + " %";
  });
  line("Player level at the end", [](const BalanceRun&, const BalanceRun::Row& r) { return Fixed(r.Num("level")); });
  line("Battery at the end (key)", [](const BalanceRun&, const BalanceRun::Row& r) { return Fixed(r.Num("battery")); });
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
  try {
    for (const std::string& name : PlayerProfile::Names())
      runs.push_back(BalanceRun::Read(name, runs_dir / (name + ".csv"), runs_dir / (name + ".json")));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "balance_report: %s\n", e.what());
    return 1;
  }
  const fs::path figures = docs / "balance";
  fs::create_directories(figures);
  if (!Plot(runs, figures, runs_dir)) {
    std::fprintf(stderr, "balance_report: gnuplot failed\n");
    return 1;
  }
  std::string notes;
  if (std::ifstream in(docs / "balance-notes.md"); in) notes.assign(std::istreambuf_iterator<char>(in), {});
  std::ofstream(docs / "balance.md") << Report(runs, notes);
  std::cout << "wrote " << (docs / "balance.md").string() << " and " << figures.string() << "/*.png\n";
  return 0;
}
