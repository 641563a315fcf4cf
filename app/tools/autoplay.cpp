// Plays the real game headless from a fresh data directory with a player
// profile and writes the run as CSV (one row a minute of play and one per
// event). The same seed gives the same CSV.
//
//   autoplay --profile always_on|four_sessions [--player no_ads|ads_when_offered|gems_spender]
//            [--seed N] [--csv FILE] [--dir DIR] [--goal GENERATION] [--minutes M]
//            [--save-before-development FILE] [--catch P] [--summary FILE]
//            [--reassemble-after M]
//
// --dir keeps the player's data there (default: a temporary directory that
// is removed); --minutes stops after M minutes of play; the save option
// writes the game as saved just before its first development and stops (as
// tests/e2e/data/autoplayed_to_first_development.json was made, with
// --profile always_on --seed 1);
// --summary writes the outcome and the wall time the run took as JSON;
// --reassemble-after M reassembles after M minutes of play on the last board
// and plays on until the goal is reached again.
// AUTOPLAY_DEBUG=1 reports every tap that missed what it was meant for (the
// first few with a screenshot and the scene tree in /tmp/autoplay-miss-N.*)
// and, at the end, the driver requests asked, by command.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/tools/AutoPlayer.h"
#include "engine/Log.h"

namespace {

int Usage(const char* error) {
  std::fprintf(stderr, "autoplay: %s\n", error);
  std::fprintf(stderr,
               "usage: autoplay --profile always_on|four_sessions [--player no_ads|ads_when_offered|gems_spender] "
               "[--seed N] [--csv FILE] [--dir DIR] [--goal G] [--minutes M] [--save-before-development FILE] "
               "[--catch P] [--summary FILE] [--reassemble-after M]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  AutoPlayer::Options options;
  std::string profile, player = "no_ads", csv, dir, summary;
  options.tables = fs::path(ZORVIK_SOURCE_DIR) / "resources" / "Data";
  double catch_switch = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(("missing value for " + arg).c_str());
    const std::string value = argv[++i];
    try {
      if (arg == "--profile")
        profile = value;
      else if (arg == "--player")
        player = value;
      else if (arg == "--reassemble-after")
        options.reassemble_after = std::stod(value) * 60;
      else if (arg == "--seed")
        options.seed = std::stoull(value);
      else if (arg == "--csv")
        csv = value;
      else if (arg == "--dir")
        dir = value;
      else if (arg == "--goal")
        options.goal_generation = std::stoi(value);
      else if (arg == "--minutes")
        options.max_active_seconds = std::stod(value) * 60;
      else if (arg == "--save-before-development")
        options.save_before_development = value;
      else if (arg == "--summary")
        summary = value;
      else if (arg == "--catch")
        catch_switch = std::stod(value);
      else
        return Usage(("unknown option " + arg).c_str());
    } catch (const std::exception&) {
      return Usage(("bad value for " + arg).c_str());
    }
  }
  auto chosen = PlayerProfile::Named(profile);
  if (!chosen) return Usage("--profile must be always_on or four_sessions");
  options.profile = *chosen;
  if (!options.profile.SetPlayer(player)) return Usage("--player must be no_ads, ads_when_offered or gems_spender");
  if (catch_switch >= 0) options.profile.catch_switch = catch_switch;

  // The world's clock is UTC, whatever the machine's zone.
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  engine::Log::SetEcho(false);

  bool temporary = dir.empty();
  if (temporary) {
    std::string pattern = (fs::temp_directory_path() / "zorvik-autoplay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return Usage("cannot make a temporary directory");
    dir = pattern;
  } else if (fs::exists(fs::path(dir) / "data")) {
    return Usage("--dir must be a fresh directory (it holds a game already)");
  }
  options.dir = dir;

  std::ofstream file;
  if (!csv.empty()) {
    file.open(csv, std::ios::trunc);
    if (!file) return Usage(("cannot write " + csv).c_str());
  }
  std::ostream& out = csv.empty() ? std::cout : file;

  const auto wall = std::chrono::steady_clock::now();
  AutoPlayer::Result result;
  int status = 0;
  try {
    AutoPlayer player(options, out);
    result = player.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "autoplay: %s\n", e.what());
    status = 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  std::fprintf(
      stderr, "autoplay: %s %s seed %llu: generation %d after %.2f days (%.0f min of play), %d purchases, %.1f s wall%s\n",
      options.profile.name.c_str(), options.profile.player.c_str(), static_cast<unsigned long long>(options.seed),
      result.generation,
      result.world / 86400.0, result.active / 60.0, result.purchases, seconds,
      result.reached_goal ? "" : (result.saved ? " (saved before the first development)" : " (goal not reached)"));
  if (!summary.empty())
    std::ofstream(summary) << nlohmann::json{{"profile", options.profile.name},
                                             {"player", options.profile.player},
                                             {"seed", options.seed},
                                             {"catch_switch", options.profile.catch_switch},
                                             {"taps_per_second", options.profile.taps_per_second},
                                             {"generation", result.generation},
                                             {"reached_goal", result.reached_goal},
                                             {"world_seconds", result.world},
                                             {"active_seconds", result.active},
                                             {"purchases", result.purchases},
                                             {"videos", result.videos},
                                             {"gems_spent", result.gems_spent},
                                             {"reassembled", result.reassembled},
                                             {"reassemble_bonus", result.reassemble_bonus},
                                             {"wall_seconds", seconds}}
                                  .dump(2)
                           << "\n";
  if (std::getenv("AUTOPLAY_DEBUG"))
    for (const auto& [cmd, count] : result.asked) std::fprintf(stderr, "  %s: %d\n", cmd.c_str(), count);
  if (temporary) fs::remove_all(dir);
  if (status == 0 && !result.reached_goal && !result.saved &&
      options.max_active_seconds == std::numeric_limits<double>::infinity())
    status = 3;
  return status;
}
