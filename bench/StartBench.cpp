// The real binary's cold start for a returning player: from exec to its
// first game frame, run and the game quit (one headless frame; nothing is
// drawn, so only what the first frame needs is loaded), median of 20 runs.
// The player's save comes from playing the story through the driver once.
// The time includes the game's quit and save: an upper bound of the start.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;

int Run(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!std::getenv("ZORVIK_BENCH_VERBOSE")) {
      ::freopen("/dev/null", "w", stdout);
      ::freopen("/dev/null", "w", stderr);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Median(std::vector<double> ms) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// ZORVIK_BENCH_BINARY=path measures another build instead; with
// ZORVIK_BENCH_BASELINE=path an older build is measured too, its runs taking
// turns with this one's (this machine is shared and noisy), with its own save.
void BM_StartReturningPlayerToFirstFrame(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "zorvik-bench-start-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  const char* other = std::getenv("ZORVIK_BENCH_BINARY");
  const char* base = std::getenv("ZORVIK_BENCH_BASELINE");
  std::vector<std::string> binaries = {other && *other ? other : ZORVIK_BINARY};
  if (base && *base) binaries.push_back(base);
  for (std::size_t b = 0; b < binaries.size(); ++b)
    if (!bench::PlayStory(binaries[b], (dir / ("saved" + std::to_string(b))).string())) {
      state.SkipWithError("the story could not be played");
      return;
    }
  std::vector<double> ms[2];
  for (auto _ : state) {
    for (std::size_t b = 0; b < binaries.size(); ++b) {
      const fs::path copy = dir / "copy";
      fs::remove_all(copy);
      fs::copy(dir / ("saved" + std::to_string(b)), copy, fs::copy_options::recursive);
      const auto began = std::chrono::steady_clock::now();
      const int status =
          Run({binaries[b], "--headless", "--seconds", "0.034", "--lang", "en", "--data-dir", copy.string()});
      ms[b].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
      if (status != 0) state.SkipWithError("the game failed");
    }
  }
  state.counters["median_ms"] = Median(ms[0]);
  if (binaries.size() > 1) {
    state.counters["baseline_median_ms"] = Median(ms[1]);
    state.counters["speedup"] = Median(ms[1]) / std::max(1e-9, Median(ms[0]));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_StartReturningPlayerToFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
