#pragma once

// The real binary run by the benchmarks: started, its story played, its
// player made a returning one, shown on a private virtual display (Xvfb).
#include <X11/Xlib.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Starts `args` with `env` added; its output goes to `out` (or nowhere unless
// ZORVIK_BENCH_VERBOSE is set).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out = -1);
// The story played through into the data directory `saved` by `binary`; false when it failed.
bool PlayStory(const std::string& binary, const std::string& saved);
// Marks the player saved in `data` as one who has been here before.
void MarkReturningPlayer(const std::filesystem::path& data);
// Resident memory of a running process now, MiB; 0 when it is gone.
double ResidentMiB(pid_t pid);

// A private X server, gone with this object.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& screen = "720x1280x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Ready() const { return connection_ != nullptr; }
  const std::string& Name() const { return name_; }  // ":N", for DISPLAY
  pid_t Server() const { return server_; }
  Display* Connection() const { return connection_; }
  // The top-level window titled `title`, waiting up to `seconds` for it; 0 if none.
  Window WaitForWindow(const char* title, double seconds) const;

 private:
  pid_t server_ = -1;
  std::string name_;
  Display* connection_ = nullptr;
};

}  // namespace bench
