#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "events/Event_Manager.h"
#include "tests/data/TempResources.h"

using ::testing::ElementsAre;

TEST(EventManagerTest, LoadsBothTablesWhenItStarts) {
  TempResources res;
  res.Write("Data/EventData", R"({"event_infos_":[
    {"key_":1,"type_":"board","sub_type_":3,"gne_1_":100,"gne_3_":250,"gne_5_":-1},
    {"key_":2,"type_":"bonus","sub_type_":1,"gne_1_":1001}]})");
  res.Write("Data/BuffData", R"({"buffs_":[{"key_":1001,"type_":1,"value_":5}]})");
  engine::Engine engine;
  auto* events = Event_Manager::Instance();
  engine.Frame();

  std::vector<int> keys;
  for (auto& [key, row] : events->event_data_map_) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre(1, 2));
  const auto& board = **events->event_data_map_.Find(1);
  EXPECT_EQ(board.type_, "board");
  EXPECT_EQ(board.sub_type_, 3);
  EXPECT_EQ(board.gne_3_, 250);
  EXPECT_EQ(board.gne_5_, -1);
  EXPECT_EQ(board.gne_2_, 0);
  const auto& buff = **events->buff_data_map_.Find(1001);
  EXPECT_EQ(buff.type_, 1);
  EXPECT_EQ(buff.value_, 5);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST(EventManagerTest, OnlyAnUnreadableTextIsAnError) {
  struct Case {
    const char* events;  // null: missing
    const char* buffs;
    std::vector<std::string> errors;
    std::size_t event_rows, buff_rows;
  } cases[] = {
      {nullptr, nullptr, {}, 0, 0},
      {"{broken", R"({"buffs_":[{"key_":1}]})", {"LoadEventData load error"}, 0, 1},
      {R"({"event_infos_":[{"key_":1}]})", "[]", {"LoadEventData load error"}, 1, 0},
      {R"({"event_infos_":[{"key_":1},{"key_":1}]})", nullptr, {"LoadEventData load error"}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.events ? c.events : "(missing)") + " / " + (c.buffs ? c.buffs : "(missing)"));
    TempResources res;
    if (c.events) res.Write("Data/EventData", c.events);
    if (c.buffs) res.Write("Data/BuffData", c.buffs);
    engine::Engine engine;
    auto* events = Event_Manager::Instance();
    events->LoadEventData();
    EXPECT_EQ(ErrorLines(), c.errors);
    EXPECT_EQ(events->event_data_map_.Size(), c.event_rows);
    EXPECT_EQ(events->buff_data_map_.Size(), c.buff_rows);
  }
}
