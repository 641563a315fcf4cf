#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/Clocks.h"

namespace {

using engine::DeviceTime;
using std::chrono::seconds;

// A simulated device clock that starts at a known date.
struct SimulatedClock {
  SimulatedClock() { clocks.UseSimulated(base); }
  engine::Clocks clocks;
  DeviceTime base = DeviceTime(seconds(1'700'000'000));  // 2023-11-14
};

}  // namespace

// The device clock holds about 292 years on either side of 1970; an offset
// that leaves that is refused and changes nothing.
TEST(ClockRangeTest, OffsetsThatLeaveTheDeviceClocksRangeAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double offset : {1e10, -1e10, 9.3e9, -1.1e10, 1e300, inf, -inf, std::nan("")}) {
    SCOPED_TRACE(offset);
    SimulatedClock c;
    EXPECT_FALSE(c.clocks.OffsetDevice(offset));
    EXPECT_EQ(c.clocks.DeviceNow(), c.base);
  }
  // Inside the range, as far as a player's phone goes and further.
  for (double offset : {0.0, 86400.0 * 365 * 100, -86400.0 * 365 * 200, -9.0e9, 0.25}) {
    SCOPED_TRACE(offset);
    SimulatedClock c;
    EXPECT_TRUE(c.clocks.OffsetDevice(offset));
    EXPECT_EQ(c.clocks.DeviceNow(),
              c.base + std::chrono::duration_cast<DeviceTime::duration>(std::chrono::duration<double>(offset)));
  }
}

TEST(ClockRangeTest, OffsetsAddUpAndTheSumIsChecked) {
  SimulatedClock c;
  EXPECT_TRUE(c.clocks.OffsetDevice(5e9));
  EXPECT_FALSE(c.clocks.OffsetDevice(5e9));  // together past 2262
  EXPECT_EQ(c.clocks.DeviceNow(), c.base + seconds(5'000'000'000));
  EXPECT_TRUE(c.clocks.OffsetDevice(-5e9));
  EXPECT_EQ(c.clocks.DeviceNow(), c.base);
}
