// Breakdowns, repairs and the bonus switch through the real binary and its
// driver, with a fixed seed, as a player meets them: two untouched hours on
// the first board, taps by screen coordinates on a broken module and on the
// repair popup's answers, the switch caught and missed, and the same seed
// giving the same game twice.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "services/AdvertManager.h"
#include "tests/e2e/BoardPlay.h"
#include "tests/e2e/GameProcess.h"

namespace {

constexpr double kFrame = 1.0 / 30;

// The breakdown chances of a generation by type, from the shipped event table.
std::map<std::string, int> ChancesOf(int generation) {
  static const char* kNames[] = {"",
                                 "Module_Failure",
                                 "Module_Heating",
                                 "Module_Delay",
                                 "Battery_Heating",
                                 "Battery_Discharge",
                                 "Battery_Delay",
                                 "Board_Flooding",
                                 "Board_Screen_Breakage"};
  std::map<std::string, int> chances;
  const json table = Table("EventData");
  for (const auto& row : table["event_infos_"])
    if (row["type_"] == "board")
      chances[kNames[row["sub_type_"].get<int>()]] = row["gne_" + std::to_string(generation) + "_"].get<int>();
  return chances;
}

// What repairing a module pays: the timed repair, and twice that for gems or an advertisement.
int64_t ModuleRepairReward(int32_t key, int level, const std::string& kind) {
  const json row = Row("ModuleData", "modules_", "module_key_", key);
  const float k = kind == "Module_Failure" ? 0.8f : kind == "Module_Heating" ? 1.2f : 1.0f;
  const double r = row["reward_gold_"].get<double>(), p1 = row["property_1_"].get<double>();
  const int64_t l = std::max(level - 1, 0);
  return static_cast<int64_t>(static_cast<double>(k * row["repair_cost_"].get<float>()) *
                              (static_cast<double>(l * row["reward_gold_"].get<int64_t>()) / std::pow(p1, 3.0) + r));
}

// The title the repair popup shows for a breakdown.
const char* RepairTitle(const std::string& kind) {
  if (kind == "Module_Failure") return "Module Failure";
  if (kind == "Module_Heating") return "Module Overheating";
  return "Module Lag";
}

class EventsE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvik-events-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    shots_ = fs::path(ZORVIK_HELPER_DIR) / "events-shots";
    fs::create_directories(shots_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Into play on a network (the advertisements need one).
  json Play(Game& game, bool story = true) {
    json state = ToPlay(game, story);
    game.Ok({{"cmd", "network"}, {"reachable", true}});
    return state;
  }
  // The help cards a first start collects cover the lower board: closed as a player would.
  // Closes the hint cards one by one, each where it shows in the board's view.
  static void CloseHelpCards(Game& game) {
    for (int round = 0; round < 12; ++round) {
      bool closed = false;
      const auto cards = game.Tree("PopupCanvas/HelpBoard");
      const json view = cards.count("PopupCanvas/HelpBoard") ? cards.at("PopupCanvas/HelpBoard")["rect"] : json();
      if (!view.is_object()) return;
      const double top = view["y"].get<double>(), bottom = top + view["h"].get<double>();
      for (const auto& [path, node] : cards)
        if (node["active"].get<bool>() && path.ends_with("/Close") && node["rect"].is_object() &&
            node["rect"]["y"].get<double>() + node["rect"]["h"].get<double>() / 2 >= top &&
            node["rect"]["y"].get<double>() + node["rect"]["h"].get<double>() / 2 <= bottom) {
          const json& r = node["rect"];
          game.TapAt(r["x"].get<double>() + r["w"].get<double>() / 2, r["y"].get<double>() + r["h"].get<double>() / 2);
          closed = true;
          break;
        }
      if (!closed) return;
      game.Advance(0.2);
    }
  }
  static std::string ModulePath(const json& breakdown) {
    return "MainBoard/Modules/" + breakdown["slot"].get<std::string>() + "_" +
           std::to_string(breakdown["key"].get<int>()) + "/Module";
  }
  // Plays on until a module breaks down (and the screen is whole); that breakdown.
  static json NextModuleBreakdown(Game& game, double limit = 3600) {
    const double end = game.State()["time"].get<double>() + limit;
    while (game.Advance(1) < end) {
      const json board = game.State()["board"];
      if (board["phone_state"].get<int>() & 4) continue;
      for (const auto& b : board["breakdowns"])
        if (b["where"] == "module" && !b["repairing"].get<bool>()) return b;
    }
    ADD_FAILURE() << "no module broke down";
    return nullptr;
  }
  static const json* BreakdownOf(const json& board, const json& breakdown) {
    for (const auto& b : board["breakdowns"])
      if (b["where"] == breakdown["where"] && b.value("slot", "") == breakdown.value("slot", "")) return &b;
    return nullptr;
  }
  // The amount of the newest "repair complete" line.
  static int64_t LastRepairReward(Game& game) {
    const json lines = game.Ok({{"cmd", "log"}, {"count", 200}})["lines"];
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      const std::string text = (*it)["text"];
      if (!text.starts_with("repair complete: ")) continue;
      const auto comma = text.rfind(", ");
      return std::stoll(text.substr(comma + 2));
    }
    return -1;
  }

