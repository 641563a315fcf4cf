/*
 * Checks that saved progress survives a change of process. The parent test fills a game record,
 * saves it through the managers into a preference file and keeps the two stored texts. It starts
 * the same binary again, filtered to a second test, which loads that file, compares it with the
 * record built in code, writes it out as JSON and saves again. The parent then compares that JSON
 * and the file the child left. Tables, settings and check keys must be the same on both sides. A
 * last test pins the JSON keys and their order.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board/Board_Manager.h"
#include "board/Module_Manager.h"
#include "data/EncryptedPrefStore.h"
#include "data/Game_Data_Manager.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/JsonRecord.h"
#include "engine/PrefStore.h"
#include "tests/data/TempResources.h"

// POSIX leaves this declaration to the program. RunChild copies the list so that the child
// inherits the parent's environment.
extern char** environ;

namespace {

// RunChild sets both variables, and the child test skips itself unless it finds both.
constexpr const char* kPrefsVariable = "ZORVIK_ROUNDTRIP_PREFS";
constexpr const char* kOutVariable = "ZORVIK_ROUNDTRIP_OUT";
// The progress is stored as two entries: the record under this key, the modules under the next.
// Both must be compared, as the record's JSON has no module map.
constexpr const char* kInfoKey = "zorvik_my_data_v1.5_";
constexpr const char* kModulesKey = "zorvik_modules_data_v1.5_";

// Parent and child each write these same tables, or the saved keys would mean something else after
// loading. The keys used in FullRecord have to exist here: board 2, and modules 12, 21 and 31 in
// the slots cpu, ram and gpu.
void WriteTables(const TempResources& res) {
  res.Write("Data/ModuleData", R"({"modules_":[{"module_key_":12,"module_type_":"cpu","generation_":1},
    {"module_key_":21,"module_type_":"ram","generation_":1},{"module_key_":31,"module_type_":"gpu","generation_":2}]})");
  res.Write("Data/BoardData", R"({"board_infos_":[{"key_":2,"generation_":2}]})");
  res.Write("Data/BoardSlotData", R"({"board_slots_":[{"generation_":2,"module_slot_name_":"cpu","module_key_":12},
    {"generation_":2,"module_slot_name_":"ram","module_key_":21},{"generation_":2,"module_slot_name_":"gpu","module_key_":31}]})");
  res.Write("Data/SaveData", R"({"gold_":1,"gem_":1,"board_key_":2,"modules_":[]})");
}

// The arguments are all plain integers, so a swapped pair still compiles. Saved(31, 4, 2, 250, 1)
// is module 31 with gauge 4, level 2, durability 250 and the active slot at 1.
Save_Module_Data Saved(int32_t key, uint8_t gauge, uint8_t level, int32_t durability, uint8_t active) {
  Save_Module_Data m;
  m.module_key_ = key;
  m.current_supply_gauge_ = gauge;
  m.current_level_ = level;
  m.current_durability_ = durability;
  m.active_module_slot_ = active;
  return m;
}

// Every field away from its new value (exp_ stays 0: loading moves it into new_exp_).
Game_Data FullRecord() {
  // Both processes build this record on their own, so it must stay free of clocks and random
  // values. The gold amounts go past 32 bits, and 9'999'999'999'999'999 lies above 2^53, where a
  // double would turn it into 10'000'000'000'000'000.
  Game_Data d;
  d.vailde_data = true;
  d.gold_ = 123'456'789'012;
  // The largest the game keeps, and no double: the digits must survive exactly.
  d.accumulate_gold_ = 9'999'999'999'999'999;
  d.total_gold_ = 23'456'789'012;
  d.loan_gold_ = 77;
  d.have_technical_point_ = 4321;
  d.accumulate_techinical_point = 5432;
  d.total_accumulate_techinical_point_ = 65'432;
  d.board_key_ = 2;
  d.remain_battery_ = 555;
  d.battery_key_ = 3;
  d.last_connect_time_ = 1'700'000'000.25;
  d.play_time_ = 3600;
  d.accumulate_play_time_ = 7200;
  d.battery_discharge_state_ = true;
  d.active_booster_count_ = 11;
  d.active_repair_count_ = 12;
  d.active_booster_signal_ = 13;
  d.new_exp_ = 98'765;
  d.gem_ = 4242;
  d.reward_first_gem_ = true;
  d.reward_reassemble_gem_ = true;
  d.reward_event_value_ = 0b1011;
  d.boost_start_time_double_gold_ = "2024-05-01 10:00:00";
  d.boost_end_time_double_gold_ = "2024-05-01 10:30:00";
  d.boost_start_time_double_signal_ = "2024-05-01 11:00:00";
  d.boost_end_time_double_signal_ = "2024-05-01 11:30:00.5";
  d.boost_start_time_double_battery_ = "2024-05-01 12:00:00";
  // No date at all: the quotes and the non-ASCII letters have to come back unchanged from JSON
  // escaping.
  d.boost_end_time_double_battery_ = "ünïcode \"quoted\"";
  d.board_upgrade_end_time_ = "2024-05-02 11:30:00";
  d.coupon_flag_ = 3;
  d.reassemble_add_gold_ = 15;
  d.reassemble_count_ = 2;
  // Not in name order: the order must survive too.
  d.save_module_map_.Add("gpu", std::make_shared<Save_Module_Data>(Saved(31, 4, 2, 250, 1)));
  d.save_module_map_.Add("cpu", std::make_shared<Save_Module_Data>(Saved(12, 2, 7, 90, 1)));
  d.save_module_map_.Add("ram", std::make_shared<Save_Module_Data>(Saved(21, 1, 3, 150, 0)));
  return d;
}

// Every member, listed apart from the record's own field list.
auto Members(const Game_Data& d) {
  // std::tie holds references, not copies, so the record passed in must outlive the tuple.
  return std::tie(d.vailde_data, d.gold_, d.accumulate_gold_, d.total_gold_, d.loan_gold_, d.have_technical_point_,
                  d.accumulate_techinical_point, d.total_accumulate_techinical_point_, d.board_key_, d.remain_battery_,
                  d.battery_key_, d.last_connect_time_, d.play_time_, d.accumulate_play_time_,
                  d.battery_discharge_state_, d.active_booster_count_, d.active_repair_count_, d.active_booster_signal_,
                  d.exp_, d.new_exp_, d.gem_, d.reward_first_gem_, d.reward_reassemble_gem_, d.reward_event_value_,
                  d.boost_start_time_double_gold_, d.boost_end_time_double_gold_, d.boost_start_time_double_signal_,
                  d.boost_end_time_double_signal_, d.boost_start_time_double_battery_, d.boost_end_time_double_battery_,
                  d.board_upgrade_end_time_, d.coupon_flag_, d.reassemble_add_gold_, d.reassemble_count_);
}

// Copies the modules out of their shared pointers so that == compares contents rather than
// addresses. The vector keeps the map's iteration order, which makes a changed order a difference
// too.
std::vector<std::pair<std::string, Save_Module_Data>> SavedModules(const Game_Data& d) {
  std::vector<std::pair<std::string, Save_Module_Data>> out;
  for (const auto& [slot, m] : d.save_module_map_) out.emplace_back(slot, *m);
  return out;
}

// Needs the tables written and an Engine alive. Boards and modules are read before the data
// manager is fetched, and one frame runs with all three present before the caller uses it.
Game_Data_Manager* StartManagers(engine::Engine& engine) {
  Board_Manager::Instance()->LoadData();
  Module_Manager::Instance()->ReadModuleData();
  auto* data = Game_Data_Manager::Instance();
  engine.Frame();
  return data;
}

// A file that can't be opened gives an empty string, which then fails the comparison with the
// expected JSON.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgressRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The child starts with the default settings and their check keys; this
    // side must write with the same, whatever a test before it installed.
    Settings::Install(Settings());
    // Taken from the settings installed just above, so this line must follow Install.
    EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
    // mkdtemp replaces the six X's inside this buffer, which is why the string can't be const.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-roundtrip-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    // Closing first detaches the store from its file, so that DeleteAll empties only what is in
    // memory. The child runs this as well, and the parent still has to read the file afterwards.
    engine::PrefStore::Instance().Close();
    engine::PrefStore::Instance().DeleteAll();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Runs ChildLoadsAndSavesAgain of this binary in a process of its own.
  int RunChild(const std::filesystem::path& prefs, const std::filesystem::path& out) {
    // The link leads to the running binary whatever its name or the current directory (Linux
    // only). The filter keeps the child to one test; without it the child would run the parent
    // test and start children in turn.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=ProgressRoundTripTest.ChildLoadsAndSavesAgain";
    std::vector<std::string> env_text = {std::string(kPrefsVariable) + "=" + prefs.string(),
                                         std::string(kOutVariable) + "=" + out.string()};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    // These are pointers into env_text, which must neither change nor go away before the spawn.
    // The list has to end with a null pointer.
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // Gives 0 when the child's tests passed, but also when they were skipped. A child ended by a
    // signal counts as -1, like a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Each process makes its own. The child's TearDown therefore removes its own directory and
  // leaves the parent's preference file and JSON in place.
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(ProgressRoundTripTest, AFullRecordReadsBackEqualInANewProcessAndSavesAgainByteForByte) {
  const auto prefs = dir_ / "prefs";
  const auto out = dir_ / "child.json";
  std::string info, modules;
  {
    TempResources res;
    WriteTables(res);
    engine::Engine engine;
    // The store is one object for the whole process; this drops what an earlier test left before
    // the new file is opened.
    engine::PrefStore::Instance().DeleteAll();
    engine::PrefStore::Instance().Open(prefs);
    auto* data = StartManagers(engine);
    data->current_game_data_ = FullRecord();
    data->SaveGameDataAll(false, false);
    ASSERT_TRUE(data->IsSaveAllCompleate());
    ASSERT_TRUE(engine::PrefStore::Instance().Commit());
    info = EncryptedPrefStore::GetString(kInfoKey);
    modules = EncryptedPrefStore::GetString(kModulesKey);
    // The file must keep its entries for the child, so the store is closed before it is emptied.
    // Emptying it makes sure that the later reads come from the file and not from memory.
    engine::PrefStore::Instance().Close();
    engine::PrefStore::Instance().DeleteAll();
  }
  // Without this, two empty texts would compare equal at the end.
  ASSERT_FALSE(info.empty());
  ASSERT_EQ(RunChild(prefs, out), 0);
  // The child's record, as it loaded it.
  EXPECT_EQ(ReadFile(out), engine::JsonRecord::ToJson(FullRecord()));

  // What the child wrote back after loading is what was written here.
  engine::PrefStore::Instance().Open(prefs);
  EXPECT_EQ(EncryptedPrefStore::GetString(kInfoKey), info);
  EXPECT_EQ(EncryptedPrefStore::GetString(kModulesKey), modules);
}

TEST_F(ProgressRoundTripTest, ChildLoadsAndSavesAgain) {
  const char* prefs = std::getenv(kPrefsVariable);
  const char* out = std::getenv(kOutVariable);
  if (!prefs || !out) GTEST_SKIP() << "runs as the child of the round-trip test";

  TempResources res;
  WriteTables(res);
  engine::Engine engine;
  // The path belongs to the parent's directory, so the save below changes the very file that the
  // parent reads next.
  engine::PrefStore::Instance().Open(prefs);
  auto* data = StartManagers(engine);
  data->LoadSavedGameData();
  // Loading takes two steps: the saved texts are read first, and only then does LoadGameData turn
  // them into the current record.
  ASSERT_TRUE(data->IsLoadedSaveData());
  data->LoadGameData();

  const Game_Data expected = FullRecord();
  EXPECT_TRUE(Members(data->current_game_data_) == Members(expected));
  EXPECT_EQ(SavedModules(data->current_game_data_), SavedModules(expected));
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // save. The checks above don't stop the test, so the parent gets the JSON even when they fail.
  std::ofstream(out, std::ios::binary) << engine::JsonRecord::ToJson(data->current_game_data_);

  data->SaveGameDataAll(false, false);
  ASSERT_TRUE(engine::PrefStore::Instance().Commit());
}

// The names are part of the saved format, exactly as they are spelled: renaming a field would
// change its key in the saved text. The parsed object has to keep insertion order, as sorted keys
// would put accumulate_gold_ first instead of vailde_data.
TEST(ProgressTextTest, KeysAreTheFieldNamesInDeclarationOrder) {
  auto json = engine::JsonRecord::Json::parse(engine::JsonRecord::ToJson(Game_Data{}));
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {"vailde_data",
                                             "gold_",
                                             "accumulate_gold_",
                                             "total_gold_",
                                             "loan_gold_",
                                             "have_technical_point_",
                                             "accumulate_techinical_point",
                                             "total_accumulate_techinical_point_",
                                             "board_key_",
                                             "remain_battery_",
                                             "battery_key_",
                                             "last_connect_time_",
                                             "play_time_",
                                             "accumulate_play_time_",
                                             "battery_discharge_state_",
                                             "active_booster_count_",
                                             "active_repair_count_",
                                             "active_booster_signal_",
                                             "exp_",
                                             "new_exp_",
                                             "gem_",
                                             "reward_first_gem_",
                                             "reward_reassemble_gem_",
                                             "reward_event_value_",
                                             "boost_start_time_double_gold_",
                                             "boost_end_time_double_gold_",
                                             "boost_start_time_double_signal_",
                                             "boost_end_time_double_signal_",
                                             "boost_start_time_double_battery_",
                                             "boost_end_time_double_battery_",
                                             "board_upgrade_end_time_",
                                             "coupon_flag_",
                                             "reassemble_add_gold_",
                                             "reassemble_count_",
                                             "gem_restore_claim_",
                                             "gem_event_claim_"};
  EXPECT_EQ(keys, expected);
  // A new record stores this text for a time that was never set.
  EXPECT_EQ(json["board_upgrade_end_time_"], "0001-01-01 00:00:00");
}
