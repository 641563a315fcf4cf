// The real binary's cold start for a returning player: from exec to its
// first game frame, run and the game quit (one headless frame; nothing is
// drawn, so only what the first frame needs is loaded), median of 20 runs.
// The player's save comes from playing the story through the driver once.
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

void BM_StartReturningPlayerToFirstFrame(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "zorvik-bench-start-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  const std::string binary = ZORVIK_BINARY;
  const std::string saved = (dir / "saved").string();
  // Through the story into play; the game saves as it quits.
  const std::string play =
      "printf '%s\\n' '{\"cmd\":\"advance\",\"seconds\":3.4}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"advance\",\"seconds\":20}' '{\"cmd\":\"quit\"}' | " +
      binary + " --headless --driver --lang en --data-dir " + saved + " >/dev/null 2>&1";
  if (std::system(play.c_str()) != 0) {
    state.SkipWithError("the story could not be played");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const fs::path copy = dir / "copy";
    fs::remove_all(copy);
    fs::copy(saved, copy, fs::copy_options::recursive);
    const auto began = std::chrono::steady_clock::now();
    const int status = Run({binary, "--headless", "--seconds", "0.034", "--lang", "en", "--data-dir", copy.string()});
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    if (status != 0) state.SkipWithError("the game failed");
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
  fs::remove_all(dir);
}
BENCHMARK(BM_StartReturningPlayerToFirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
