#pragma once

#include <filesystem>

namespace engine {

// The game's log on disk, <dir>/zorvik.log. Each start moves the logs of the
// runs before one step older (zorvik.log to zorvik.1.log and so on) and drops
// those past `keep`, so a few earlier runs stay readable and the directory
// never grows.
class LogFile {
 public:
  static constexpr int kKeep = 5;

  // Rotates, opens the new file and hands it to Log; false and a warning
  // when the directory or the file cannot be made (the game runs on).
  static bool Open(const std::filesystem::path& dir, int keep = kKeep);
  static void Close();
  // The open file's path, empty when none.
  static std::filesystem::path Path();

  static void Rotate(const std::filesystem::path& dir, int keep);
  // zorvik.log for 0, zorvik.N.log for the Nth older one.
  static std::filesystem::path Name(int age);
};

}  // namespace engine
