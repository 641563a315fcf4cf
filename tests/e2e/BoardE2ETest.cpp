// The income loop through the real binary and its driver, played as a player
// would: no taps at first, then taps by screen coordinates on the battery and
// the modules; saved progress written beforehand where a test needs a
// particular board. These count every coin of an undisturbed board, so they
// run without breakdowns and bonus switch (ZORVIK_DEV_NO_EVENTS); the events
// have their own tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "data/EncryptedPrefStore.h"
#include "data/Path_Manager.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/GameProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::vector<engine::Vec3> RouteOf(int generation) {
  engine::Engine engine;
  auto* paths = engine.GetScene().CreateObject("Paths")->AddComponent<Path_Manager>();
  paths->ReadPath();
  return paths->waypoints_[generation];
}

float DistanceToRoute(const std::vector<engine::Vec3>& route, double x, double y) {
  float best = 1e9f;
  for (std::size_t i = 1; i < route.size(); ++i) {
    const double ax = route[i - 1].x, ay = route[i - 1].y, bx = route[i].x, by = route[i].y;
    const double len = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    double t = len > 0 ? ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, static_cast<float>(std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay)))));
  }
  return best;
}

// The game without its timed events.
Game::Options Calm() {
  Game::Options options;
  options.env = {"ZORVIK_DEV_NO_EVENTS=1"};
  return options;
}

class BoardE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-board-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    shots_ = fs::path(ZORVIK_HELPER_DIR) / "board-shots";
    fs::create_directories(shots_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  json ToPlay(Game& game, bool story = true) { return ::ToPlay(game, story); }
  static const json* ModuleOf(const json& board, const std::string& slot) { return ::ModuleOf(board, slot); }

  fs::path dir_;
  fs::path shots_;
};

TEST_F(BoardE2ETest, UntouchedTheFirstBoardEarnsFromEverySignalAndASecondStartKeepsIt) {
  const auto route = RouteOf(1);
  std::map<std::string, int64_t> reward;  // slot → payout per full gauge
  json saved_progress;
  {
    Game game(dir_, "en", Calm());
    json state = ToPlay(game);
    json board = state["board"];
    ASSERT_EQ(board["generation"], 1);
    const int64_t start_gold = board["gold"];
    const int32_t cost = 6;  // board 1's signal cost
    const int32_t start_battery = board["battery"]["remain"];

    std::map<std::string, int> last_gauge, wraps, touches;
    std::set<int> signal_keys;
    double last_wrap = 0, now = 0;
    int64_t gold = start_gold;
    int off_route = 0, samples = 0;
    for (const auto& signal : board["signals"]) signal_keys.insert(signal["key"].get<int>());
    const std::size_t already_out = signal_keys.size();  // paid before the first look
    for (const auto& module : board["modules"]) {
      last_gauge[module["slot"]] = module["gauge"];
      if (module["bought"]) reward[module["slot"]] = Payout(module["key"], module["level"]);
    }
    auto sample = [&] {
      json b = game.State()["board"];
      now = game.State()["time"];
      for (const auto& signal : b["signals"]) {
        signal_keys.insert(signal["key"].get<int>());
        ++samples;
        if (DistanceToRoute(route, signal["x"], signal["y"]) > 1.0f) ++off_route;
      }
      for (const auto& module : b["modules"]) {
        const std::string slot = module["slot"];
        const int gauge = module["gauge"];
        if (gauge != last_gauge[slot]) ++touches[slot];
        if (gauge < last_gauge[slot]) {
          ++wraps[slot];
          last_wrap = now;
        }
        last_gauge[slot] = gauge;
      }
      // Every rise of gold is made of module payouts.
      const int64_t rise = b["gold"].get<int64_t>() - gold;
      if (rise != 0) {
        bool single = false;
        for (const auto& [slot, r] : reward) single |= rise == r;
        int64_t both = 0;
        for (const auto& [slot, r] : reward) both += r;
        EXPECT_TRUE(single || rise == both) << "a rise of " << rise << " at " << now;
      }
      gold = b["gold"];
      // The battery pays each signal that left.
      EXPECT_EQ(b["battery"]["remain"].get<int>(),
                start_battery - cost * static_cast<int>(signal_keys.size() - already_out))
          << "at " << now;
      return b;
    };
    const double began = state["time"];
    while (now < began + 60) {
      game.Advance(0.1);
      sample();
    }
    // Then to a moment when no payout is on its way.
    for (int i = 0; i < 100 && now - last_wrap < 0.6; ++i) {
      game.Advance(0.1);
      sample();
    }
    EXPECT_GE(signal_keys.size(), 20u) << "a signal every 3 s";
    EXPECT_GT(samples, 300);
    EXPECT_EQ(off_route, 0) << "every sampled signal lies on route 1";
    int64_t expected = start_gold;
    for (const auto& [slot, r] : reward) {
      EXPECT_GE(touches[slot], 15) << slot << " is touched by the signals";
      EXPECT_GE(wraps[slot], 4) << slot << "'s gauge fills and wraps";
      expected += wraps[slot] * r;
    }
    EXPECT_EQ(gold, expected) << "gold rose by exactly the payouts";
    game.Screenshot(shots_ / "income.png");

    // The exit question saves; play goes on under it; yes quits, and quitting saves again.
    game.Back();
    game.Advance(0.5);
    const json asked = game.State();
    EXPECT_LE(asked["progress"]["gold_"].get<int64_t>(), asked["board"]["gold"].get<int64_t>());
    saved_progress["gold_"] = asked["board"]["gold"];
    game.Tap("PopupCanvas/NormalPopup/Yes");
    EXPECT_EQ(game.Finish(), 0);
  }

  Game again(dir_, "en", Calm());
  std::set<std::string> states;
  for (int i = 0; i < 30; ++i) {
    states.insert(again.FlowState());
    if (again.FlowState() == "InGame_Loading") break;
    again.Advance(0.25);
  }
  EXPECT_FALSE(states.count("Intro_Prolog")) << "no story on a second start";
  EXPECT_TRUE(states.count("Intro_Game"));
  for (int i = 0; i < 40 && again.FlowState() != "InGame_Game"; ++i) again.Advance(0.25);
  json board = again.State()["board"];
  EXPECT_EQ(board["gold"], saved_progress["gold_"]);
  EXPECT_GT(board["gold"].get<int64_t>(), 300);
}

