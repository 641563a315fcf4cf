#include "engine/Clocks.h"

#include <time.h>

#include <cmath>

namespace engine {

Clocks::Clocks() { UseSimulated(std::chrono::system_clock::now()); }

namespace {
double SecondsOf(DeviceTime t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }
}  // namespace

DeviceTime Clocks::DeviceNow() const {
  auto offset =
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(deviceOffset_));
  const DeviceTime source = deviceSource_();
  // The offset was checked against the clock when it was set; a clock that
  // ran on for centuries since stops at the end instead of wrapping.
  DeviceTime::rep sum = 0;
  if (__builtin_add_overflow(source.time_since_epoch().count(), offset.count(), &sum))
    return offset.count() > 0 ? DeviceTime::max() : DeviceTime::min();
  return DeviceTime(DeviceTime::duration(sum));
}

bool Clocks::OffsetDevice(double seconds) {
  const double total = deviceOffset_ + seconds;
  // Written so that NaN fails too.
  if (!(std::fabs(total) <= kDeviceRangeSeconds)) return false;
  const double at = SecondsOf(deviceSource_()) + total;
  if (!(std::fabs(at) <= kDeviceRangeSeconds)) return false;
  deviceOffset_ = total;
  return true;
}

int64_t Clocks::Ticks() const { return tickSource_(); }

double Clocks::BootSeconds() const { return bootSource_() + bootOffset_; }

bool Clocks::PassTime(double seconds) {
  if (!(seconds >= 0) || !OffsetDevice(seconds)) return false;
  bootOffset_ += seconds;
  return true;
}

void Clocks::UseSimulated(DeviceTime base, int64_t tickBase) {
  deviceSource_ = [this, base] {
    return base +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(gameTime_));
  };
  tickSource_ = [this, tickBase] { return tickBase + static_cast<int64_t>(gameTime_ * 1000.0); };
  bootSource_ = [this] { return gameTime_; };
}

void Clocks::UseSystem() {
  deviceSource_ = [] { return std::chrono::system_clock::now(); };
  auto start = std::chrono::steady_clock::now();
  tickSource_ = [start] {
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
  bootSource_ = [] {
    timespec now{};
    // Without a boot clock (not Linux) the monotonic one is the best there is.
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0) ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  };
}

}  // namespace engine
