/*
 * Checks four engine helpers on their own: seeded random numbers, simulated clocks, the log's ring
 * of recent lines and text formatting.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TextFormat.h"

using namespace engine;

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    auto x = a.Range(0, 10);
    EXPECT_EQ(x, b.Range(0, 10));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 10);
    // Two seeds may agree on single draws from ten values, so one difference in the whole run is
    // enough.
    differs |= c.Range(0, 10) != x;
    float f = a.Range(1.5f, 2.5f);
    // The result is dropped, but b must draw as often as a or the next comparison would be out of
    // step.
    b.Range(1.5f, 2.5f);
    EXPECT_GE(f, 1.5f);
    EXPECT_LE(f, 2.5f);
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(5, 5), 5);  // empty range gives its minimum
}

TEST(ClockTest, SimulatedClocksFollowGameTime) {
  Engine engine;
  auto base = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  engine.GetClocks().UseSimulated(base, 1000);
  engine.RunFor(2.0);
  // Ticks are milliseconds here: 1000 at the start plus 2 s gives 3000.
  EXPECT_EQ(engine.GetClocks().Ticks(), 3000);
  EXPECT_EQ(engine.GetClocks().DeviceNow(), base + std::chrono::seconds(2));
  engine.GetClocks().OffsetDevice(3600);
  EXPECT_EQ(engine.GetClocks().DeviceNow(), base + std::chrono::seconds(3602));
}

TEST(LogTest, RingKeepsRecentLinesAndMasksSecrets) {
  Log::SetEcho(false);
  Log::Clear();
  Log::AddSecret("hunter2");
  Log::Warning("password is hunter2!");
  EXPECT_TRUE(Log::Contains("password is ***!"));
  EXPECT_FALSE(Log::Contains("hunter2"));
  // Five more than fit, numbered from 0, so the newest is kCapacity + 4 and the oldest have been
  // pushed out.
  for (std::size_t i = 0; i < Log::kCapacity + 5; ++i) Log::Info("line " + std::to_string(i));
  auto recent = Log::Recent();
  ASSERT_EQ(recent.size(), Log::kCapacity);
  EXPECT_EQ(recent.back().text, "line " + std::to_string(Log::kCapacity + 4));
  EXPECT_EQ(recent.back().level, LogLevel::Info);
  Log::ClearSecrets();
  Log::SetEcho(true);
}

TEST(TextFormatTest, Cases) {
  EXPECT_EQ(FormatIndexed("{1}-{0}", {"a", "b"}), "b-a");
  // Doubled braces give literal ones, and a placeholder without an argument stays as written.
  EXPECT_EQ(FormatIndexed("{{0}} {0} {2}", {"x"}), "{0} x {2}");
  EXPECT_EQ(GroupThousands(0), "0");
  EXPECT_EQ(GroupThousands(999), "999");
  EXPECT_EQ(GroupThousands(1000), "1,000");
  EXPECT_EQ(GroupThousands(-1234567), "-1,234,567");
  EXPECT_EQ(ZeroPad(5, 2), "05");
  EXPECT_EQ(ZeroPad(123, 2), "123");
}