TEST_F(BoardE2ETest, RunEmptyTheBatteryRechargesAndTapsOnItChargeIt) {
  Game game(dir_, "en", Calm());
  ToPlay(game);
  json board;
  for (int i = 0; i < 200; ++i) {
    game.Advance(1);
    board = game.State()["board"];
    if (board["battery"]["state"].get<int>() & 16) break;
  }
  ASSERT_TRUE(board["battery"]["state"].get<int>() & 16) << "discharged";
  // Its first timed step comes at once: it says it is recharging, not that it is empty.
  EXPECT_EQ(game.Text("MainBoard/Battery/Notice"), "Recharging… Tap to charge faster.");
  game.Screenshot(shots_ / "battery-empty.png");

  // Timed steps of 7 every 3 s, and one free signal every 10 s.
  std::set<int> keys;
  for (const auto& s : board["signals"]) keys.insert(s["key"].get<int>());
  const int remain = board["battery"]["remain"];
  std::set<int> weak;
  for (int i = 0; i < 100; ++i) {
    game.Advance(0.1);
    const json now = game.State()["board"];
    for (const auto& s : now["signals"])
      if (!keys.count(s["key"].get<int>()) && s["weak"].get<bool>()) weak.insert(s["key"].get<int>());
  }
  board = game.State()["board"];
  const int stepped = board["battery"]["remain"].get<int>() - remain;
  EXPECT_TRUE(stepped == 21 || stepped == 28) << stepped << " in 10 s";
  EXPECT_EQ(weak.size(), 1u) << "one weak, free signal in 10 s";

  // Taps on the battery where it is on screen: the board's finger charge each.
  const int finger = Row("BoardData", "board_infos_", "key_", 1)["battery_charge_"];
  const auto [x, y] = game.Centre("MainBoard/Battery/Booster");
  ASSERT_GT(x, 0);
  const int before = game.State()["board"]["battery"]["remain"];
  for (int i = 0; i < 5; ++i) EXPECT_EQ(game.TapAt(x, y)["hit"], "MainBoard/Battery/Booster");
  EXPECT_EQ(game.State()["board"]["battery"]["remain"].get<int>(), before + 5 * finger);

  // An upgrade charges its price and raises the capacity.
  for (int i = 0; i < 120 && game.State()["board"]["gold"].get<int64_t>() < 400; ++i) game.Advance(1);
  const json battery1 = Row("BatteryData", "battery_infos_", "key_", 1);
  const json battery2 = Row("BatteryData", "battery_infos_", "key_", 2);
  game.Advance(0.1);  // the button shows on the next step
  board = game.State()["board"];
  ASSERT_GE(board["gold"].get<int64_t>(), battery1["change_cost_"].get<int64_t>());
  const auto [ux, uy] = game.Centre("MainBoard/Battery/Buttons/upgrade_button");
  ASSERT_GT(ux, 0) << "the upgrade button shows";
  EXPECT_EQ(game.TapAt(ux, uy)["hit"], "MainBoard/Battery/Buttons/upgrade_button");
  json after = game.State()["board"];
  EXPECT_EQ(after["gold"].get<int64_t>(), board["gold"].get<int64_t>() - battery1["change_cost_"].get<int64_t>());
  EXPECT_EQ(after["battery"]["key"], 2);
  EXPECT_EQ(after["battery"]["capacity"], battery2["battery_capacity_"]);
  EXPECT_EQ(after["battery"]["remain"], battery2["battery_capacity_"]);
  EXPECT_FALSE(after["battery"]["state"].get<int>() & 16) << "full again";
}