  fs::path dir_;
  fs::path shots_;
};

TEST_F(EventsE2ETest, TwoUntouchedHoursOnTheFirstBoard) {
  Game game(dir_, "en");
  json state = Play(game);
  const double began = state["time"];
  json board = state["board"];
  ASSERT_EQ(board["generation"], 1);
  const std::map<std::string, int> allowed = ChancesOf(1);
  for (const auto& [kind, chance] : allowed)
    EXPECT_EQ(board["breakdown_chances"][kind]["base"], chance) << kind << ": generation 1's chance";

  struct Seen {
    std::string kind, where, slot;
    double since, repaired_by = 0, ended = -1;
  };
  std::map<std::string, Seen> seen;  // by where, slot and since
  std::vector<double> checks;
  std::set<std::string> shots;
  int screen_taps = 0, failed_samples = 0, hold_measured = 0;
  double hold = 0;
  json previous = board;
  double now = began;
  while (now < began + 7200) {
    // Finer steps while a delayed module may be holding a signal.
    bool delayed = false;
    for (const auto& b : previous["breakdowns"]) delayed |= b["kind"] == "Module_Delay";
    const double step = delayed && hold_measured < 2 ? 0.1 : 1.0;
    now = game.Advance(step);
    state = game.State();
    board = state["board"];

    const json& ec = board["event_checks"];
    if (checks.size() < ec["count"].get<std::size_t>()) checks.push_back(ec["last"].get<double>());

    std::set<std::string> present;
    for (const auto& b : board["breakdowns"]) {
      const std::string id = b["where"].get<std::string>() + "/" + b.value("slot", "") + "/" +
                             std::to_string(std::llround(b["since"].get<double>() * 1000));
      present.insert(id);
      if (!seen.count(id)) {
        seen[id] = {b["kind"], b["where"], b.value("slot", ""), b["since"],
                    now + (b["auto_repair_in"].is_null() ? 0.0 : b["auto_repair_in"].get<double>())};
        EXPECT_FALSE(b["repairing"].get<bool>()) << "nobody repairs it";
      }
      // A failed module's gauge stands still: it earns nothing.
      if (b["kind"] == "Module_Failure")
        for (const auto& before : previous["modules"])
          if (before["slot"] == b["slot"])
            for (const auto& after : board["modules"])
              if (after["slot"] == b["slot"] && (before["state"].get<int>() & 4)) {
                EXPECT_EQ(after["gauge"], before["gauge"]) << "a failed " << b["slot"] << " at " << now;
                ++failed_samples;
              }
      // The first of each kind on camera.
      const std::string kind = b["kind"];
      if (!shots.count(kind) && now - b["since"].get<double>() > 2) {
        shots.insert(kind);
        game.Screenshot(shots_ / (kind + ".png"));
      }
    }
    for (auto& [id, s] : seen)
      if (s.ended < 0 && !present.count(id)) s.ended = now;

    // A delayed module holds each signal it touches for 5 s.
    if (step < 1) {
      for (const auto& signal : board["signals"])
        if (signal["state"] == "pause") hold += step;
      for (const auto& signal : previous["signals"])
        if (signal["state"] == "pause") {
          bool still = false;
          for (const auto& s : board["signals"]) still |= s["key"] == signal["key"] && s["state"] == "pause";
          bool gone = true;
          for (const auto& s : board["signals"]) gone &= s["key"] != signal["key"];
          if (!still && !gone) {
            EXPECT_NEAR(hold, 5.0, 0.25) << "signal " << signal["key"] << " held at " << now;
            ++hold_measured;
            hold = 0;
          }
        }
    }

    // A broken screen: taps on the modules and on the battery are refused,
    // with a notice that says why, and open nothing of theirs.
    if ((board["phone_state"].get<int>() & 4) && screen_taps < 2) {
      ++screen_taps;
      for (const auto& module : board["modules"]) {
        if (!module["bought"].get<bool>()) continue;
        const std::string path = "MainBoard/Modules/" + module["slot"].get<std::string>() + "_" +
                                 std::to_string(module["key"].get<int>()) + "/Module/Module_Image";
        const auto [x, y] = game.Centre(path);
        const json tap = game.Send({{"cmd", "tap"}, {"x", x}, {"y", y}});
        if (tap.value("hit", "") != path) continue;  // another chip's icon lies over its middle
        EXPECT_TRUE(game.Active("PopupCanvas/NoticeAutoHidePopup")) << tap.dump();
        EXPECT_FALSE(game.Active("PopupCanvas/ModuleInfoPopup"));
      }
      const auto [bx, by] = game.Centre("MainBoard/Battery/Gauge");
      game.Send({{"cmd", "tap"}, {"x", bx}, {"y", by}});
      EXPECT_FALSE(game.Active("PopupCanvas/BatteryInfoPopup"));
      EXPECT_FALSE(game.Active("PopupCanvas/WarningPopup"));
    }
    // A flooded board doubles every other chance (on top of what a heating
    // module adds to the battery's heating and a heating battery to the
    // modules' delay).
    if (board["phone_state"].get<int>() & 8) {
      std::map<std::string, int> tied;
      for (const auto& b : board["breakdowns"]) {
        if (b["kind"] == "Module_Heating") tied["Battery_Heating"] += 1000;
        if (b["kind"] == "Battery_Heating") tied["Module_Delay"] += 200;
      }
      for (const auto& [kind, chance] : allowed)
        EXPECT_EQ(board["breakdown_chances"][kind]["extra"].get<int>(),
                  (kind == "Board_Flooding" ? 0 : chance) + tied[kind])
            << kind << " while flooded, at " << now;
    }
    previous = board;
  }

  // The checks: 30 s after play began, then every 30 s.
  ASSERT_GE(checks.size(), 239u);
  EXPECT_NEAR(checks.front() - began, 30, 0.3) << "play began at most a quarter second before we looked";
  for (std::size_t i = 1; i < checks.size(); ++i) EXPECT_NEAR(checks[i] - checks[i - 1], 30, kFrame / 2) << i;

  std::set<std::string> kinds;
  int repaired = 0;
  for (const auto& [id, s] : seen) {
    SCOPED_TRACE(id + " " + s.kind);
    kinds.insert(s.kind);
    EXPECT_GT(allowed.at(s.kind), 0) << "a kind generation 1 allows";
    bool at_check = false;
    for (double t : checks) at_check |= std::abs(t - s.since) < 1e-6;
    EXPECT_TRUE(at_check) << "broke at " << s.since << ", not at a check";
    if (s.ended < 0) continue;
    ++repaired;
    EXPECT_NEAR(s.ended, s.repaired_by, 1.05) << "repaired itself after its automatic time";
  }
  EXPECT_GE(seen.size(), 10u);
  for (const char* kind : {"Module_Failure", "Module_Delay", "Board_Flooding", "Board_Screen_Breakage"})
    EXPECT_TRUE(kinds.count(kind)) << "this seed's two hours show " << kind;
  EXPECT_GT(failed_samples, 100);
  EXPECT_GE(hold_measured, 1);
  EXPECT_EQ(screen_taps, 2);

  // The automatic repairs paid no gold: every one of them says so.
  const json lines = game.Ok({{"cmd", "log"}})["lines"];
  int automatic = 0;
  for (const auto& line : lines) {
    const std::string text = line["text"];
    if (!text.starts_with("repair complete: ")) continue;
    ++automatic;
    EXPECT_TRUE(text.ends_with(", 0 gold")) << text;
  }
  EXPECT_EQ(automatic, repaired);
}

