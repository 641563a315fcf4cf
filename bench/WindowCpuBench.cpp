// The real window's CPU on a private virtual display (Xvfb): a returning
// player's game in play, measured for ZORVIK_BENCH_WINDOW_SECONDS (30) of the
// machine's clock with the window shown and again with it hidden (unmapped,
// as a minimised window is; Xvfb has no window manager to iconify it), and
// the same span of game time played headless. CPU is the game process's own
// (all its threads, the GL rasteriser's included), in percent of one core;
// the X server's share is counted apart.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;
using bench::PlayStory;
using bench::Spawn;
using bench::VirtualDisplay;

// User and system CPU seconds of a running process, all its threads.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Percent of one core the process used over `seconds` of the machine's clock.
double CpuPercent(pid_t pid, double seconds) {
  const double before = CpuSeconds(pid);
  const auto began = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return (CpuSeconds(pid) - before) / wall * 100;
}

void BM_WindowCpuShownHiddenHeadless(benchmark::State& state) {
  const char* span = std::getenv("ZORVIK_BENCH_WINDOW_SECONDS");
  const double seconds = span && *span ? std::atof(span) : 30;
  const char* other = std::getenv("ZORVIK_BENCH_BINARY");
  const std::string binary = other && *other ? other : ZORVIK_BINARY;
  std::string pattern = (fs::temp_directory_path() / "zorvik-bench-window-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  const std::string data = (dir / "data").string();
  if (!PlayStory(binary, data)) {
    state.SkipWithError("the story could not be played");
    return;
  }
  bench::MarkReturningPlayer(data);
  // No clock server to wait for (port 9 refuses), no user timers of this session.
  std::ofstream(dir / "settings.json") << nlohmann::json{{"time_server_url", "http://127.0.0.1:9/"},
                                                         {"notification_timers", "file"}};
  const std::vector<std::string> game = {
      binary, "--seed", "7", "--lang", "en", "--data-dir", data, "--config", (dir / "settings.json").string()};

  for (auto _ : state) {
    {
      VirtualDisplay screen;
      if (!screen.Ready()) {
        state.SkipWithError("no virtual display (is Xvfb installed?)");
        break;
      }
      const pid_t server = screen.Server();
      Display* d = screen.Connection();
      const pid_t window = Spawn(
          game, {"DISPLAY=" + screen.Name(), "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + (dir / "share").string()});
      const Window shown = screen.WaitForWindow("Zorvik", 60);
      if (!shown) {
        state.SkipWithError("no window");
      } else {
        // Title, login and loading take a few seconds of the machine's clock.
        std::this_thread::sleep_for(std::chrono::seconds(10));
        double x = CpuSeconds(server);
        state.counters["shown_cpu_pct"] = CpuPercent(window, seconds);
        state.counters["shown_xvfb_pct"] = (CpuSeconds(server) - x) / seconds * 100;
        XUnmapWindow(d, shown);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        x = CpuSeconds(server);
        state.counters["hidden_cpu_pct"] = CpuPercent(window, seconds);
        state.counters["hidden_xvfb_pct"] = (CpuSeconds(server) - x) / seconds * 100;
        XMapWindow(d, shown);
        XSync(d, False);
      }
      ::kill(window, SIGTERM);
      ::waitpid(window, nullptr, 0);
    }

    // The same span of game time headless (as fast as it goes): CPU per game second.
    std::vector<std::string> headless = game;
    headless.insert(headless.begin() + 1, {"--headless", "--seconds", std::to_string(seconds)});
    const pid_t run = Spawn(headless, {});
    int status = 0;
    rusage usage{};
    ::wait4(run, &status, 0, &usage);
    const double cpu =
        usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    state.counters["headless_cpu_pct"] = cpu / seconds * 100;
    state.counters["hidden_over_headless"] = state.counters["hidden_cpu_pct"] / (cpu / seconds * 100);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowCpuShownHiddenHeadless)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