TEST_F(BoardE2ETest, TappingModulesLevelsUpBuysAndUpgrades) {
  // A player with gold to spend whose cpu is at the top of its level.
  WriteSave(
      dir_ / "data", {{"gold_", 100'000}, {"board_key_", 1}},
      {{"modules_",
        {{{"module_key_", 1011}, {"current_level_", 10}, {"current_durability_", 1000}, {"active_module_slot_", 1}},
         {{"module_key_", 1021}, {"current_level_", 1}, {"current_durability_", 1000}, {"active_module_slot_", 1}}}}});
  Game game(dir_, "en", Calm());
  json board = ToPlay(game)["board"];
  ASSERT_EQ(board["gold"], 100'000);

  // The ram's level-up icon, tapped where it shows.
  const std::string ram = "MainBoard/Modules/ram_1021/Module";
  auto [lx, ly] = game.Centre(ram + "/LevelUp");
  ASSERT_GT(lx, 0);
  EXPECT_EQ(game.TapAt(lx, ly)["hit"], ram + "/LevelUp");
  json after = game.State()["board"];
  const json ramRow = Row("ModuleData", "modules_", "module_key_", 1021);
  EXPECT_EQ(after["gold"].get<int64_t>(), 100'000 - ramRow["lvup_cost_"].get<int64_t>()) << "level 1's price";
  EXPECT_EQ((*ModuleOf(after, "ram"))["level"], 2);
  EXPECT_GT(Payout(1021, 2), Payout(1021, 1));

  // The ram now pays the level-2 amount: the gold of the next stretch is exactly
  // the payouts of the gauges that wrapped in it, the ram's at its new level.
  {
    std::map<std::string, int> gauge;
    std::map<std::string, int64_t> pays;
    for (const auto& module : after["modules"])
      if (module["bought"]) {
        gauge[module["slot"]] = module["gauge"];
        pays[module["slot"]] = Payout(module["key"], module["level"]);
      }
    EXPECT_EQ(pays["ram"], Payout(1021, 2));
    const int64_t start = after["gold"];
    int64_t expected = start;
    bool ram_paid = false;
    json b;
    for (int i = 0; i < 400 && !ram_paid; ++i) {
      game.Advance(0.1);
      b = game.State()["board"];
      for (const auto& module : b["modules"]) {
        if (!module["bought"]) continue;
        const std::string slot = module["slot"];
        if (module["gauge"].get<int>() < gauge[slot]) {
          expected += pays[slot];
          ram_paid |= slot == "ram";
        }
        gauge[slot] = module["gauge"];
      }
    }
    ASSERT_TRUE(ram_paid);
    game.Advance(0.5);  // the payout lands 0.3 s after the wrap; no gauge fills that fast
    EXPECT_EQ(game.State()["board"]["gold"].get<int64_t>(), expected);
    after = game.State()["board"];
  }

  // Buying the rom for sale in its empty slot by tapping the slot.
  const json romRow = Row("ModuleData", "modules_", "module_key_", 1031);
  auto [bx, by] = game.Centre("MainBoard/Modules/rom_1031/Module/Module_Image");
  int64_t gold = after["gold"];
  game.TapAt(bx, by);
  after = game.State()["board"];
  EXPECT_EQ(after["gold"].get<int64_t>(), gold - romRow["purchase_price_"].get<int64_t>());
  EXPECT_TRUE((*ModuleOf(after, "rom"))["bought"].get<bool>());
  // Signals touch it from then on.
  const int romGauge = (*ModuleOf(after, "rom"))["gauge"];
  bool touched = false;
  for (int i = 0; i < 80 && !touched; ++i) {
    game.Advance(0.1);
    touched = (*ModuleOf(game.State()["board"], "rom"))["gauge"] != romGauge;
  }
  EXPECT_TRUE(touched) << "the bought rom is touched";

  // The cpu at its top level changes into its successor.
  const json next = Row("ModuleData", "modules_", "module_key_", 1012);
  auto [ux, uy] = game.Centre("MainBoard/Modules/cpu_1011/Module/Upgrade");
  ASSERT_GT(ux, 0) << "the upgrade icon shows";
  gold = game.State()["board"]["gold"];
  game.TapAt(ux, uy);
  after = game.State()["board"];
  EXPECT_EQ(after["gold"].get<int64_t>(), gold - next["purchase_price_"].get<int64_t>());
  EXPECT_EQ((*ModuleOf(after, "cpu"))["key"], 1012);
  EXPECT_EQ((*ModuleOf(after, "cpu"))["level"], 1);
  game.Advance(3.5);
  game.Screenshot(shots_ / "modules.png");
}

TEST_F(BoardE2ETest, EachGenerationLoadsItsBoardModulesAndBattery) {
  const json slots = Table("BoardSlotData")["board_slots_"];
  const std::pair<double, double> battery[] = {{49, 56}, {-258, -532}, {31, 87}, {222, -194.5}, {-172.6, -181}};
  for (int generation = 1; generation <= 5; ++generation) {
    SCOPED_TRACE(generation);
    const fs::path dir = dir_ / std::to_string(generation);
    WriteSave(dir / "data", {{"board_key_", generation}});
    Game game(dir, "en", Calm());
    json board = ToPlay(game)["board"];
    EXPECT_EQ(board["generation"], generation);
    EXPECT_TRUE(game.Active("MainBoard/BoardImages/Board"));
    int count = 0;
    for (const auto& slot : slots) {
      if (slot["generation_"] != generation) continue;
      ++count;
      const json* module = ModuleOf(board, slot["module_slot_name_"]);
      ASSERT_NE(module, nullptr) << slot["module_slot_name_"];
      EXPECT_NEAR((*module)["x"].get<double>(), slot["position_x_"].get<double>(), 0.01);
      EXPECT_NEAR((*module)["y"].get<double>(), slot["position_y_"].get<double>(), 0.01);
    }
    EXPECT_EQ(board["modules"].size(), static_cast<std::size_t>(count));
    EXPECT_NEAR(board["battery"]["x"].get<double>(), battery[generation - 1].first, 0.01);
    EXPECT_NEAR(board["battery"]["y"].get<double>(), battery[generation - 1].second, 0.01);
    EXPECT_EQ(board["battery"]["key"], 1);
    if (generation == 1 || generation == 5) {
      game.Advance(6.5);  // past the fade, a signal in flight
      EXPECT_FALSE(game.State()["board"]["signals"].empty());
      game.Screenshot(shots_ / ("generation-" + std::to_string(generation) + ".png"));
    }
    EXPECT_EQ(game.Finish(), 0);
  }
}

}  // namespace
