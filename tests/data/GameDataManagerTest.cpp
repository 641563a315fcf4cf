/*
 * Checks how player progress is loaded, completed, clamped, saved and matched to an account, using
 * small JSON tables and a fake cloud. The fixture writes the tables, Start() brings the managers
 * up once, and Load() sends two saved texts through the local store into the current record. Cloud
 * tests take the fake service from their first Start() call, set the owner id before
 * LoadSavedGameData(), and then run engine frames so that a waiting save can notice its answer.
 * Notices go to one shared list, which stands for what the player is told.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/Board_Manager.h"
#include "board/Module_Manager.h"
#include "data/EncryptedPrefStore.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/JsonRecord.h"
#include "engine/PrefStore.h"
#include "services/GameSvcMgr.h"
#include "tests/data/TempResources.h"
#include "tests/support/TestGamesService.h"

using ::testing::ElementsAre;

namespace {

// Two generations: cpu (11 → 12) and ram (21) from the first, gpu (31) new on
// the second, where ram is for sale and gpu comes bought.
void WriteTables(const TempResources& res) {
  // Key 99 has no row here although the default save below names it, so loading the default
  // modules has an unknown one to drop.
  res.Write("Data/ModuleData", R"({"modules_":[
    {"module_key_":11,"module_type_":"cpu","generation_":1,"supply_gauge_":3,"durability_":100,"change_module_key_":12},
    {"module_key_":12,"module_type_":"cpu","generation_":1,"supply_gauge_":3,"durability_":120,"prev_md_":11},
    {"module_key_":21,"module_type_":"ram","generation_":1,"supply_gauge_":4,"durability_":200},
    {"module_key_":31,"module_type_":"gpu","generation_":2,"supply_gauge_":5,"durability_":300}]})");
  res.Write("Data/BoardData", R"({"board_infos_":[
    {"key_":1,"generation_":1,"change_board_key_":2},{"key_":2,"generation_":2}]})");
  // placed_ decides how a slot without a saved module is filled: true gives a bought module, false
  // one for sale. On generation 1 that makes cpu:11+ and ram:21- in the notation of Modules().
  res.Write("Data/BoardSlotData", R"({"board_slots_":[
    {"generation_":1,"module_slot_name_":"cpu","module_key_":11,"placed_":true},
    {"generation_":1,"module_slot_name_":"ram","module_key_":21,"placed_":false},
    {"generation_":2,"module_slot_name_":"cpu","module_key_":12,"placed_":true},
    {"generation_":2,"module_slot_name_":"ram","module_key_":21,"placed_":false},
    {"generation_":2,"module_slot_name_":"gpu","module_key_":31,"placed_":true}]})");
  res.Write("Data/LevelData", R"({"level_":[
    {"key_":1,"exp_":10,"title_":"t1"},{"key_":2,"exp_":30},{"key_":3,"exp_":60}]})");
  // Gold 300, gem 50 and technical points 7 differ from the saved values in the tests, so an
  // expected number shows whether it came from the default or from the save. The accumulated and
  // total amounts are absent here, and loading fills them from these three figures.
  res.Write("Data/SaveData", R"({"gold_":300,"gem_":50,"technical_point_":7,"board_key_":1,"remain_battery_":280,
    "battery_key_":4,"modules_":[{"module_key_":11,"current_level_":1,"current_durability_":100,
    "active_module_slot_":1},{"module_key_":99,"active_module_slot_":1}]})");
}

// A signed-in games service whose cloud answers when the test says so.
class FakeGameSvc : public GameSvcMgr {
 public:
  bool login = true;
  // Compared with owner_id_ to decide whether the local progress belongs to the signed-in player.
  std::string id = "player-b";
  int cloud_reads = 0;
  int info_writes = 0;
  int module_writes = 0;

  bool IsLogin() const override { return login; }
  std::string GetIDGameSvc() const override { return login ? id : std::string(); }
  // Counts the request and sets none of the manager's finished flags, so a cloud save stays
  // pending until AnswerWrites() or the time limit.
  void SaveGameData() override { ++info_writes; }
  void SaveModuleData() override { ++module_writes; }
  // No answer follows by itself; the tests deliver it through PhoneInfoDataCallback() and
  // PhoneModulesDataCallback().
  void LoadSavedPhoneData() override { ++cloud_reads; }

  // The cloud reports both writes as finished.
  void AnswerWrites(bool ok) {
    auto* data = Game_Data_Manager::Instance();
    // A failed write still counts as finished: the failure flag is raised as well as the two
    // finished flags, not in place of them.
    if (!ok) data->saved_data_fail_ = true;
    data->saved_info_data_ = data->saved_modules_data_ = true;
  }
};

// The tables are written in SetUp() but read on the first Start(), so a test that needs other
// tables must write them before it calls Start() or Load().
class GameDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTables(res);
    // The preference store is one instance shared by the whole process, so texts left by another
    // test would be loaded here as this player's progress.
    engine::PrefStore::Instance().DeleteAll();
  }
  void TearDown() override { engine::PrefStore::Instance().DeleteAll(); }

  // The managers as the intro leaves them: every table loaded (once, as in the game).
  Game_Data_Manager* Start(FakeGameSvc** service = nullptr) {
    // Later calls hand back the manager and leave the service pointer untouched. A test that wants
    // the fake cloud must therefore pass it in its first call, before Load() can make that call
    // for it.
    if (started_) return Game_Data_Manager::Instance();
    started_ = true;
    if (service) *service = engine.GetScene().CreateObject("GameSvc")->AddComponent<FakeGameSvc>();
    Board_Manager::Instance()->LoadData();
    Module_Manager::Instance()->ReadModuleData();
    auto* data = Game_Data_Manager::Instance();
    // After this frame the default data and the level table are in place; several tests read them
    // straight after Start().
    engine.Frame();
    // Takes the place of the on-screen notice and records its key. The duration and position are
    // checked here, so each notice in each test has to last 3 seconds at the origin.
    data->show_save_notice_ = [this](const std::string& key, float seconds, engine::Vec3 at) {
      notices.push_back(key);
      EXPECT_EQ(seconds, 3.0f);
      EXPECT_EQ(at, (engine::Vec3{0, 0, 0}));
    };
    return data;
  }

  // Loads a game from these two saved texts, kept locally, as a reload does.
  Game_Data_Manager* Load(const std::string& info, const std::string& modules) {
    // An empty argument leaves its key absent, which is the state of a new player. Clearing first
    // keeps a text from the previous table row out of this one.
    engine::PrefStore::Instance().DeleteAll();
    if (!info.empty()) EncryptedPrefStore::SetString("zorvik_my_data_v1.5_", info);
    if (!modules.empty()) EncryptedPrefStore::SetString("zorvik_modules_data_v1.5_", modules);
    auto* data = Start();
    // The same manager serves all rows of a table, so the record of the previous row has to go
    // before the stored texts are read.
    data->LoadDataClear();
    data->LoadSavedGameData();
    // Without a signed-in service the texts come from the local store, so loading is finished as
    // soon as LoadSavedGameData() returns.
    EXPECT_TRUE(data->IsLoadedSaveData());
    EXPECT_TRUE(data->LoadGameData());
    return data;
  }

  // Writes each slot as slot:key with + for bought and - for sale, for example cpu:11+. The order
  // is that of the map, so comparing the result also checks the order of the slots.
  static std::vector<std::string> Modules(const Game_Data& game) {
    std::vector<std::string> out;
    for (const auto& [slot, m] : game.save_module_map_)
      out.push_back(slot + ":" + std::to_string(m->module_key_) + (m->active_module_slot_ ? "+" : "-"));
    return out;
  }

  TempResources res;
  engine::Engine engine;
  std::vector<std::string> notices;
  bool started_ = false;
};

}  // namespace

// A missing total follows the accumulated amount: gold 40 with 90 accumulated gives a total of 90,
// while a saved total of 70 stays 70 although it is smaller. Old experience replaces new_exp_ and
// exp_ returns to 0, so 100 beats a saved 5 and 300000 is cut to 247000. Experience already in
// new_exp_ has the higher cap of 1247001.
TEST_F(GameDataManagerTest, LoadingFillsWhatTheSavedTextLeavesUnset) {
  struct Case {
    const char* info;
    int64_t gold, accumulate_gold, total_gold, gem;
    int32_t tp;
    int64_t accumulate_tp, total_accumulate_tp;
    int32_t exp, new_exp;
    // Number of error lines the load may log; a text that cannot be read as a record logs exactly
    // one and then counts as a new game.
    std::size_t errors = 0;
  } cases[] = {
      // A new game: the default data.
      {"", 300, 300, 300, 50, 7, 7, 7, 0, 0},
      // The same for a text that is no JSON at all.
      {"{\"gold_\":12", 300, 300, 300, 50, 7, 7, 7, 0, 0, 1},
      {"[1,2]", 300, 300, 300, 50, 7, 7, 7, 0, 0, 1},
      {R"({"gold_":40,"accumulate_gold_":90,"total_gold_":70,"gem_":0})", 40, 90, 70, 0, 7, 7, 7, 0, 0},
      {R"({"gold_":40,"accumulate_gold_":90})", 40, 90, 90, 50, 7, 7, 7, 0, 0},
      {R"({"have_technical_point_":3,"accumulate_techinical_point":9})", 300, 300, 300, 50, 3, 9, 9, 0, 0},
      {R"({"have_technical_point_":3,"accumulate_techinical_point":9,"total_accumulate_techinical_point_":20})", 300,
       300, 300, 50, 3, 9, 20, 0, 0},
      // Experience of older saves moves over, capped lower.
      {R"({"exp_":300000,"new_exp_":5})", 300, 300, 300, 50, 7, 7, 7, 0, 247'000},
      {R"({"exp_":100,"new_exp_":5})", 300, 300, 300, 50, 7, 7, 7, 0, 100},
      {R"({"new_exp_":2000000})", 300, 300, 300, 50, 7, 7, 7, 0, 1'247'001},
      {R"({"new_exp_":1247000})", 300, 300, 300, 50, 7, 7, 7, 0, 1'247'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.info);
    // Started before the log is cleared, so that lines from bringing up the managers do not count
    // against the first row. In later rows this call does no work.
    auto* data = Start();
    engine::Log::Clear();
    Load(c.info, "");
    const Game_Data& g = data->current_game_data_;
    EXPECT_EQ(g.gold_, c.gold);
    EXPECT_EQ(g.accumulate_gold_, c.accumulate_gold);
    EXPECT_EQ(g.total_gold_, c.total_gold);
    EXPECT_EQ(g.gem_, c.gem);
    EXPECT_EQ(g.have_technical_point_, c.tp);
    EXPECT_EQ(g.accumulate_techinical_point, c.accumulate_tp);
    EXPECT_EQ(g.total_accumulate_techinical_point_, c.total_accumulate_tp);
    EXPECT_EQ(g.exp_, c.exp);
    EXPECT_EQ(g.new_exp_, c.new_exp);
    EXPECT_EQ(g.board_key_, 1);
    EXPECT_EQ(g.battery_key_, 4);
    EXPECT_EQ(g.remain_battery_, 280);
    EXPECT_TRUE(g.vailde_data);
    EXPECT_EQ(ErrorLines().size(), c.errors);
  }
}

// Whatever the digest says, a loaded value lies where play can bring it.
TEST_F(GameDataManagerTest, ValuesOutOfRangeAreClampedOnLoad) {
  // These tables must be written before the first Load(), which reads them once. They supply the
  // limits the rows rely on: battery 4 holds 500 and module 11 stops at level 20.
  res.Write("Data/BatteryData", R"({"battery_infos_":[{"key_":4,"battery_capacity_":500},{"key_":5}]})");
  res.Write("Data/ModuleData", R"({"modules_":[
    {"module_key_":11,"module_type_":"cpu","generation_":1,"supply_gauge_":3,"lv_max_":20,"change_module_key_":12},
    {"module_key_":21,"module_type_":"ram","generation_":1,"supply_gauge_":4,"durability_":200}]})");
  // field is a key of the record's JSON text, or cpu.level or cpu.gauge for the module in the cpu
  // slot. With a supply_gauge_ of 3 in the table, a saved gauge of 250 loads as 2.
  struct Case {
    const char* info;
    const char* modules;
    const char* field;
    int64_t expected;
  } cases[] = {
      {R"({"gold_":-5})", "", "gold_", 0},
      {R"({"gold_":9223372036854775807})", "", "gold_", 10'000'000'000'000},
      {R"({"gold_":10,"accumulate_gold_":-1000,"total_gold_":-2})", "", "accumulate_gold_", 0},
      {R"({"gem_":-3})", "", "gem_", 0},
      {R"({"gem_":9223372036854775807})", "", "gem_", Game_Data::kMaxGem},
      {R"({"have_technical_point_":-40})", "", "have_technical_point_", 0},
      {R"({"new_exp_":-7})", "", "new_exp_", 0},
      // A battery the table does not know: the default one (capacity, picture).
      {R"({"battery_key_":77})", "", "battery_key_", 4},
      {R"({"remain_battery_":100000})", "", "remain_battery_", 500},
      {R"({"remain_battery_":-1000})", "", "remain_battery_", 0},
      {R"({"board_key_":99999})", "", "board_key_", 1},
      {"", R"({"modules_":[{"module_key_":11,"current_level_":200,"active_module_slot_":1}]})", "cpu.level", 20},
      {"", R"({"modules_":[{"module_key_":11,"current_level_":0,"active_module_slot_":1}]})", "cpu.level", 1},
      {"", R"({"modules_":[{"module_key_":11,"current_level_":5,"current_supply_gauge_":250}]})", "cpu.gauge", 2},
      // In range: untouched.
      {R"({"gold_":1234,"gem_":5})", "", "gold_", 1234},
      {"", R"({"modules_":[{"module_key_":11,"current_level_":20,"active_module_slot_":1}]})", "cpu.level", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.info) + " " + c.modules);
    auto* data = Load(c.info, c.modules);
    Game_Data& g = data->current_game_data_;
    const std::string field = c.field;
    if (field.starts_with("cpu.")) {
      ASSERT_TRUE(g.save_module_map_.Contains("cpu"));
      const auto& m = **g.save_module_map_.Find("cpu");
      EXPECT_EQ(field == "cpu.level" ? m.current_level_ : m.current_supply_gauge_, c.expected);
    } else {
      // Going through the JSON text lets a row name a field by its saved key, without a branch
      // here for each member.
      const auto saved = nlohmann::json::parse(engine::JsonRecord::ToJson(g));
      EXPECT_EQ(saved[field].get<int64_t>(), c.expected);
    }
  }
}

// A positive saved time is kept as it is. Zero, a negative value and a missing one are replaced by
// the clock in whole seconds since the epoch.
TEST_F(GameDataManagerTest, LastConnectTimeIsKeptOrTakenFromTheRealTimeClock) {
  auto* data = Load(R"({"last_connect_time_":1234.5})", "");
  EXPECT_EQ(data->current_game_data_.last_connect_time_, 1234.5);

  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
  // A fixed clock makes the expected 1700000000 exact instead of dependent on when the test runs.
  Game_Local_Save_Data::SetRealTimeSource([now] { return now; });
  for (const char* info : {R"({"last_connect_time_":0})", R"({"last_connect_time_":-1})", ""}) {
    // This loop sets the text directly and skips Load(), so it resets the record itself; otherwise
    // the time found by the previous row would still be there.
    data->current_game_data_ = Game_Data{};
    data->game_info_data_ = info;
    data->LoadGameData();
    EXPECT_EQ(data->current_game_data_.last_connect_time_, 1'700'000'000.0) << info;
  }
  // The time source is static and outlives the fixture, so the fixed clock would carry over into
  // later tests.
  Game_Local_Save_Data::SetRealTimeSource(nullptr);
}

// Saved modules come first in their saved order, then the slots they leave empty. That is why a
// save of 21 and 12 gives ram before cpu, and why cpu holds 12 for sale and not the slot's own 11.
// A list with no module known to the table counts as no list, and the default modules are used.
TEST_F(GameDataManagerTest, SavedModulesKnownToTheTableAndNewSlotsOfTheBoard) {
  struct Case {
    const char* info;
    const char* modules;
    std::vector<std::string> expected;  // slot:key, + bought, - for sale
  } cases[] = {
      // No saved modules: the default modules (99 is not in the table), then the board's other slots.
      {"", "", {"cpu:11+", "ram:21-"}},
      {"", R"({"modules_":[{"module_key_":98},{"module_key_":99}]})", {"cpu:11+", "ram:21-"}},
      {"", "not json", {"cpu:11+", "ram:21-"}},
      {"",
       R"({"modules_":[{"module_key_":21,"active_module_slot_":1},{"module_key_":12,"current_level_":4}]})",
       {"ram:21+", "cpu:12-"}},
      // A later board: bought modules carry over, its new slot is filled as the slot says.
      {R"({"board_key_":2})",
       R"({"modules_":[{"module_key_":12,"active_module_slot_":1}]})",
       {"cpu:12+", "ram:21-", "gpu:31+"}},
      // One module per slot: the first saved one wins.
      {"", R"({"modules_":[{"module_key_":11,"active_module_slot_":1},{"module_key_":12}]})", {"cpu:11+", "ram:21-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.info) + " " + c.modules);
    auto* data = Load(c.info, c.modules);
    EXPECT_EQ(Modules(data->current_game_data_), c.expected);
  }
}

// Board 2 adds the gpu slot, which the save does not mention. Its module takes key 31 and its
// bought state from the slot table and durability 300 from the module table, while the saved cpu
// keeps its level 9.
TEST_F(GameDataManagerTest, ANewSlotModuleStartsAtLevelOneWithTheTablesDurability) {
  auto* data = Load(R"({"board_key_":2})", R"({"modules_":[{"module_key_":12,"current_level_":9}]})");
  const auto& map = data->current_game_data_.save_module_map_;
  ASSERT_TRUE(map.Contains("gpu"));
  Save_Module_Data expected;
  expected.module_key_ = 31;
  expected.current_level_ = 1;
  expected.current_durability_ = 300;
  expected.active_module_slot_ = 1;
  EXPECT_EQ(**map.Find("gpu"), expected);
  EXPECT_EQ((*map.Find("cpu"))->current_level_, 9);
}

TEST_F(GameDataManagerTest, DefaultDataIsReadOnceAndParsedIntoNewObjectsEachTime) {
  auto* data = Start();
  auto first = data->default_game_data_;
  ASSERT_NE(first, nullptr);
  // A second read of the file would show gold 1 below; the 300 proves that the text kept from the
  // first read was parsed again.
  res.Write("Data/SaveData", R"({"gold_":1})");  // not read again
  ASSERT_TRUE(data->LoadDefaultGameData());
  auto second = data->default_game_data_;
  EXPECT_NE(first, second);
  EXPECT_EQ(engine::JsonRecord::ToJson(*first), engine::JsonRecord::ToJson(*second));
  EXPECT_EQ(second->gold_, 300);

  // A new game's modules are the parsed ones, so two games never share them.
  data->LoadGameData();
  auto cpu = *data->current_game_data_.save_module_map_.Find("cpu");
  // The map holds pointers, so this edit reaches the module object itself. Were that object shared
  // with the default data, the next new game would start with a cpu at level 8.
  cpu->current_level_ = 8;
  data->current_game_data_ = Game_Data{};
  data->LoadGameData();
  EXPECT_EQ((*data->current_game_data_.save_module_map_.Find("cpu"))->current_level_, 1);
}

// The empty resource set and the second engine keep the fixture's tables out of this test, and
// Start() is not called. With no default to take it from, gold loads as 0 and not as the -1 of a
// cleared record.
TEST_F(GameDataManagerTest, MissingDefaultDataIsFalseAndLoadingStillMakesAValidRecord) {
  TempResources empty;
  engine::Engine bare;
  auto* data = Game_Data_Manager::Instance();
  EXPECT_FALSE(data->LoadDefaultGameData());
  EXPECT_EQ(data->default_game_data_, nullptr);
  data->LoadGameData();
  EXPECT_TRUE(data->current_game_data_.vailde_data);
  EXPECT_EQ(data->current_game_data_.gold_, 0);
  EXPECT_TRUE(data->current_game_data_.save_module_map_.Empty());
}

// A level's exp_ is the last amount that still belongs to it: 10 is level 1, 11 is level 2, 30 is
// still level 2 and 59 is level 3. Amounts below zero give the first level and amounts beyond the
// last row give the top one.
TEST_F(GameDataManagerTest, LevelLookups) {
  auto* data = Start();
  EXPECT_EQ(data->Max_Level(), 3);
  struct Case {
    int32_t exp;
    int32_t level;
  } cases[] = {{0, 1}, {-5, 1}, {10, 1}, {11, 2}, {30, 2}, {59, 3}, {60, 3}, {61, 3}, {1'000'000, 3}};
  for (auto c : cases) {
    std::shared_ptr<const Level_Data> level;
    EXPECT_TRUE(data->GetLevelData(c.exp, level));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->key_, c.level) << c.exp;
  }
  // With one argument the lookup goes by level key, not by experience, and a key outside the table
  // gives null.
  EXPECT_EQ(data->GetLevelData(2)->exp_, 30);
  EXPECT_EQ(data->GetLevelData(1)->title_, "t1");
  EXPECT_EQ(data->GetLevelData(2)->title_, "");
  EXPECT_EQ(data->GetLevelData(4), nullptr);
  EXPECT_EQ(data->GetLevelData(0), nullptr);

  data->level_map_.Clear();
  // Starts out non-null so that the check below proves a failed lookup clears the caller's pointer
  // and does not merely leave it alone.
  std::shared_ptr<const Level_Data> none = std::make_shared<Level_Data>();
  EXPECT_FALSE(data->GetLevelData(5, none));
  EXPECT_EQ(none, nullptr);
}

// Keys 1 and 5 are taken, the second 1 ends the reading, and 9 is not reached. The maximum level
// is then the key 5, not the number of rows, which is 2.
TEST_F(GameDataManagerTest, TheLevelTableStopsAtADuplicateKey) {
  res.Write("Data/LevelData", R"({"level_":[{"key_":1,"exp_":10},{"key_":5,"exp_":20},{"key_":1},{"key_":9}]})");
  auto* data = Start();
  EXPECT_EQ(data->level_map_.Size(), 2u);
  EXPECT_EQ(data->Max_Level(), 5);
  EXPECT_TRUE(ErrorLines().empty());  // the level table reports nothing
}

// Start() loads the tables but no game, so the record is not valid yet. Saving it must not
// overwrite stored progress with unset values, yet it has to count as complete so that a caller
// waiting for the save can go on.
TEST_F(GameDataManagerTest, SavingAnInvalidRecordWritesNothingButReportsItWritten) {
  auto* data = Start();
  // The first argument asks for the cloud as well as the local copy, the second for a notice on
  // success.
  data->SaveGameDataAll(true, true);
  EXPECT_TRUE(data->IsSaveAllCompleate());
  EXPECT_FALSE(EncryptedPrefStore::HasKey("zorvik_my_data_v1.5_"));
  EXPECT_FALSE(EncryptedPrefStore::HasKey("zorvik_modules_data_v1.5_"));
  EXPECT_EQ(data->GameDataToJoson(), std::nullopt);
  EXPECT_EQ(data->ModuleDataToJson(), std::nullopt);
  EXPECT_FALSE(data->saving_cloud_data_);
  EXPECT_TRUE(notices.empty());
}

// The order in the text matters because on the next load the first module saved for a slot wins
// and the slots come back in that order.
TEST_F(GameDataManagerTest, ModulesTextListsTheSlotsInTheirOrder) {
  auto* data = Load("", R"({"modules_":[{"module_key_":21,"current_supply_gauge_":2,"current_level_":3,
    "current_durability_":50,"active_module_slot_":1,"failure_type_":0}]})");
  data->SaveGameDataAll(false, false);
  // With exceptions turned off, broken text gives a discarded value, which the assertion below
  // reports together with the text.
  const auto saved = nlohmann::json::parse(EncryptedPrefStore::GetString("zorvik_modules_data_v1.5_"), nullptr, false);
  ASSERT_TRUE(saved.is_object() && saved["modules_"].is_array()) << saved;
  std::vector<int> keys;
  for (const auto& module : saved["modules_"]) keys.push_back(module.value("module_key_", -1));
  // The saved module first, then the slot's own for the slot it left empty.
  EXPECT_EQ(keys, (std::vector{21, 11}));
  const auto& ram = saved["modules_"][0];
  EXPECT_EQ(ram["current_supply_gauge_"], 2);
  EXPECT_EQ(ram["current_level_"], 3);
  EXPECT_EQ(ram["current_durability_"], 50);
  EXPECT_EQ(ram["active_module_slot_"], 1);
  // The cpu was not in the save, so its values come from the tables: level 1, durability 100 of
  // module 11, and bought because the slot is placed.
  const auto& cpu = saved["modules_"][1];
  EXPECT_EQ(cpu["current_level_"], 1);
  EXPECT_EQ(cpu["current_durability_"], 100);
  EXPECT_EQ(cpu["active_module_slot_"], 1);
  EXPECT_TRUE(data->IsSaveAllCompleate());
}

TEST_F(GameDataManagerTest, LocalOnlySavesAnnounceNothingAndSignedOutCloudSavesCompleteAtOnce) {
  auto* data = Load("", "");
  data->SaveGameDataAll(false, false);
  // Asking for a notice has no effect without the cloud part; a local save stays silent either
  // way.
  data->SaveGameDataAll(false, true);
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(data->saving_cloud_data_);

  // Not signed in: only the local copies are written, and they are.
  data->SaveGameDataAll(true, false);
  EXPECT_TRUE(notices.empty());
  // Nobody is signed in, so there is no answer to wait for and the notice comes within the call,
  // with no frame run.
  data->SaveGameDataAll(true, true);
  EXPECT_THAT(notices, ElementsAre("save_msg_complete"));
  EXPECT_FALSE(data->saving_cloud_data_);
}

TEST_F(GameDataManagerTest, ASecondCloudSaveIsDroppedWhileTheFirstWaitsForTheCloud) {
  FakeGameSvc* cloud = nullptr;
  auto* data = Start(&cloud);
  // With another owner, LoadSavedGameData() would ask the cloud, and this fake does not answer
  // reads, so no game would be loaded to save.
  data->local_save_data_.owner_id_ = cloud->id;  // the local progress is this player's
  data->LoadSavedGameData();
  data->LoadGameData();

  data->SaveGameDataAll(true, true);
  EXPECT_EQ(cloud->info_writes, 1);
  EXPECT_EQ(cloud->module_writes, 1);
  EXPECT_TRUE(EncryptedPrefStore::HasKey("zorvik_my_data_v1.5_"));  // the local copy is written at once
  // Dropped whole, not queued: the write count stays at 1 and no second notice follows later.
  data->SaveGameDataAll(true, true);
  EXPECT_EQ(cloud->info_writes, 1);
  engine.Frame();
  EXPECT_TRUE(notices.empty());  // still waiting for the cloud

  cloud->AnswerWrites(true);
  // The waiting save looks at the finished flags while a frame runs, so the notice appears here
  // and not inside AnswerWrites().
  engine.Frame();
  EXPECT_THAT(notices, ElementsAre("save_msg_complete"));
  EXPECT_FALSE(data->saving_cloud_data_);

  // Once it is announced the next one goes ahead; a failed write is announced as such.
  data->SaveGameDataAll(true, false);
  // This save asked for no success notice, but its failure is shown all the same.
  EXPECT_EQ(cloud->info_writes, 2);
  cloud->AnswerWrites(false);
  engine.Frame();
  EXPECT_THAT(notices, ElementsAre("save_msg_complete", "save_msg_fail"));
}

TEST_F(GameDataManagerTest, ASaveTakenOverByALaterOneTellsNothingOnlyTheLaterOneIsAnnounced) {
  // A cloud save waits; a reload forgets it and a new cloud save starts in
  // the same frame. The first neither says "complete" nor "failed": only
  // the later one's own outcome is shown, once, when its cloud answers.
  struct Case {
    const char* name;
    bool announce, cloud_ok;
    std::vector<std::string> shown;
  } cases[] = {
      {"announced, written", true, true, {"save_msg_complete"}},
      {"announced, failed", true, false, {"save_msg_fail"}},
      {"unannounced, written", false, true, {}},
      {"unannounced, failed", false, false, {"save_msg_fail"}},
  };
  FakeGameSvc* cloud = nullptr;
  auto* data = Start(&cloud);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    // The order counts: LoadDataClear() empties owner_id_, and LoadSavedGameData() needs it set
    // again to choose the local copy over the cloud.
    auto load = [&] {
      data->LoadDataClear();
      data->local_save_data_.owner_id_ = cloud->id;
      data->LoadSavedGameData();
      data->LoadGameData();
    };
    load();
    data->SaveGameDataAll(true, true);  // the first, from the menu
    engine.RunFor(2);
    load();
    data->SaveGameDataAll(true, c.announce);  // the later one takes over
    engine.RunFor(5);
    EXPECT_TRUE(notices.empty()) << "the first told nothing, the later still waits";
    EXPECT_TRUE(data->saving_cloud_data_);
    // Both saves would see the same flags on the manager, so one answer could satisfy two waiters.
    // The exact comparison below fails if the first save is still listening and adds a notice of
    // its own.
    cloud->AnswerWrites(c.cloud_ok);
    engine.RunFor(1);
    EXPECT_EQ(notices, c.shown);
    EXPECT_FALSE(data->saving_cloud_data_);
  }
}

TEST_F(GameDataManagerTest, ACloudThatNeverAnswersEndsAsAFailedSave) {
  FakeGameSvc* cloud = nullptr;
  auto* data = Start(&cloud);
  data->local_save_data_.owner_id_ = cloud->id;
  data->LoadSavedGameData();
  data->LoadGameData();
  data->SaveGameDataAll(true, true);
  // At 29 seconds the save still waits; the 2 seconds run next take it to 31, past the limit.
  engine.RunFor(29);  // it waits 30 s of game time
  EXPECT_TRUE(notices.empty());
  engine.RunFor(2);
  EXPECT_THAT(notices, ElementsAre("save_msg_fail"));
  EXPECT_FALSE(data->saving_cloud_data_);
  // Giving up also releases the guard, so this save reaches the cloud and the count becomes 2.
  data->SaveGameDataAll(true, true);  // not blocked for good
  EXPECT_EQ(cloud->info_writes, 2);
}

TEST_F(GameDataManagerTest, ALocalSaveWhileACloudSaveWaitsKeepsThatSavesAnnouncementAndGuard) {
  FakeGameSvc* cloud = nullptr;
  auto* data = Start(&cloud);
  data->local_save_data_.owner_id_ = cloud->id;
  data->LoadSavedGameData();
  data->LoadGameData();
  data->SaveGameDataAll(true, true);  // waits for the cloud
  engine.RunFor(5);
  data->current_game_data_.gold_ = 4242;
  // Must leave the finished and failure flags and the pending notice of the cloud save alone.
  // Treating this local save as a new one would lose the failure told below or let a second cloud
  // save through.
  data->SaveGameDataAll(false, false);  // the 61-second save, say
  auto stored = engine::JsonRecord::FromJson<Game_Data>(EncryptedPrefStore::GetString("zorvik_my_data_v1.5_"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->gold_, 4242) << "the local copy is written all the same";
  EXPECT_TRUE(data->saving_cloud_data_);
  data->SaveGameDataAll(true, true);  // still guarded
  EXPECT_EQ(cloud->info_writes, 1);
  // Brings the wait to 15 seconds, well inside the 30 second limit, so the failure shown below
  // comes from the cloud's answer and not from the time running out.
  engine.RunFor(10);
  EXPECT_TRUE(notices.empty());
  cloud->AnswerWrites(false);
  engine.Frame();
  EXPECT_THAT(notices, ElementsAre("save_msg_fail")) << "the waiting save's failure is still told";
  EXPECT_FALSE(data->saving_cloud_data_);
}

// The same with the games-service stand-in answering late and failing.
TEST_F(GameDataManagerTest, TheGamesServiceAnsweringLateAndFailingIsAnnouncedThroughALocalSave) {
  // Uses the real service class with a test account behind it, so the answers come through its own
  // callbacks and not through AnswerWrites().
  auto* service = engine.GetScene().CreateObject("GameSvcMgr")->AddComponent<GameSvcMgr>();
  TestGamesService::TestAccount account;
  account.id = "player-c";
  account.cloud_write_seconds = 12;
  account.cloud_write_fails = true;
  TestGamesService* cloud = UseTestService(*service, account);
  service->Login([](bool) {});
  ASSERT_TRUE(service->IsLogin());
  auto* data = Start();
  data->local_save_data_.owner_id_ = "player-c";
  data->LoadSavedGameData();
  data->LoadGameData();

  data->SaveGameDataAll(true, true);
  EXPECT_EQ(cloud->cloud_writes_, 2);  // the progress and the modules
  engine.RunFor(4);
  data->SaveGameDataAll(false, false);
  data->SaveGameDataAll(true, false);  // dropped: the first still waits
  EXPECT_EQ(cloud->cloud_writes_, 2);
  // That makes 10 seconds since the writes, short of the 12 the account takes; the next 3 seconds
  // go past it.
  engine.RunFor(6);
  EXPECT_TRUE(notices.empty());
  engine.RunFor(3);  // the answers come 12 s after the writes
  EXPECT_THAT(notices, ElementsAre("save_msg_fail"));
  EXPECT_FALSE(data->saving_cloud_data_);
  data->SaveGameDataAll(true, false);  // announced: the next goes ahead
  EXPECT_EQ(cloud->cloud_writes_, 4);
}

TEST_F(GameDataManagerTest, AnotherAccountsProgressComesFromTheCloud) {
  EncryptedPrefStore::SetString("zorvik_my_data_v1.5_", R"({"gold_":5})");
  FakeGameSvc* cloud = nullptr;
  auto* data = Start(&cloud);
  data->local_save_data_.owner_id_ = "player-a";
  // Values a new player would not have, so the checks below can tell that the local settings were
  // reset.
  data->local_save_data_.play_sound_ = 0;
  data->local_save_data_.first_connect_ = false;

  data->LoadSavedGameData();
  EXPECT_EQ(cloud->cloud_reads, 1);
  // The read is under way, and both the progress and the modules must be answered before the data
  // counts as loaded.
  EXPECT_FALSE(data->IsLoadedSaveData());  // the loading state waits for the answers
  // The local settings start again as a new player's.
  EXPECT_EQ(data->local_save_data_.play_sound_, 100);
  EXPECT_TRUE(data->local_save_data_.first_connect_);
  EXPECT_EQ(data->local_save_data_.owner_id_, "");

  // The answer for the progress makes the signed-in player the owner, even while the modules are
  // outstanding.
  data->PhoneInfoDataCallback(R"({"gold_":777,"accumulate_gold_":777})", true);
  EXPECT_EQ(data->local_save_data_.owner_id_, "player-b");
  EXPECT_FALSE(data->IsLoadedSaveData());
  // A successful read with no text is still an answer; the modules then come from the default
  // data.
  data->PhoneModulesDataCallback("", true);
  ASSERT_TRUE(data->IsLoadedSaveData());
  data->LoadGameData();
  EXPECT_EQ(data->current_game_data_.gold_, 777);
}

// Signed out, the local copy is used whoever owns it. Signed in, it is used when the owner matches
// the player; an empty owner does not match, so the cloud is asked.
TEST_F(GameDataManagerTest, WhoseProgressIsLoadedLocally) {
  struct Case {
    bool signed_in;
    const char* owner;
    bool from_cloud;
  } cases[] = {
      {false, "", false}, {false, "player-a", false}, {true, "player-b", false},
      {true, "", true},   {true, "player-a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.signed_in << " '" << c.owner << "'");
    // A new engine for each row brings its own service and manager, so no owner or loaded state
    // carries over from the row before.
    engine::Engine run;
    EncryptedPrefStore::SetString("zorvik_my_data_v1.5_", R"({"gold_":5})");
    auto* cloud = run.GetScene().CreateObject("GameSvc")->AddComponent<FakeGameSvc>();
    cloud->login = c.signed_in;
    auto* data = Game_Data_Manager::Instance();
    data->local_save_data_.owner_id_ = c.owner;
    data->LoadSavedGameData();
    EXPECT_EQ(cloud->cloud_reads, c.from_cloud ? 1 : 0);
    EXPECT_EQ(data->IsLoadedSaveData(), !c.from_cloud);
    // While the cloud is being asked, the local text is not offered as loaded data.
    EXPECT_EQ(data->game_info_data_, c.from_cloud ? "" : R"({"gold_":5})");
  }
}

// A first sign-in on a device whose progress no account owns yet: the
// account's cloud copy wins when it has one; otherwise what was played here
// stays, and becomes the account's only when the cloud could be read.
TEST_F(GameDataManagerTest, AFirstSignInKeepsUnownedProgressUnlessTheCloudHasSome) {
  // In the failed read the owner stays empty, so a later load while signed in asks the cloud
  // again. An empty but readable cloud settles the question, and the local progress passes to the
  // account with its settings kept.
  struct Case {
    const char* name;
    const char* cloud_info;
    bool read;
    const char* info_after;
    const char* owner_after;
    bool settings_reset;
  } cases[] = {
      {"cloud copy", R"({"gold_":777})", true, R"({"gold_":777})", "player-b", true},
      {"empty cloud", "", true, R"({"gold_":5})", "player-b", false},
      {"failed read", "", false, R"({"gold_":5})", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine run;
    engine::PrefStore::Instance().DeleteAll();
    EncryptedPrefStore::SetString("zorvik_my_data_v1.5_", R"({"gold_":5})");
    // An empty module list can be told apart from the cloud's list with module 11, so the check
    // below shows which of the two was kept.
    EncryptedPrefStore::SetString("zorvik_modules_data_v1.5_", R"({"modules_":[]})");
    auto* cloud = run.GetScene().CreateObject("GameSvc")->AddComponent<FakeGameSvc>();
    auto* data = Game_Data_Manager::Instance();
    data->local_save_data_.owner_id_ = "";
    data->local_save_data_.play_sound_ = 0;
    data->LoadSavedGameData();
    EXPECT_EQ(cloud->cloud_reads, 1);
    // Either answer may come first; the loader waits for both.
    data->PhoneModulesDataCallback(c.read && *c.cloud_info ? R"({"modules_":[{"module_key_":11}]})" : "", c.read);
    // One answer is not enough, not even a failed one; the choice between cloud and local progress
    // falls when both are in.
    EXPECT_FALSE(data->IsLoadedSaveData());
    data->PhoneInfoDataCallback(c.cloud_info, c.read);
    ASSERT_TRUE(data->IsLoadedSaveData());
    EXPECT_EQ(data->game_info_data_, c.info_after);
    EXPECT_EQ(data->game_modules_data_,
              c.settings_reset ? R"({"modules_":[{"module_key_":11}]})" : R"({"modules_":[]})");
    EXPECT_EQ(data->local_save_data_.owner_id_, c.owner_after);
    EXPECT_EQ(data->local_save_data_.play_sound_, c.settings_reset ? 100 : 0);
  }
}

TEST_F(GameDataManagerTest, AFailedCloudReadStartsANewGame) {
  // The stand-in service answers a cloud read as failed, at once.
  auto* data = Start();
  // Asks for the read directly, without a signed-in player. Both failed answers arrive within the
  // call, so the data counts as loaded at once and the game falls back to the default data.
  GameSvcMgr::Instance()->LoadSavedPhoneData();
  ASSERT_TRUE(data->IsLoadedSaveData());
  data->LoadGameData();
  EXPECT_EQ(data->current_game_data_.gold_, 300);
  EXPECT_THAT(Modules(data->current_game_data_), ElementsAre("cpu:11+", "ram:21-"));
}

TEST_F(GameDataManagerTest, LoadDataClearForgetsEverythingLoaded) {
  auto* data = Load(R"({"gold_":5})", "");
  // Makes the save state complete first, so that the later check proves LoadDataClear() resets it.
  data->SaveGameDataAll(false, false);
  data->local_save_data_.owner_id_ = "someone";
  data->LoadDataClear();
  EXPECT_FALSE(data->current_game_data_.vailde_data);
  // An unset amount is -1 and not 0, so loading can tell a missing value from a player who has
  // spent everything.
  EXPECT_EQ(data->current_game_data_.gold_, -1);
  EXPECT_TRUE(data->current_game_data_.save_module_map_.Empty());
  EXPECT_EQ(data->local_save_data_.owner_id_, "");
  EXPECT_TRUE(data->game_info_data_.empty());
  EXPECT_TRUE(data->game_modules_data_.empty());
  EXPECT_FALSE(data->IsLoadedSaveData());
  EXPECT_FALSE(data->IsSaveAllCompleate());
  EXPECT_FALSE(data->saved_data_fail_ || data->need_open_popup_ || data->saving_cloud_data_);
  // The tables stay.
  EXPECT_EQ(data->Max_Level(), 3);
}

TEST_F(GameDataManagerTest, AnUnreadableTextIsANewGameWhateverWasLoadedBefore) {
  auto* data = Load(R"({"gold_":5,"accumulate_gold_":5,"gem_":9})", "");
  EXPECT_EQ(data->current_game_data_.gold_, 5);
  engine::Log::Clear();
  // Set without LoadDataClear() first, so the old record is still in place. The result has to be
  // gold 300 and gem 50 from the default data, not the 5 and 9 loaded before.
  data->game_info_data_ = R"({"gold_":)";
  data->game_modules_data_ = "";
  data->LoadGameData();
  EXPECT_EQ(data->current_game_data_.gold_, 300);
  EXPECT_EQ(data->current_game_data_.gem_, 50);
  EXPECT_THAT(Modules(data->current_game_data_), ElementsAre("cpu:11+", "ram:21-"));
  EXPECT_EQ(ErrorLines().size(), 1u);
}
