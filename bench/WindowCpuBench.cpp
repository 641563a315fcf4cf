// The real window's CPU on a private virtual display (Xvfb): a returning
// player's game in play, measured for ZORVIK_BENCH_WINDOW_SECONDS (30) of the
// machine's clock with the window shown and again with it hidden (unmapped,
// as a minimised window is; Xvfb has no window manager to iconify it), and
// the same span of game time played headless. CPU is the game process's own
// (all its threads, the GL rasteriser's included), in percent of one core;
// the X server's share is counted apart.
#include <X11/Xlib.h>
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

#include "data/Game_Local_Save_Data.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out = -1) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    if (out >= 0) ::dup2(out, 1);
    if (!std::getenv("ZORVIK_BENCH_VERBOSE")) {
      if (out < 0) ::freopen("/dev/null", "w", stdout);
      ::freopen("/dev/null", "w", stderr);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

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

Window FindWindow(Display* d, const char* title) {
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (std::string(name) == title) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// Percent of one core the process used over `seconds` of the machine's clock.
double CpuPercent(pid_t pid, double seconds) {
  const double before = CpuSeconds(pid);
  const auto began = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return (CpuSeconds(pid) - before) / wall * 100;
}

void MarkReturningPlayer(const fs::path& data) {
  engine::Log::SetEcho(false);
  auto& prefs = engine::PrefStore::Instance();
  prefs.Open(data / "preferences");
  Game_Local_Save_Data local;
  local.LoadData();
  local.first_connect_ = false;
  local.SaveData();
  prefs.Close();
  engine::Log::SetEcho(true);
}

void BM_WindowCpuShownHiddenHeadless(benchmark::State& state) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  const char* span = std::getenv("ZORVIK_BENCH_WINDOW_SECONDS");
  const double seconds = span && *span ? std::atof(span) : 30;
  const char* other = std::getenv("ZORVIK_BENCH_BINARY");
  const std::string binary = other && *other ? other : ZORVIK_BINARY;
  std::string pattern = (fs::temp_directory_path() / "zorvik-bench-window-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  const std::string data = (dir / "data").string();
  const std::string play =
      "printf '%s\\n' '{\"cmd\":\"advance\",\"seconds\":3.4}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"advance\",\"seconds\":20}' '{\"cmd\":\"quit\"}' | " +
      binary + " --headless --driver --lang en --data-dir " + data + " >/dev/null 2>&1";
  if (std::system(play.c_str()) != 0) {
    state.SkipWithError("the story could not be played");
    return;
  }
  MarkReturningPlayer(data);
  // No clock server to wait for (port 9 refuses), no user timers of this session.
  std::ofstream(dir / "settings.json") << nlohmann::json{{"time_server_url", "http://127.0.0.1:9/"},
                                                         {"notification_timers", "file"}};
  const std::vector<std::string> game = {binary, "--seed", "7", "--lang", "en", "--data-dir", data,
                                         "--config", (dir / "settings.json").string()};

  for (auto _ : state) {
    int pipe[2];
    if (::pipe(pipe) != 0) break;
    const pid_t server = Spawn({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-nolisten", "tcp", "-screen", "0",
                                "720x1280x24"},
                               {});
    ::close(pipe[1]);
    char number[16] = {};
    const ssize_t got = ::read(pipe[0], number, sizeof number - 1);
    ::close(pipe[0]);
    if (got <= 0) {
      state.SkipWithError("Xvfb did not start");
      ::kill(server, SIGTERM), ::waitpid(server, nullptr, 0);
      break;
    }
    const std::string display = ":" + std::to_string(std::strtol(number, nullptr, 10));
    Display* d = XOpenDisplay(display.c_str());
    const pid_t window = Spawn(game, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                                      "XDG_DATA_HOME=" + (dir / "share").string()});
    Window shown = 0;
    for (int i = 0; d && i < 600 && !(shown = FindWindow(d, "Zorvik")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    if (d) XCloseDisplay(d);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);

    // The same span of game time headless (as fast as it goes): CPU per game second.
    std::vector<std::string> headless = game;
    headless.insert(headless.begin() + 1, {"--headless", "--seconds", std::to_string(seconds)});
    const pid_t run = Spawn(headless, {});
    int status = 0;
    rusage usage{};
    ::wait4(run, &status, 0, &usage);
    const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                       usage.ru_stime.tv_usec / 1e6;
    state.counters["headless_cpu_pct"] = cpu / seconds * 100;
    state.counters["hidden_over_headless"] = state.counters["hidden_cpu_pct"] / (cpu / seconds * 100);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WindowCpuShownHiddenHeadless)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
