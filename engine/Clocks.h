#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

using DeviceTime = std::chrono::system_clock::time_point;

// The clocks the game may read. Game time is advanced by the loop; the
// device clock, the tick count and the boot clock come from sources that a
// run can replace (simulated runs derive them from game time, so they replay
// exactly).
class Clocks {
 public:
  Clocks();

  double GameTime() const { return gameTime_; }
  DeviceTime DeviceNow() const;
  int64_t Ticks() const;
  // Seconds of a monotonic clock that also counts the time the machine was
  // suspended (CLOCK_BOOTTIME): how much time really passed, whatever the
  // device clock was set to meanwhile.
  double BootSeconds() const;

  void SetDeviceSource(std::function<DeviceTime()> source) { deviceSource_ = std::move(source); }
  void SetTickSource(std::function<int64_t()> source) { tickSource_ = std::move(source); }
  void SetBootSource(std::function<double()> source) { bootSource_ = std::move(source); }
  // The sources follow game time from the given base: what headless runs use.
  void UseSimulated(DeviceTime base, int64_t tickBase = 0);
  // The sources follow the machine's clocks: what a windowed run uses.
  void UseSystem();
  // Moves the device clock (a player changing the phone's date). Refused
  // (false, nothing changes) when the clock would leave what it can hold:
  // kDeviceRangeSeconds either side of 1970, about the years 1678 to 2261.
  bool OffsetDevice(double seconds);
  static constexpr double kDeviceRangeSeconds = 9.2e9;
  // Real time passes without a frame (a suspended device): the device clock
  // and the boot clock move on together. Refused like OffsetDevice.
  bool PassTime(double seconds);

  void AdvanceGameTime(double seconds) { gameTime_ += seconds; }

 private:
  double gameTime_ = 0;
  double deviceOffset_ = 0;
  double bootOffset_ = 0;
  std::function<DeviceTime()> deviceSource_;
  std::function<int64_t()> tickSource_;
  std::function<double()> bootSource_;
};

}  // namespace engine
