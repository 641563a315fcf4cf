#include "engine/Clocks.h"

namespace engine {

Clocks::Clocks() { UseSimulated(std::chrono::system_clock::now()); }

DeviceTime Clocks::DeviceNow() const {
  auto offset =
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(deviceOffset_));
  return deviceSource_() + offset;
}

int64_t Clocks::Ticks() const { return tickSource_(); }

void Clocks::UseSimulated(DeviceTime base, int64_t tickBase) {
  deviceSource_ = [this, base] {
    return base +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(gameTime_));
  };
  tickSource_ = [this, tickBase] { return tickBase + static_cast<int64_t>(gameTime_ * 1000.0); };
}

void Clocks::UseSystem() {
  deviceSource_ = [] { return std::chrono::system_clock::now(); };
  auto start = std::chrono::steady_clock::now();
  tickSource_ = [start] {
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  };
}

}  // namespace engine
