/*
 * Pins the order rules of the map: entries are walked in the order they were added, Add refuses a
 * key already present, and Set replaces in place or appends. Lookups must stay right when a
 * removal shifts later entries.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/OrderedMap.h"

using ::testing::ElementsAre;
using ::testing::Pair;

namespace {
std::vector<std::pair<std::string, int>> Entries(const OrderedMap<std::string, int>& map) {
  return {map.begin(), map.end()};
}
}  // namespace

TEST(OrderedMapTest, KeepsInsertionOrderThroughReplaceAndRemove) {
  OrderedMap<std::string, int> map;
  EXPECT_TRUE(map.Add("ram", 1));
  EXPECT_TRUE(map.Add("cpu", 2));
  EXPECT_TRUE(map.Add("gpu", 3));
  EXPECT_FALSE(map.Add("cpu", 9));  // the first stays
  map.Set("ram", 4);                // replaced in place
  map.Set("rom", 5);                // new: at the end
  EXPECT_THAT(Entries(map), ElementsAre(Pair("ram", 4), Pair("cpu", 2), Pair("gpu", 3), Pair("rom", 5)));

  // Removing the second entry moves "gpu" from index 2 to 1 and "rom" from 3 to 2.
  EXPECT_TRUE(map.Remove("cpu"));
  EXPECT_FALSE(map.Remove("cpu"));
  // Lookups after a removal still find the entries that moved up.
  ASSERT_NE(map.Find("gpu"), nullptr);
  EXPECT_EQ(*map.Find("gpu"), 3);
  EXPECT_EQ(*map.Find("rom"), 5);
  EXPECT_EQ(map.Find("cpu"), nullptr);
  // A key added again after removal goes to the end, not to its old place.
  EXPECT_TRUE(map.Add("cpu", 6));
  EXPECT_THAT(Entries(map), ElementsAre(Pair("ram", 4), Pair("gpu", 3), Pair("rom", 5), Pair("cpu", 6)));
  EXPECT_EQ(map.Size(), 4u);
  map.Clear();
  EXPECT_TRUE(map.Empty());
  EXPECT_FALSE(map.Contains("ram"));
}