TEST_F(EventsE2ETest, ATappedBrokenModuleOffersItsRepairAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* name;
    int64_t gems;
    const char* ads;
  } cases[] = {{"timed repair", 0, "watched"},
               {"gems", 99, "watched"},
               {"too few gems, then an advertisement", 49, "watched"},
               {"a failed advertisement", 0, "failed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = dir_ / c.name;
    WriteSave(dir / "data", {{"gem_", c.gems}});
    Game::Options options;
    options.settings = {{"ad_simulation", c.ads}, {"development_build", "no"}};
    Game game(dir, "en", options);
    Play(game);
    const json broken = NextModuleBreakdown(game);
    ASSERT_TRUE(broken.is_object());
    CloseHelpCards(game);
    const std::string kind = broken["kind"];
    const std::string module = ModulePath(broken);
    const json before = game.State()["board"];
    const json* row = ModuleOf(before, broken["slot"]);
    const int64_t normal = ModuleRepairReward((*row)["key"], (*row)["level"], kind);

    // A tap on the module where it shows opens the repair popup.
    const auto [mx, my] = game.Centre(module + "/Module_Image");
    EXPECT_TRUE(game.TapAt(mx, my)["hit"].get<std::string>().starts_with(module));
    ASSERT_TRUE(game.Active("PopupCanvas/WarningPopup"));
    game.Advance(0.3);  // it pops in
    EXPECT_EQ(game.Text("PopupCanvas/WarningPopup/Title"), RepairTitle(kind));
    const std::string content = game.Text("PopupCanvas/WarningPopup/Content");
    EXPECT_NE(content.find("Repair reward: " + std::to_string(normal) + " gold"), std::string::npos) << content;
    EXPECT_NE(content.find("Instant repair reward: " + std::to_string(2 * normal) + " gold"), std::string::npos);
    EXPECT_EQ(game.Text("PopupCanvas/WarningPopup/AdText"), "Instant repair for 50 gems");
    if (std::string(c.name) == "timed repair") game.Screenshot(shots_ / "repair-popup.png");
    auto answer = [&](const char* button) {
      const std::string path = std::string("PopupCanvas/WarningPopup/") + button;
      const auto [x, y] = game.Centre(path);
      EXPECT_EQ(game.TapAt(x, y)["hit"], path);
    };
    auto still_broken = [&] { return BreakdownOf(game.State()["board"], broken) != nullptr; };
    const int64_t gold = game.State()["board"]["gold"];
    const int64_t gems = game.State()["board"]["gem"];

    if (std::string(c.name) == "timed repair") {
      answer("Normal");
      const json repairing = *BreakdownOf(game.State()["board"], broken);
      EXPECT_TRUE(repairing["repairing"].get<bool>());
      EXPECT_TRUE(repairing["auto_repair_in"].is_null()) << "no more automatic repair";
      const double seconds = repairing["repair_left"];
      EXPECT_NEAR(seconds, kind == "Module_Delay" ? 30 : kind == "Module_Failure" ? 60 : 120, 0.01);
      game.Advance(seconds - 0.5);
      EXPECT_TRUE(still_broken());
      game.Advance(0.9);
      EXPECT_FALSE(still_broken());
      EXPECT_EQ(LastRepairReward(game), normal);
    } else if (std::string(c.name) == "gems") {
      // Time stands still through a tap: the gold moves by the reward alone.
      answer("Gem");
      const json after = game.State()["board"];
      EXPECT_EQ(BreakdownOf(after, broken), nullptr) << "repaired at once";
      EXPECT_EQ(after["gem"].get<int64_t>(), gems - 50);
      EXPECT_EQ(after["gold"].get<int64_t>(), gold + 2 * normal);
    } else if (std::string(c.name) == "too few gems, then an advertisement") {
      answer("Gem");
      json after = game.State()["board"];
      EXPECT_EQ(after["gem"].get<int64_t>(), gems) << "no gems taken";
      EXPECT_EQ(after["gold"].get<int64_t>(), gold);
      EXPECT_TRUE(still_broken());
      EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), "Gem Shop");
      game.Advance(0.3);
      const auto [ox, oy] = game.Centre("PopupCanvas/NormalPopup/Ok");
      game.TapAt(ox, oy);
      // Asked again, the player watches an advertisement instead.
      game.TapAt(mx, my);
      game.Advance(0.3);
      answer("Ad");
      // The interstitial's picture holds the screen for its seconds, then the repair is paid.
      game.Advance(0.2);
      EXPECT_TRUE(game.State()["house_ad"]["interstitial_showing"].get<bool>());
      EXPECT_TRUE(game.Active("HouseAds/HouseAdCanvas/HouseAd/Countdown"));
      EXPECT_TRUE(still_broken());
      game.Advance(5);
      EXPECT_FALSE(game.State()["house_ad"]["interstitial_showing"].get<bool>());
      EXPECT_FALSE(still_broken());
      EXPECT_EQ(LastRepairReward(game), 2 * normal);
      EXPECT_EQ(game.State()["board"]["gem"].get<int64_t>(), gems);
    } else {
      answer("Ad");
      game.Advance(0.2);
      EXPECT_TRUE(still_broken());
      EXPECT_TRUE(game.Active("PopupCanvas/NormalPopup"));
      EXPECT_EQ(game.Text("PopupCanvas/NormalPopup/Title"), "Ad Unavailable");
      game.Screenshot(shots_ / "advertisement-failed.png");
    }
    EXPECT_EQ(game.Finish(), 0);
  }
}

