/*
 * Works out the per-user directories for settings, saves and logs. Each XDG lookup takes its
 * environment variable when that holds an absolute path, else a folder under the home directory,
 * and the Default paths add the game's own folder to the result. These lookups only compute paths;
 * a directory is created when Ensure is called.
 */
#include "engine/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {

std::filesystem::path UserHome() {
  const char* home = std::getenv("HOME");
  // The result is null for a user without an entry and points to static storage that a later call
  // may overwrite; Home copies the string into a path before that.
  const passwd* pw = ::getpwuid(::getuid());
  return DataDirectory::Home(home, pw ? pw->pw_dir : nullptr);
}

std::filesystem::path FromEnvironment(const char* variable, const std::filesystem::path& fallback) {
  const char* value = std::getenv(variable);
  // An empty variable counts as unset.
  if (value && *value && std::filesystem::path(value).is_absolute()) return value;
  return fallback;
}

}  // namespace

std::filesystem::path DataDirectory::Home(const char* home, const char* passwdDir) {
  if (home && *home) return home;
  if (passwdDir && *passwdDir) return passwdDir;
  // Said every time: saves in a temporary directory may be gone after a reboot.
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  Log::Warning("No home directory (HOME is unset and the user has no passwd entry): settings and saves go to " +
               temp.string() + "; set HOME, XDG_DATA_HOME or --data-dir to keep them elsewhere");
  return temp;
}

std::filesystem::path DataDirectory::ConfigHome() { return FromEnvironment("XDG_CONFIG_HOME", UserHome() / ".config"); }

std::filesystem::path DataDirectory::DataHome() {
  return FromEnvironment("XDG_DATA_HOME", UserHome() / ".local" / "share");
}

std::filesystem::path DataDirectory::StateHome() {
  return FromEnvironment("XDG_STATE_HOME", UserHome() / ".local" / "state");
}

std::filesystem::path DataDirectory::DefaultConfigFile() { return ConfigHome() / "zorvik" / "settings.json"; }

std::filesystem::path DataDirectory::DefaultDataDir() { return DataHome() / "zorvik"; }

std::filesystem::path DataDirectory::DefaultLogDir() { return StateHome() / "zorvik"; }

bool DataDirectory::Ensure(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  // Looking up a missing directory may leave an error in ec, which would pass for a failed mkdir
  // below.
  ec.clear();
  // Saves and the account live here: new directories are the user's alone.
  std::filesystem::path partial;
  // Walks down from the root: /home/u/.local tries /, /home, /home/u, then the whole path. EEXIST
  // is passed over, but a plain file gives it too, so the check after the loop decides.
  for (const auto& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      ec = std::error_code(errno, std::generic_category());
      break;
    }
  }
  if (ec || !std::filesystem::is_directory(dir)) {
    Log::Error("Cannot create directory " + dir.string() + ": " + (ec ? ec.message() : "not a directory"));
    return false;
  }
  return true;
}

}  // namespace engine
