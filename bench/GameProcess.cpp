/*
 * Runs the game binary and a private X server as child processes and prepares save data for the
 * benchmarks. VirtualDisplay starts Xvfb through Spawn, learns its display number over a pipe and
 * keeps an Xlib connection for finding windows; its destructor ends both. Whoever calls Spawn
 * directly owns the child and has to wait for it. A returning player's data takes two steps on the
 * same directory: PlayStory writes the save, then MarkReturningPlayer edits it.
 */
#include "GameProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "data/Game_Local_Save_Data.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace bench {

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // putenv keeps the pointer rather than a copy; the strings stay alive in the child until exec
    // replaces its memory.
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

bool PlayStory(const std::string& binary, const std::string& saved) {
  // Through the story into play; the game saves as it quits.
  const std::string play =
      "printf '%s\\n' '{\"cmd\":\"advance\",\"seconds\":3.4}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"tap\",\"path\":\"Canvas/Intro/Prolog/Next\"}'"
      " '{\"cmd\":\"advance\",\"seconds\":20}' '{\"cmd\":\"quit\"}' | " +
      binary + " --headless --driver --lang en --data-dir " + saved + " >/dev/null 2>&1";
  // A shell pipeline reports its last command's status, so this is the game's result, not
  // printf's.
  return std::system(play.c_str()) == 0;
}

void MarkReturningPlayer(const std::filesystem::path& data) {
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

double ResidentMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // The kernel gives the value in kB: "VmRSS: 204800 kB" yields 200.
  while (std::getline(in, line))
    if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

VirtualDisplay::VirtualDisplay(const std::string& screen) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
  int pipe[2];
  if (::pipe(pipe) != 0) return;
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipe[1]), "-nolisten", "tcp", "-screen", "0", screen}, {});
  ::close(pipe[1]);
  char number[16] = {};
  // Blocks until Xvfb has chosen a display and written its number. As the parent's write end is
  // closed, an Xvfb that dies first ends the read with 0 bytes instead of hanging it. A "7" and
  // newline become ":7".
  const ssize_t got = ::read(pipe[0], number, sizeof number - 1);
  ::close(pipe[0]);
  if (got <= 0) return;
  name_ = ":" + std::to_string(std::strtol(number, nullptr, 10));
  connection_ = XOpenDisplay(name_.c_str());
}

VirtualDisplay::~VirtualDisplay() {
  // The connection goes before the server, since Xlib's default handler exits the process on a
  // broken one.
  if (connection_) XCloseDisplay(connection_);
  if (server_ > 0) ::kill(server_, SIGTERM), ::waitpid(server_, nullptr, 0);
}

Window VirtualDisplay::WaitForWindow(const char* title, double seconds) const {
  if (!connection_) return 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  do {
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    // Without a window manager to reparent them, top-level windows are direct children of the
    // root.
    if (XQueryTree(connection_, DefaultRootWindow(connection_), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(connection_, children[i], &name) && name) {
          if (std::string(name) == title) found = children[i];
          XFree(name);
        }
      }
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < until);
  return 0;
}

}  // namespace bench