TEST_F(EventsE2ETest, TheSwitchCaughtRaisesTheComboAndItsBuffsMissedItFalls) {
  Game game(dir_, "en");
  Play(game);
  CloseHelpCards(game);
  const json cpu = *ModuleOf(game.State()["board"], "cpu");
  const json ram = *ModuleOf(game.State()["board"], "ram");
  // Plays on until the switch shows; how long it stayed away since it last went.
  double went = game.State()["time"];
  auto next_switch = [&](double& hidden_for) {
    json bonus;
    for (int i = 0; i < 400; ++i) {
      game.Advance(0.1);
      bonus = game.State()["board"]["bonus_switch"];
      if (bonus["visible"].get<bool>()) break;
    }
    hidden_for = game.State()["time"].get<double>() - went;
    return bonus;
  };
  // Until the next switch shows, every rise of gold is made of the payouts,
  // raised by t, of the modules that earn (a failed or delayed one earns
  // nothing, a heating one twice); how many rises there were.
  auto rises_until_next_switch = [&](float t) {
    const int64_t cpu_pays = Payout(cpu["key"], cpu["level"], t), ram_pays = Payout(ram["key"], ram["level"], t);
    int64_t gold = game.State()["board"]["gold"];
    int rises = 0;
    for (int i = 0; i < 400; ++i) {
      game.Advance(0.1);
      const json board = game.State()["board"];
      if (board["bonus_switch"]["visible"].get<bool>()) break;
      const int64_t rise = board["gold"].get<int64_t>() - gold;
      gold = board["gold"];
      if (rise <= 0) continue;
      std::vector<int64_t> pays;
      bool quartered = board["battery"]["state"].get<int>() & 16;  // weak signals pay a quarter
      for (const auto& module : board["modules"]) {
        const int bits = module["state"].get<int>();
        quartered |= (bits & 128) != 0;
        if (!module["bought"].get<bool>() || (bits & (4 | 8))) continue;
        const int64_t p = module["slot"] == "cpu" ? cpu_pays : ram_pays;
        pays.push_back(bits & 16 ? static_cast<int64_t>(static_cast<float>(p) * 2.0f) : p);
      }
      if (quartered) continue;
      std::set<int64_t> sums = {0};
      for (int64_t p : pays)
        for (int64_t sum : std::set<int64_t>(sums)) sums.insert(sum + p);
      EXPECT_TRUE(sums.count(rise)) << "a rise of " << rise << " at " << board["gold"];
      ++rises;
    }
    return rises;
  };

  const std::pair<int, int> buffs[] = {{5, 0}, {10, 0}, {15, 0}, {20, 0}, {25, 10}};
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    double hidden = 0;
    json bonus = next_switch(hidden);
    ASSERT_TRUE(bonus["visible"].get<bool>());
    // 30 s of play between two switches (the first: since play began, a little before we looked).
    EXPECT_NEAR(hidden, 30, step == 1 ? 1.4 : 1.1);
    CloseHelpCards(game);
    if (step == 1) game.Screenshot(shots_ / "bonus-switch.png");
    const auto [x, y] = game.Centre("MainBoard/BonusArea/BonusSwitch");
    EXPECT_EQ(game.TapAt(x, y)["hit"], "MainBoard/BonusArea/BonusSwitch");
    const json board = game.State()["board"];
    went = game.State()["time"];
    EXPECT_FALSE(board["bonus_switch"]["visible"].get<bool>());
    EXPECT_EQ(board["bonus_switch"]["step"], step);
    EXPECT_EQ(board["buffs"].value("add_gold", 0), buffs[step - 1].first);
    EXPECT_EQ(board["buffs"].value("signal_output", 0), buffs[step - 1].second);
    EXPECT_NEAR(board["signal_interval"].get<double>(), 3.0 / (1 + buffs[step - 1].second / 100.0), 1e-5)
        << "the battery's interval";
    EXPECT_TRUE(game.Active("Canvas/UI/IngameUI/Hud/Buffs")) << "the HUD lists the buffs";
    // At step 2 (the battery still full enough) every payout is 10 % larger.
    if (step == 2) {
      ASSERT_GT(Payout(ram["key"], ram["level"], 1.1f), Payout(ram["key"], ram["level"]));
      EXPECT_GT(rises_until_next_switch(1.1f), 1);
    }
    if (step == 5) game.Screenshot(shots_ / "combo-5.png");
  }

  // The next one is left alone: after 10 s it goes, and the combo falls to 4.
  double hidden = 0;
  json bonus = next_switch(hidden);
  ASSERT_TRUE(bonus["visible"].get<bool>());
  double shown = bonus["shown_for"];
  while (game.State()["board"]["bonus_switch"]["visible"].get<bool>() && shown < 20) {
    game.Advance(0.1);
    shown += 0.1;
  }
  EXPECT_NEAR(shown, 10, 0.15);
  const json board = game.State()["board"];
  EXPECT_EQ(board["bonus_switch"]["step"], 4);
  EXPECT_EQ(board["buffs"]["add_gold"], 20);
  EXPECT_EQ(game.Finish(), 0);
}

