#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

using DeviceTime = std::chrono::system_clock::time_point;

// The three clocks the game may read. Game time is advanced by the loop; the
// device clock and the tick count come from sources that a run can replace
// (simulated runs derive them from game time, so they replay exactly).
class Clocks {
 public:
  Clocks();

  double GameTime() const { return gameTime_; }
  DeviceTime DeviceNow() const;
  int64_t Ticks() const;

  void SetDeviceSource(std::function<DeviceTime()> source) { deviceSource_ = std::move(source); }
  void SetTickSource(std::function<int64_t()> source) { tickSource_ = std::move(source); }
  // Both sources follow game time from the given base: what headless runs use.
  void UseSimulated(DeviceTime base, int64_t tickBase = 0);
  // Both sources follow the machine's clocks: what a windowed run uses.
  void UseSystem();
  // Moves the device clock (a player changing the phone's date). Refused
  // (false, nothing changes) when the clock would leave what it can hold:
  // kDeviceRangeSeconds either side of 1970, about the years 1678 to 2261.
  bool OffsetDevice(double seconds);
  static constexpr double kDeviceRangeSeconds = 9.2e9;

  void AdvanceGameTime(double seconds) { gameTime_ += seconds; }

 private:
  double gameTime_ = 0;
  double deviceOffset_ = 0;
  std::function<DeviceTime()> deviceSource_;
  std::function<int64_t()> tickSource_;
};

}  // namespace engine
