/*
 * Checks the static text and bit helpers of Nix against tables of inputs and exact results.
 * Amounts and durations become short display texts, whose formats can come from a lookup shared by
 * later calls, so a test that installs one has to remove it again. The bit helpers are checked at
 * 32 and 64 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "flow/Nix.h"

using Type = Nix::ConvertTimeType;

TEST(NixTest, ConvertGold) {
  struct Case {
    int64_t money;
    const char* text;
  } cases[] = {
      {-5, "0"},
      {0, "0"},
      {1, "1"},
      {999, "999"},
      {1'000, "1,000"},
      {1'234'567, "1,234,567"},
      {1'000'000'000, "1,000,000,000"},
      {1'000'000'001, "1,000,000k"},
      {1'000'000'499, "1,000,000k"},
      {1'000'000'500, "1,000,001k"},  // halves round away from zero
      {1'000'000'000'000, "1,000,000,000k"},
      {1'000'000'000'001, "1,000,000M"},
      {2'500'000'000'000, "2,500,000M"},
      {1'000'000'000'000'000, "1,000,000,000M"},
      {1'000'000'000'000'001, "1,000,000G"},
      {INT64_MAX, "9,223,372,037G"},
  };
  for (auto& c : cases) EXPECT_EQ(Nix::ConvertGold(c.money), c.text) << c.money;
}

TEST(NixTest, ConvertTime) {
  struct Case {
    double second;
    // normal drops fractions and shows the units down to seconds, while simple keeps the two
    // largest. boost shows hours and minutes, at least 00:01, and never turns hours into days:
    // 90,000 seconds are 25:00.
    Type type;
    const char* text;
  } cases[] = {
      {0, Type::normal, "00s"},
      {-3, Type::normal, "00s"},
      {59.9, Type::normal, "59s"},
      {61, Type::normal, "01m 01s"},
      {3600, Type::normal, "01h 00m 00s"},
      {3725, Type::normal, "01h 02m 05s"},
      {90061, Type::normal, "1d 01h 01m 01s"},
      {61, Type::simple, "01m 01s"},
      {3725, Type::simple, "01h 02m"},
      {90061, Type::simple, "1d 01h"},
      {12 * 86400.0, Type::simple, "12d 00h"},
      {59.9, Type::boost, "00:01"},
      {0, Type::boost, "00:01"},
      {61, Type::boost, "00:01"},
      {600, Type::boost, "00:10"},
      {3725, Type::boost, "01:02"},
      {90000, Type::boost, "25:00"},
      {4 * 86400.0 + 120, Type::boost, "96:02"},
  };
  for (auto& c : cases) EXPECT_EQ(Nix::ConvertTime(c.second, c.type), c.text) << c.second;
}

TEST(NixTest, ConvertTimeReadsFormatsThroughTheLookup) {
  // Only the minutes format is supplied. 125 seconds split into 2 and 5, which are padded before
  // they fill {0} and {1}.
  Nix::SetTextLookup([](const std::string& key) { return key == "time_value_02" ? "{0}分{1}秒" : ""; });
  EXPECT_EQ(Nix::ConvertTime(125, Type::normal), "02分05秒");
  EXPECT_EQ(Nix::ConvertTime(5, Type::normal), "05s");  // empty answer falls back
  Nix::SetTextLookup(nullptr);
}

TEST(NixTest, ResultsAreCopiesOfTheSharedBuilder) {
  // Held as the callers hold them: a result that were the shared builder
  // itself would change under the later calls.
  const auto& first = Nix::ConvertGold(1234);
  const auto& second = Nix::ConvertTime(5, Type::normal);
  EXPECT_EQ(first, "1,234");
  Nix::ClearString();
  EXPECT_EQ(second, "05s");
  static_assert(std::is_same_v<decltype(Nix::ConvertGold(0)), std::string>);
  static_assert(std::is_same_v<decltype(Nix::ConvertTime(0, Type::normal)), std::string>);
}

// AddState leaves a value alone once it shares a bit with the mask: 5 with mask 6 stays 5, not 7.
// SubState clears the mask's bits, so the same pair gives 1.
TEST(NixTest, BitSets) {
  struct Case {
    int32_t value, type;
    bool is;
    int32_t added, removed;
  } cases[] = {
      {5, 4, true, 5, 1},  {5, 2, false, 7, 5}, {0, 1, false, 1, 0}, {5, 6, true, 5, 1},  // any bit of the mask counts
      {0, 0, false, 0, 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Nix::IsState(c.value, c.type), c.is) << c.value << "/" << c.type;
    EXPECT_EQ(Nix::AddState(c.value, c.type), c.added) << c.value << "/" << c.type;
    EXPECT_EQ(Nix::SubState(c.value, c.type), c.removed) << c.value << "/" << c.type;
  }
  // Bit 40 lies outside 32 bits, so these checks fail if a value is narrowed on the way.
  const int64_t high = int64_t{1} << 40;
  EXPECT_TRUE(Nix::IsState(high | 1, high));
  EXPECT_FALSE(Nix::IsState(int64_t{1}, high));
  EXPECT_EQ(Nix::AddState(int64_t{1}, high), high | 1);
  EXPECT_EQ(Nix::SubState(high | 1, high), 1);
  EXPECT_EQ(Nix::AddState(high, high), high);
}
