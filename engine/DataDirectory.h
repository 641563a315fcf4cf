#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps its files, after the XDG base directory rules:
// $XDG_CONFIG_HOME (default ~/.config), $XDG_DATA_HOME (default
// ~/.local/share) and $XDG_STATE_HOME (default ~/.local/state); a relative
// value in any of them is ignored, as the rules ask.
class DataDirectory {
 public:
  // $HOME, else the passwd entry's directory, else the temporary directory
  // with a warning line saying so.
  static std::filesystem::path Home(const char* home, const char* passwdDir);
  static std::filesystem::path ConfigHome();
  static std::filesystem::path DataHome();
  static std::filesystem::path StateHome();
  // <config home>/zorvik/settings.json
  static std::filesystem::path DefaultConfigFile();
  // <data home>/zorvik
  static std::filesystem::path DefaultDataDir();
  // <state home>/zorvik, where the logs go
  static std::filesystem::path DefaultLogDir();
  // Creates the directory and its parents (new ones private to the user);
  // false and an error line when it cannot.
  static bool Ensure(const std::filesystem::path& dir);
};

}  // namespace engine
