/*
 * Opens web addresses by starting an external program directly, without a shell. Current() creates
 * the desktop opener when none is installed; its Open looks the program up on PATH, spawns it and
 * returns without waiting. A true result means the program started, not that a page appeared.
 */
#include "platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/Log.h"

extern char** environ;

namespace platform {
namespace {

std::unique_ptr<UrlOpener>& Installed() {
  static std::unique_ptr<UrlOpener> opener;
  return opener;
}

// The program's path when PATH has an executable of that name.
std::string FindOnPath(const std::string& program) {
  // A name containing a slash is taken as a path and never searched for.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : std::string();
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string_view rest(path);
  while (!rest.empty()) {
    // For "/usr/bin:/bin" the first pass takes "/usr/bin" and leaves "/bin"; the second finds no
    // colon, takes the remainder and ends the loop.
    const std::size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;
    const std::string candidate = (std::filesystem::path(dir) / program).string();
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

UrlOpener& UrlOpener::Current() {
  auto& opener = Installed();
  if (!opener) opener = std::make_unique<DesktopUrlOpener>();
  return *opener;
}

void UrlOpener::Install(std::unique_ptr<UrlOpener> opener) { Installed() = std::move(opener); }

bool DesktopUrlOpener::Open(const std::string& url) {
  const std::string program = FindOnPath(program_);
  if (program.empty()) {
    engine::Log::Info("no opener for web pages (" + program_ + " not found); not opened: " + url);
    return false;
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    engine::Log::Warning("could not start " + program_ + " for: " + url);
    return false;
  }
  // The opener hands the page on and ends; it is reaped on a later call
  // (nothing else of the game's children is touched).
  static std::vector<pid_t> running;
  // waitpid gives 0 while a child still runs; its pid once ended, or -1 on error, removes it from
  // the list.
  std::erase_if(running, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  running.push_back(child);
  return true;
}

}  // namespace platform
