// Resident memory of the real window on a private virtual display (Xvfb,
// llvmpipe: textures live in the process) at the game's own window size
// (540 × 960; the full-screen pictures are made for 720 × 1280): a new player
// on the story's first page and a returning player in play, read
// ZORVIK_BENCH_MEMORY_SECONDS (12) after the window opened; median of the
// iterations. ZORVIK_BENCH_BASELINE=path measures an older build too, its runs
// taking turns with this one's (this machine is shared and noisy).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// MiB resident `seconds` after the window of `game` opened; 0 when it did not.
double WindowResident(const std::vector<std::string>& game, const fs::path& share, double seconds) {
  bench::VirtualDisplay screen;
  if (!screen.Ready()) return 0;
  const pid_t window =
      bench::Spawn(game, {"DISPLAY=" + screen.Name(), "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + share.string()});
  double mib = 0;
  if (screen.WaitForWindow("Zorvik", 60)) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    mib = bench::ResidentMiB(window);
  }
  ::kill(window, SIGTERM);
  ::waitpid(window, nullptr, 0);
  return mib;
}

void BM_WindowMemoryStoryAndPlay(benchmark::State& state) {
  const char* span = std::getenv("ZORVIK_BENCH_MEMORY_SECONDS");
  const double seconds = span && *span ? std::atof(span) : 12;
  const char* other = std::getenv("ZORVIK_BENCH_BINARY");
  const char* base = std::getenv("ZORVIK_BENCH_BASELINE");
  std::vector<std::string> binaries = {other && *other ? other : ZORVIK_BINARY};
  if (base && *base) binaries.push_back(base);
  std::string pattern = (fs::temp_directory_path() / "zorvik-bench-memory-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  // No clock server to wait for (port 9 refuses), no user timers of this session.
  std::ofstream(dir / "settings.json") << nlohmann::json{{"time_server_url", "http://127.0.0.1:9/"},
                                                         {"notification_timers", "file"}};
  for (std::size_t b = 0; b < binaries.size(); ++b) {
    const fs::path saved = dir / ("returning" + std::to_string(b));
    if (!bench::PlayStory(binaries[b], saved.string())) {
      state.SkipWithError("the story could not be played");
      fs::remove_all(dir);
      return;
    }
    bench::MarkReturningPlayer(saved);
  }
  std::vector<double> story[2], play[2];
  for (auto _ : state) {
    for (std::size_t b = 0; b < binaries.size(); ++b) {
      for (bool returning : {false, true}) {
        const fs::path data = dir / "data";
        fs::remove_all(data);
        if (returning) fs::copy(dir / ("returning" + std::to_string(b)), data, fs::copy_options::recursive);
        const std::vector<std::string> game = {binaries[b],   "--seed",   "7",
                                               "--lang",      "en",       "--data-dir",
                                               data.string(), "--config", (dir / "settings.json").string()};
        const double mib = WindowResident(game, dir / "share", seconds);
        if (mib <= 0) state.SkipWithError("no window (is Xvfb installed?)");
        (returning ? play : story)[b].push_back(mib);
      }
    }
  }
  state.counters["story_rss_mib"] = Median(story[0]);
  state.counters["play_rss_mib"] = Median(play[0]);
  if (binaries.size() > 1) {
    state.counters["baseline_story_rss_mib"] = Median(story[1]);
    state.counters["baseline_play_rss_mib"] = Median(play[1]);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowMemoryStoryAndPlay)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