TEST_F(EventsE2ETest, TheSameSeedPlaysTheSameGame) {
  // Twenty untouched minutes: the breakdowns, the places the switch showed
  // at, and the gold.
  auto play = [&](uint64_t seed, const fs::path& dir) {
    Game::Options options;
    options.seed = seed;
    Game game(dir, "en", options);
    // Both runs on the same clock: the happy hour's kind follows the hour, and
    // twenty minutes begun at different times may cross a full hour at
    // different moments.
    constexpr double kMonday1005 = 1799057100;  // 2027-01-04 10:05 UTC
    game.Ok({{"cmd", "clock"}, {"offset", kMonday1005 - game.State()["device_time"].get<double>()}});
    Play(game);
    json story = json::array();
    std::set<std::string> seen;
    bool shown = false;
    for (int i = 0; i < 1200; ++i) {
      game.Advance(1);
      const json board = game.State()["board"];
      for (const auto& b : board["breakdowns"]) {
        const std::string id = b["kind"].get<std::string>() + " " + b.value("slot", "") + " " + b["since"].dump();
        if (seen.insert(id).second) story.push_back(id);
      }
      const json& bonus = board["bonus_switch"];
      if (bonus["visible"].get<bool>() && !shown) story.push_back({{"switch", {bonus["x"], bonus["y"]}}});
      shown = bonus["visible"].get<bool>();
    }
    story.push_back({{"gold", game.State()["board"]["gold"]}});
    EXPECT_EQ(game.Finish(), 0);
    return story;
  };
  const json first = play(7, dir_ / "first");
  const json again = play(7, dir_ / "again");
  EXPECT_EQ(first, again);
  EXPECT_GT(first.size(), 30u) << "breakdowns and switches happened";
  EXPECT_NE(play(8, dir_ / "other"), first) << "another seed, another game";
}

}  // namespace
