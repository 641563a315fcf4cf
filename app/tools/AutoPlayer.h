#pragma once

// A player of the real game: looks at what the screen shows (the driver's
// state and tree), decides plainly and acts only with taps where a finger
// would go, as its profile's sessions allow, a reaction time after what it
// reacts to has shown. It keeps the battery charged, catches the bonus switch
// some of the time, repairs what it notices breaking (reading the reward off
// the repair popup), buys the purchase that pays back best (by the prices and
// incomes the module and battery popups show: a long press opens a module's,
// where it buys step after step while that stays the best buy), develops the
// next board as soon as it can at the price the board popup asks and takes its
// offline rewards. By its kind it
// watches the videos offered (boosters, charges, doubled rewards, repairs) or
// spends its gems; with `reassemble` it reassembles once the last board has
// been played a while and climbs again.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/tools/ModuleLines.h"
#include "app/tools/BatteryWatch.h"
#include "app/tools/PlayedGame.h"
#include "app/tools/PlayerProfile.h"
#include "app/tools/RunLog.h"
#include "app/tools/ShownGold.h"

class AutoPlayer {
 public:
  struct Options {
    PlayerProfile profile;
    uint64_t seed = 1;
    std::filesystem::path dir;     // the player's data (fresh for a new game)
    std::filesystem::path tables;  // the shipped tables the player reads
    int goal_generation = 5;       // the run ends once this board is played
    double max_active_seconds = std::numeric_limits<double>::infinity();
    // When set: the game saved just before its first development is written
    // there and the run ends.
    std::filesystem::path save_before_development;
    // Reassemble after this many seconds of play on the last board, then
    // climb to the goal again (negative: never).
    double reassemble_after = -1;
  };
  struct Result {
    int generation = 0;
    double world = 0, active = 0;
    int purchases = 0;
    int videos = 0;   // rewarded videos watched to the end
    int gems_spent = 0;
    bool reassembled = false;
    int reassemble_bonus = 0;  // percent on every payout, as the reassemble popup showed it
    bool reached_goal = false;
    bool saved = false;
    std::map<std::string, int> asked;  // driver requests by command
  };

  // The world's first day starts at midnight of this date (2030-01-07, UTC).
  static constexpr int64_t kWorldMidnight = 1894060800;

  // options_ is declared before tables_ and rng_, so those two are built from the member and not
  // from the parameter, which has been moved from. Keep the fields in that order.
  AutoPlayer(Options options, std::ostream& csv)
      : options_(std::move(options)), tables_(options_.tables), log_(csv), rng_(options_.seed) {}

  Result Run() {
    const auto& day = options_.profile.day;
    start_ = kWorldMidnight + (day.empty() ? 8 * 3600 : day.front().start);
    game_ = std::make_unique<PlayedGame>(PlayedGame::Options{options_.dir, options_.seed, start_});
    Event("session start");
    for (int session = 0;; ++session) {
      session_ = session;
      const double end = options_.profile.AlwaysOn() ? std::numeric_limits<double>::infinity()
                                                     : SessionStart(session) + day[session % day.size()].length;
      while (!done_ && World() < end) Tick();
      if (done_ || options_.profile.AlwaysOn()) break;
      const double next = SessionStart(session + 1);
      if (next / 86400.0 > options_.profile.max_days) break;
      Event("session end");
      game_->Away(next - World());
      session_ = session + 1;
      ComeBack();
    }
    Event(reached_goal_ ? "goal" : "end");
    Result r;
    r.generation = generation_;
    r.world = World();
    r.active = Active();
    r.purchases = purchases_;
    r.videos = videos_;
    r.gems_spent = static_cast<int>(gems_spent_);
    r.reassembled = reassembled_;
    r.reassemble_bonus = reassemble_bonus_;
    r.reached_goal = reached_goal_;
    r.saved = saved_;
    r.asked = game_->Asked();
    game_.reset();
    return r;
  }

 private:
  struct Point {
    // The negative default means no place on the screen; TapAt refuses it.
    double x = -1, y = -1;
  };
  struct Option {
    std::string what;  // "level_up cpu", "buy rom", "change cpu", "battery"
    int64_t cost = 0;
    double gain = 0;  // gold a second it adds
    Point at;
    std::string expect;  // part of the path that must take the tap
  };

  static constexpr double kTick = 2.0;
  static constexpr double kRowEvery = 60.0;
  static constexpr int kTapsPerTick = 6;
  static constexpr double kLongPress = 1.2;  // seconds held for a module's details

  // ---- time ----
  double World() const { return game_->DeviceTime() - static_cast<double>(start_); }
  double Active() const { return game_->GameTime(); }
  double SessionStart(int session) const {
    const auto& day = options_.profile.day;
    const int64_t first = day.front().start;
    const int64_t n = static_cast<int64_t>(day.size());
    return static_cast<double>((session / n) * 86400 + day[session % n].start - first);
  }
  void Wait(double seconds) {
    const double before = Active();
    game_->Advance(seconds);
    const double spent = Active() - before;
    if (discharged_) discharged_seconds_ += spent;
  }
  double Uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
  double Exponential(double mean) { return -mean * std::log(1.0 - Uniform()); }
  // The time a person takes to act on what has just shown.
  void React() {
    const auto& p = options_.profile;
    Wait(std::min(5.0, p.reaction_min + Exponential(std::max(0.0, p.reaction_mean - p.reaction_min))));
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
      lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
  }
  // A text field of an answer, "" when missing or null.
  static std::string Text(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  }

  // ---- one look at the screen and what follows from it ----
  void Tick() {
    if (Active() >= options_.max_active_seconds) {
      done_ = true;
      return;
    }
    state_ = game_->State();
    const std::string flow = Text(state_, "game_state");
    if (flow == "Intro_Prolog") {
      game_->Tap("Canvas/Intro/Prolog/Next");
      Wait(0.5);
      return;
    }
    // A copy: events along the way look at the screen again.
    const nlohmann::json board = state_["board"];
    if (flow == "InGame_Epilogue_Cartoon") {  // the story after a reassemble: a tap turns its pages
      game_->TapAt(270, 480);
      Wait(1.0);
      return;
    }
    if (flow != "InGame_Game" || !board.is_object() || !board.value("loaded", false)) {
      Wait(0.5);
      return;
    }
    if (CloseTutorial()) {
      Wait(0.4);
      return;
    }
    if (!screen_known_ || board["generation"].get<int>() != generation_) Discover(board);
    Account(board);
    if (!pending_event_.empty()) {
      Row(pending_event_);
      pending_event_.clear();
    }
    if (Active() >= next_row_) {
      Row("");
      next_row_ = Active() + kRowEvery;
    }
    if (reached_goal_) {
      done_ = true;
      return;
    }
    if (RepairSomething(board) || CatchSwitch(board) || Develop(board) || KeepBoosters(board) ||
        Reassemble(board)) {
      Wait(0.5);
      return;
    }
    const double before = Active();
    // A broken screen takes no taps on the board until it is repaired.
    if ((board["phone_state"].get<int>() & 4) == 0) {
      Buy(board);
      ChargeOrWait(board);
    }
    if (Active() == before) Wait(kTick);  // nothing took a tap: time goes on all the same
  }

  // The first game's tutorial, as a player goes past it: the gift's OK, its
  // pages, then yes to closing it. Whether it was there.
  bool CloseTutorial() {
    const std::string window = "PopupCanvas/TutorialWindow", question = "PopupCanvas/NormalPopup";
    auto shown = [&](const std::string& path) {
      auto nodes = game_->Tree(path);
      auto it = nodes.find(path);
      return it != nodes.end() && it->second.value("active", false);
    };
    if (!shown(window)) return false;
    // The first start's gift pops up over the tutorial: its OK first.
    if (shown(question + "/Ok"))
      TapObject(question + "/Ok");
    else
      TapObject(shown(question) ? question + "/Yes" : window + "/Card/Next");
    return true;
  }

  // Where things are: the board's place on the screen, the HUD's buttons and the popups.
  void Discover(const nlohmann::json& board) {
    auto nodes = game_->Tree();
    hud_.clear();
    popups_.clear();
    for (const auto& [path, node] : nodes) {
      for (const auto& c : node["components"]) {
        const std::string type = c.get<std::string>();
        if (type == "UiHud") hud_ = path;
        if (type == "MainBoard" && node["rect"].is_object()) board_rect_ = node["rect"];
        if (type == "BoardPopup" || type == "WarningPopup" || type == "RewardPopup" || type == "NormalPopup" ||
            type == "ListViewHelpBoard" || type == "LevelUpPopup" || type == "ModuleInfoPopup" ||
            type == "BatteryInfoPopup" || type == "BoardInfoPopup")
          popups_[type] = path;
      }
    }
    if (hud_.empty() || !board_rect_.is_object()) throw std::runtime_error("autoplay: no HUD or board on the screen");
    battery_tap_ = BatterySpot(nodes);
    const int generation = board["generation"].get<int>();
    if (generation_ != 0 && generation != generation_) Event("generation " + std::to_string(generation));
    if (generation >= options_.goal_generation) {
      if (options_.reassemble_after < 0 || reassembled_)
        reached_goal_ = true;
      else if (last_board_at_ < 0)
        last_board_at_ = Active();
    }
    generation_ = generation;
    screen_known_ = true;
  }

  // A spot on the battery clear of its buttons (which come and go over it),
  // so that a tap charges it and buys nothing.
  static std::optional<Point> BatterySpot(const std::map<std::string, nlohmann::json>& nodes) {
    std::string battery;
    for (const auto& [path, node] : nodes)
      for (const auto& c : node["components"])
        if (c == "Battery") battery = path;
    // Gives null both for a path that is not in the tree and for a node without a rectangle, so
    // one is_object() test covers both.
    auto rect = [&](const std::string& path) -> nlohmann::json {
      auto it = nodes.find(path);
      return it == nodes.end() ? nlohmann::json() : it->second["rect"];
    };
    const nlohmann::json press = rect(battery + "/Booster");
    if (!press.is_object()) return std::nullopt;
    // Hidden buttons are collected too, without a look at "active": the spot is chosen once per
    // board and must stay clear when they appear.
    std::vector<nlohmann::json> buttons;
    for (const auto& [path, node] : nodes)
      if (path.rfind(battery + "/", 0) == 0 && path != battery + "/Booster" && node["rect"].is_object())
        for (const auto& c : node["components"])
          if (c == "Button") buttons.push_back(node["rect"]);
    auto inside = [](const nlohmann::json& r, double x, double y) {
      return x >= r["x"].get<double>() && x <= r["x"].get<double>() + r["w"].get<double>() &&
             y >= r["y"].get<double>() && y <= r["y"].get<double>() + r["h"].get<double>();
    };
    const double x0 = press["x"], y0 = press["y"], w = press["w"], h = press["h"];
    // Tries a grid from the bottom row up, in each row the middle first, then left, then right.
    // For a press area at 100,200 of 80 by 90 the first tries are 140,280, then 120,280, then
    // 160,280.
    for (int row = 8; row >= 1; --row)
      for (int col : {2, 1, 3}) {
        const double x = x0 + w * col / 4, y = y0 + h * row / 9;
        bool clear = true;
        for (const auto& b : buttons) clear = clear && !inside(b, x, y);
        if (clear) return Point{x, y};
      }
    return std::nullopt;
  }

  // A board-local position (the state's units) on the screen.
  Point OnScreen(double x, double y) const {
    const double left = board_rect_["x"], top = board_rect_["y"], w = board_rect_["w"], h = board_rect_["h"];
    return {left + (x + 720.0) / 1440.0 * w, top + (1280.0 - y) / 2560.0 * h};
  }
  // The screen centre of an object, when it shows.
  std::optional<Point> Centre(const std::string& path) {
    auto nodes = game_->Tree(path);
    auto it = nodes.find(path);
    if (it == nodes.end() || !it->second.value("active", false) || !it->second["rect"].is_object()) return std::nullopt;
    const auto& r = it->second["rect"];
    return Point{r["x"].get<double>() + r["w"].get<double>() / 2, r["y"].get<double>() + r["h"].get<double>() / 2};
  }
  // A finger at p; true when the object meant (its path holds `expect`) took it.
  // Something else in the way is put aside for the next try.
  bool TapAt(Point p, const std::string& expect) {
    if (p.x < 0 || p.y < 0 || p.x >= 540 || p.y >= 960) return false;
    nlohmann::json answer = game_->TapAt(p.x, p.y);
    const std::string hit = Text(answer, "hit");
    if (answer.value("ok", false) && hit.find(expect) != std::string::npos) return true;
    if (std::getenv("AUTOPLAY_DEBUG")) {
      std::fprintf(stderr, "%.0f: tap at %.0f,%.0f for %s took %s\n", Active(), p.x, p.y, expect.c_str(),
                   answer.dump().c_str());
      static int shots = 0;
      if (!answer.value("ok", false) && shots < 3) {
        const std::string name = "/tmp/autoplay-miss-" + std::to_string(shots++);
        game_->Try({{"cmd", "screenshot"}, {"file", name + ".png"}});
        std::ofstream(name + ".json") << game_->Try({{"cmd", "tree"}}).dump(1) << game_->State().dump(1);
      }
    }
    if (!clearing_) ClearScreen();
    return false;
  }
  bool TapObject(const std::string& path) {
    auto at = Centre(path);
    return at && TapAt(*at, path);
  }
  std::string Popup(const char* type) const {
    auto it = popups_.find(type);
    return it == popups_.end() ? "" : it->second;
  }
  // Whatever covers the board: hint cards closed, popups answered or closed.
  void ClearScreen() {
    clearing_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{clearing_};
    popped_in_ = false;
    for (int round = 0; round < 6; ++round) {
      bool cleared = false;
      auto nodes = game_->Tree("PopupCanvas");
      auto active = [&](const std::string& path) {
        auto it = nodes.find(path);
        return it != nodes.end() && it->second.value("active", false);
      };
      const std::string help = Popup("ListViewHelpBoard");
      if (!help.empty() && active(help)) {
        // The hint cards one by one, each while it shows in the board's view.
        const nlohmann::json view = nodes.count(help + "/Viewport") ? nodes[help + "/Viewport"]["rect"] : nullptr;
        // Every card has the same path: the answer's list, not the map by path, holds them all.
        const nlohmann::json cards =
            game_->Try({{"cmd", "tree"}, {"path", help}}).value("nodes", nlohmann::json::array());
        for (const auto& node : cards) {
          const std::string path = Text(node, "path");
          if (!path.ends_with("/Close") || !node.value("active", false) || !node["rect"].is_object()) continue;
          const auto& r = node["rect"];
          const Point at{r["x"].get<double>() + r["w"].get<double>() / 2,
                         r["y"].get<double>() + r["h"].get<double>() / 2};
          if (view.is_object() &&
              (at.y < view["y"].get<double>() || at.y > view["y"].get<double>() + view["h"].get<double>()))
            continue;
          // A popup over the hints takes the tap: that one first.
          cleared = Text(game_->TapAt(at.x, at.y), "hit").ends_with("/Close");
          break;
        }
      }
      if (cleared) {
        Wait(0.1);
        continue;
      }
      bool any = false;
      for (const auto& [type, path] : popups_) any = any || (type != "ListViewHelpBoard" && active(path));
      if (!any) return;
      // A popup that has just opened is still popping in.
      if (!popped_in_) {
        popped_in_ = true;
        Wait(0.5);
        continue;
      }
      if (std::string p = Popup("RewardPopup"); !p.empty() && active(p)) {
        TakeReward();
        continue;
      }
      if (std::string p = Popup("WarningPopup"); !p.empty() && active(p)) {
        TapObject(p + "/Normal");
        Wait(0.3);
        continue;
      }
      if (std::string p = Popup("NormalPopup"); !p.empty() && active(p)) {
        for (const char* button : {"/Ok", "/No", "/NoBlue"})
          if (active(p + button)) {
            TapObject(p + button);
            break;
          }
        Wait(0.3);
        continue;
      }
      for (const char* type : {"BoardPopup", "ModuleInfoPopup", "BatteryInfoPopup", "BoardInfoPopup"})
        if (std::string p = Popup(type); !p.empty() && active(p) && active(p + "/Close")) {
          // One that shrinks away is closing already.
          if (const auto& r = nodes[p]["rect"]; !r.is_object() || r["w"].get<double>() < 100)
            Wait(0.7);
          else
            TapObject(p + "/Close");
          cleared = true;
          break;
        }
      if (cleared) {
        Wait(0.3);
        continue;
      }
      if (std::string p = Popup("LevelUpPopup"); !p.empty() && active(p)) {
        Wait(1.0);  // it goes by itself
        continue;
      }
      return;
    }
  }

  // ---- counting what happened ----
  void Account(const nlohmann::json& board) {
    const int64_t gold = board["gold"];
    if (have_gold_) earned_ += static_cast<double>(gold - last_gold_) + spent_ - offline_;
    spent_ = 0;
    offline_ = 0;
    last_gold_ = gold;
    have_gold_ = true;
    discharged_ = (board["battery"].is_object() && (board["battery"]["state"].get<int>() & 16) != 0);
    if (board["battery"].is_object())
      battery_watch_.Look(board["generation"], Active(), board["battery"]["remain"].get<double>(), discharged_);
    for (const auto& b : board["breakdowns"]) {
      const std::string id = b["kind"].get<std::string>() + Text(b, "slot") + std::to_string(b["since"].get<double>());
      if (seen_breakdowns_.insert(id).second) ++breakdowns_;
    }
  }
  void Row(const std::string& event) {
    if (!state_.is_object() || !state_["board"].is_object() || !state_["board"].value("loaded", false)) return;
    const nlohmann::json& board = state_["board"];
    RunRow r;
    r.world = World();
    r.active = Active();
    r.session = session_;
    r.generation = board["generation"];
    r.gold = board["gold"];
    const double span = Active() - row_active_;
    r.gold_per_min = span > 0 ? (earned_ - row_earned_) / span * 60.0 : 0;
    if (event.empty()) row_active_ = Active(), row_earned_ = earned_;
    r.tp = board["tp"];
    if (development_.generation == r.generation && development_.next) {
      r.tp_need = development_.tp;
      r.gold_need = development_.gold;
    }
    r.level = board["level"];
    r.exp = board["exp"];
    r.gems = board["gem"];
    for (const auto& m : board["modules"]) {
      if (!m["bought"].get<bool>()) continue;
      ++r.modules_bought;
      r.line_levels += tables_.TotalLevel(m["key"], m["level"]);
    }
    r.purchases = purchases_;
    r.since_purchase = Active() - last_purchase_;
    r.breakdowns = breakdowns_;
    r.repairs = repairs_;
    r.battery = board["battery"].is_object() ? board["battery"]["key"].get<int>() : 0;
    r.discharged = discharged_seconds_;
    r.develop_left = develop_end_ < 0 ? -1 : std::max(0.0, develop_end_ - World());
    r.next_price = next_price_;
    r.saving_for = saving_for_;
    r.event = event;
    log_.Write(r);
  }
  void Event(const std::string& what) {
    if (game_) state_ = game_->State();
    Row(what);
  }
  void Purchased(int64_t cost) {
    ++purchases_;
    last_purchase_ = Active();
    spent_ += static_cast<double>(cost);
  }

  // ---- repairs ----
  bool RepairSomething(const nlohmann::json& board) {
    const nlohmann::json* pick = nullptr;
    const bool screen_broken = (board["phone_state"].get<int>() & 4) != 0;
    const auto& p = options_.profile;
    for (const auto& b : board["breakdowns"]) {
      if (b.value("repairing", false)) continue;
      if (screen_broken && b["where"] != "board") continue;  // out of reach until the screen is mended
      // Noticed a while after it broke, or never (it repairs itself); a
      // broken board is always seen in the end: it stops earning everywhere
      // (and a broken screen takes no taps).
      const std::string id = b["kind"].get<std::string>() + Text(b, "slot") + std::to_string(b["since"].get<double>());
      auto [seen, fresh] = noticed_.try_emplace(id, 0.0);
      if (fresh)
        seen->second = b["where"] != "board" && Uniform() < p.miss_breakdown
                           ? std::numeric_limits<double>::infinity()
                           : Active() + Exponential(p.notice_breakdown);
      if (Active() < seen->second) continue;
      // The board first: a broken screen takes no taps on the rest.
      if (!pick || b["where"] == "board") pick = &b;
    }
    if (!pick) return false;
    const nlohmann::json b = *pick;
    React();
    if (Uniform() < p.fumble) return true;  // the finger landed beside it: another look, another try
    bool opened = false;
    if (b["where"] == "board") {
      opened = TapObject(hud_ + "/Breakdown");
    } else if (b["where"] == "battery") {
      opened = TapObject("MainBoard/Battery/Buttons/repair_button");
    } else {
      opened = TapAt(OnScreen(b["x"], b["y"]), "/Modules/" + Text(b, "slot") + "_");
    }
    if (!opened) return false;
    Wait(0.4);
    const std::string popup = Popup("WarningPopup");
    const auto [normal, ad] = RepairRewards(popup);
    const int64_t price = GemPrice(popup);
    React();
    const bool gems = SpareGems() >= price;
    const char* choice = p.Watches() ? "/Ad" : gems ? "/Gem" : "/Normal";
    if (TapObject(popup + choice)) {
      ++repairs_;
      if (choice[1] == 'G') gems_spent_ += price;
      if (choice[1] == 'A') WatchVideo();
      Event("repair " + Text(b, "kind") + " " + std::to_string(choice[1] == 'N' ? normal : ad));
    }
    return true;
  }
  // A breakdown the player looks straight at is seen: the HUD shows a board
  // breakdown where the development button was, and a battery that is to be
  // charged shows its own.
  void NoticeBreakdowns(const nlohmann::json& board, const char* where) {
    for (const auto& b : board["breakdowns"]) {
      if (b["where"] != where) continue;
      const std::string id = b["kind"].get<std::string>() + Text(b, "slot") + std::to_string(b["since"].get<double>());
      auto [seen, fresh] = noticed_.try_emplace(id, Active());
      seen->second = std::min(seen->second, Active());
    }
  }
  // The rewards the repair popup shows: its last two lines (timed, then gems or video).
  std::pair<int64_t, int64_t> RepairRewards(const std::string& popup) {
    std::string content;
    for (const auto& [path, node] : game_->Tree(popup))
      if (node["text"].is_string() && node["text"].get<std::string>().size() > content.size())
        content = node["text"].get<std::string>();
    const auto lines = Lines(content);
    if (lines.size() < 2) return {0, 0};
    return {ShownGold(lines[lines.size() - 2]), ShownGold(lines.back())};
  }
  // Gems it may spend now: a gem spender keeps a booster's price for one that is off.
  int64_t SpareGems() const {
    const int64_t gems = state_["board"]["gem"].get<int64_t>();
    const auto& p = options_.profile;
    return gems - (p.SpendsGems() && boosters_off_ ? booster_gems_ : p.gem_reserve);
  }
  // The gem price a popup offers its choice for ("... for 300 gems"); 0 when it shows none.
  int64_t GemPrice(const std::string& popup) {
    for (const auto& [path, node] : game_->Tree(popup + "/AdText"))
      if (node["text"].is_string()) return ShownGold(node["text"].get<std::string>());
    return 0;
  }
  // Leaves a popup without choosing anything in it.
  void Decline(const std::string& popup) {
    if (!TapObject(popup + "/Close")) game_->Try({{"cmd", "key"}, {"name", "back"}});
    Wait(0.3);
  }

  // ---- videos and boosters ----
  // A rewarded video on the screen: watched to the end of its countdown, then closed.
  void WatchVideo() {
    for (int i = 0; i < 240; ++i) {
      Wait(0.5);
      const nlohmann::json ad = game_->State()["house_ad"];
      if (!ad.is_object() || !ad.value("showing", false)) break;  // it has paid (or a development build skipped it)
      if (ad.value("close_allowed", false) && ad.value("seconds_left", 1.0) <= 0) {
        React();
        TapObject("HouseAds/HouseAdCanvas/HouseAd/Close");
        Wait(0.5);
        break;
      }
    }
    ++videos_;
  }
  // A booster that is off (its button shows no time left) is bought again.
  bool KeepBoosters(const nlohmann::json& board) {
    const auto& p = options_.profile;
    if (!p.Watches() && !p.SpendsGems()) return false;
    // A glance at the booster buttons now and then, not at every look.
    if (Active() < next_booster_look_) return false;
    next_booster_look_ = Active() + 15;
    boosters_off_ = false;
    for (const char* name : {"BoosterGold", "BoosterSignal", "BoosterBattery"}) {
      const std::string button = hud_ + "/Boosters/" + name;
      if (game_->Active(button + "/Remain")) continue;
      boosters_off_ = true;
      if (p.SpendsGems() && board["gem"].get<int64_t>() < booster_gems_) return false;
      React();
      if (!TapObject(button)) return false;
      Wait(0.4);
      const std::string popup = Popup("NormalPopup");
      if (p.Watches()) {
        if (!TapObject(popup + "/No")) return true;
        WatchVideo();
      } else {
        booster_gems_ = GemPrice(popup);
        if (board["gem"].get<int64_t>() < booster_gems_) {
          Decline(popup);
          return true;
        }
        if (!TapObject(popup + "/YesBlue")) return true;
        gems_spent_ += booster_gems_;
      }
      Event(std::string("booster ") + name);
      next_booster_look_ = 0;  // the next one at once
      return true;
    }
    return false;
  }

  // ---- the end game ----
  bool Reassemble(const nlohmann::json& board) {
    if (options_.reassemble_after < 0 || reassembled_ || last_board_at_ < 0) return false;
    if (Active() - last_board_at_ < options_.reassemble_after || develop_end_ >= 0) return false;
    (void)board;
    // The menu's handle, then its reassemble entry.
    React();
    if (!TapObject(hud_ + "/Menu")) return true;
    Wait(0.5);
    React();
    if (!TapObject("Canvas/UI/IngameUI/MenuPanel/Reassemble")) return true;
    Wait(0.5);
    // The popup tells the bonus this reassemble adds.
    for (const auto& [path, node] : game_->Tree("PopupCanvas/ReassemblePopup/Bonus/Bonus"))
      if (node["text"].is_string()) reassemble_bonus_ = static_cast<int>(ShownGold(node["text"].get<std::string>()));
    React();
    if (!TapObject("PopupCanvas/ReassemblePopup/Ok")) return true;
    reassembled_ = true;
    screen_known_ = false;
    pending_event_ = "reassemble";  // written once the new first board shows (the story comes first)
    return true;
  }

  // ---- the bonus switch ----
  bool CatchSwitch(const nlohmann::json& board) {
    const nlohmann::json& s = board["bonus_switch"];
    const bool visible = s.is_object() && s.value("visible", false);
    // Only the change from hidden to visible counts, giving one throw of the dice per appearance.
    // A throw at every look would raise the odds: a chance of 0.3 taken twice is already 0.51.
    const bool fresh = visible && !switch_seen_;
    switch_seen_ = visible;
    if (!fresh) return false;
    // Uniform() stays below 1, so a catch_switch of 1 always tries and 0 never does.
    if (Uniform() >= options_.profile.catch_switch) return false;
    TapAt(OnScreen(s["x"], s["y"]), "BonusSwitch");
    return true;
  }

  // ---- the board's development ----
  // What the board popup asks for the next board, read once a board: its
  // gold, its TP and how long it takes (no next board: nothing).
  struct DevelopmentAsked {
    int generation = 0;
    bool next = false;
    int64_t gold = 0, tp = 0;
    double hours = 0;
  };
  bool ReadDevelopment(int generation) {
    if (Active() < next_development_look_) return false;
    next_development_look_ = Active() + 30;  // not at every look when it says nothing yet
    // Usable or not, the board's button opens its popup.
    if (!TapObject(hud_ + "/BoardUpgrade") && !TapObject(hud_ + "/BoardUpgradeOff")) return false;
    Wait(0.5);
    const std::string popup = Popup("BoardPopup");
    std::string content;
    for (const auto& [path, node] : game_->Tree(popup + "/Next/Text"))
      if (node["text"].is_string()) content = node["text"].get<std::string>();
    const auto lines = Lines(content);
    DevelopmentAsked asked;
    asked.generation = generation;
    // Slots, gold, TP and time; while developing it shows the time left instead.
    if (lines.size() >= 4) {
      asked.next = true;
      asked.gold = ShownGold(lines[1]);
      asked.tp = ShownGold(lines[2]);
      const auto time = ShownAmounts(lines[3]);  // "08h 00m 00s"
      asked.hours = time.size() >= 3 ? static_cast<double>(time[time.size() - 3]) : 0;
    }
    if (lines.size() >= 4 || content.empty()) development_ = asked;
    Wait(0.3);
    TapObject(popup + "/Close");
    return true;
  }
  bool Develop(const nlohmann::json& board) {
    const int generation = board["generation"];
    if (develop_end_ >= 0) {
      if (World() < develop_end_ + 1) return false;
      // Complete: the HUD says so; the board popup switches the board.
      if (!TapObject(hud_ + "/DevelopComplete")) return false;
      Wait(0.5);
      if (TapObject(Popup("BoardPopup") + "/Ok")) {
        develop_end_ = -1;
        screen_known_ = false;
        Event("upgrade to " + std::to_string(generation + 1));
      }
      return true;
    }
    if (development_.generation != generation) return ReadDevelopment(generation);
    if (!development_.next) return false;
    if (board["tp"].get<int64_t>() < development_.tp || board["gold"].get<int64_t>() < development_.gold) return false;
    if (!options_.save_before_development.empty() && generation == 1) {
      SaveGame();
      done_ = true;
      return true;
    }
    if (!TapObject(hud_ + "/BoardUpgrade")) {
      NoticeBreakdowns(board, "board");
      return false;
    }
    Wait(0.5);
    const std::string popup = Popup("BoardPopup");
    if (TapObject(popup + "/Ok")) {
      develop_end_ = World() + development_.hours * 3600.0;
      Purchased(development_.gold);
      Event("develop " + std::to_string(generation + 1));
    }
    Wait(0.3);
    TapObject(popup + "/Close");
    return true;
  }
  // The game as saved when the phone is put away, with what led there.
  void SaveGame() {
    game_->Ask({{"cmd", "pause"}});
    game_->Advance(1.0 / 30);
    nlohmann::json state = game_->State();
    char about[256];
    std::snprintf(about, sizeof about,
                  "Played by the autoplayer (profile %s, seed %llu) for %.0f s of play, saved just before its first "
                  "development: TP and gold for it are there.",
                  options_.profile.name.c_str(), static_cast<unsigned long long>(options_.seed), Active());
    nlohmann::json save = {{"about", about}, {"progress", state["progress"]}, {"modules", state["modules"]}};
    std::ofstream(options_.save_before_development) << save.dump(2) << "\n";
    game_->Ask({{"cmd", "resume"}});
    saved_ = true;
    Event("saved before development");
  }

  // ---- purchases ----
  // What a module's popup showed, good while the module shows the same key
  // and level: its income per fill, the price of its next step and the
  // income per fill after it.
  struct ModuleShown {
    int32_t key = 0;
    int level = -1;
    bool bought = false;
    int64_t income = 0, price = 0, next_income = 0;
    std::string step;  // "level_up", "change" or "buy"
  };
  // What the battery's popup showed: the price of the next battery and its capacity.
  struct BatteryShown {
    int32_t key = 0;
    int64_t capacity = 0, next_capacity = 0, price = 0;
  };
  static bool Matches(const ModuleShown& s, const nlohmann::json& m) {
    return s.key == m["key"].get<int32_t>() && s.level == m["level"].get<int>() && s.bought == m["bought"].get<bool>();
  }
  // A module's popup, opened by a long press; true when it shows.
  bool OpenModule(const nlohmann::json& m) {
    const std::string slot = m["slot"];
    const Point at = OnScreen(m["x"], m["y"]);
    if (at.x < 0 || at.y < 0 || at.x >= 540 || at.y >= 960) return false;
    const nlohmann::json answer = game_->Hold(at.x, at.y, kLongPress);
    if (!answer.value("ok", false) || Text(answer, "hit").find("/Modules/" + slot + "_") == std::string::npos) {
      ClearScreen();
      return false;
    }
    Wait(1.0);  // popping in
    return game_->Active(Popup("ModuleInfoPopup"));
  }
  // The figures the open module popup shows, noted for the module `m` (as the board shows it now).
  void ReadModulePopup(const nlohmann::json& m) {
    const std::string popup = Popup("ModuleInfoPopup");
    auto nodes = game_->Tree(popup);
    auto text = [&](const std::string& path) {
      auto it = nodes.find(path);
      return it != nodes.end() && it->second["text"].is_string() ? it->second["text"].get<std::string>()
                                                                  : std::string();
    };
    auto caption = [&](const std::string& button) {
      for (const auto& [path, node] : nodes)
        if (path.rfind(button + "/", 0) == 0 && node["text"].is_string()) return node["text"].get<std::string>();
      return std::string();
    };
    ModuleShown s;
    s.key = m["key"];
    s.level = m["level"];
    s.bought = m["bought"];
    const auto income = ShownAmounts(text(popup + "/Income"));
    s.income = s.bought && !income.empty() ? income.front() : 0;
    s.price = ShownGold(text(popup + "/Action/Need"));
    s.next_income = ShownGold(text(popup + "/Action/Reward"));
    // The step its button offers when it can be paid; otherwise the heading names it.
    auto active = [&](const std::string& path) {
      auto it = nodes.find(path);
      return it != nodes.end() && it->second.value("active", false);
    };
    const std::string heading = text(popup + "/Action/Heading");
    s.step = !s.bought || active(popup + "/Buy") ? "buy"
             : active(popup + "/LevelUp")         ? "level_up"
             : active(popup + "/Change")          ? "change"
             : heading == caption(popup + "/LevelUp") ? "level_up"
                                                      : "change";
    shown_[m["slot"].get<std::string>()] = s;
  }
  void CloseModulePopup() {
    const std::string popup = Popup("ModuleInfoPopup");
    auto nodes = game_->Tree(popup);
    auto it = nodes.find(popup);
    if (it == nodes.end() || !it->second.value("active", false)) return;
    // A change or a purchase closes it by itself: it shrinks away.
    if (const auto& r = it->second["rect"]; !r.is_object() || r["w"].get<double>() < 100) {
      Wait(0.7);
      return;
    }
    React();
    TapObject(popup + "/Close");
    // The eye goes back to the board once the popup has shrunk away: a tap
    // sooner lands on the popup still in the way.
    Wait(0.3);
    for (int i = 0; i < 10 && game_->Active(popup); ++i) Wait(0.1);
  }
  bool ReadModule(const nlohmann::json& m) {
    if (!OpenModule(m)) return false;
    ReadModulePopup(m);
    CloseModulePopup();
    return true;
  }
  // The battery's popup, opened from its gauge, read and closed.
  bool ReadBattery(const nlohmann::json& battery) {
    if (!TapObject("MainBoard/Battery/Gauge")) return false;
    Wait(0.5);
    const std::string popup = Popup("BatteryInfoPopup");
    auto nodes = game_->Tree(popup);
    auto text = [&](const std::string& path) {
      auto it = nodes.find(path);
      return it != nodes.end() && it->second["text"].is_string() ? it->second["text"].get<std::string>()
                                                                  : std::string();
    };
    auto next = nodes.find(popup + "/Next");
    BatteryShown b;
    b.key = battery["key"];
    b.capacity = ShownGold(text(popup + "/Capacity"));
    if (next != nodes.end() && next->second.value("active", false)) {
      b.next_capacity = ShownGold(text(popup + "/Next/NextCapacity"));
      b.price = ShownGold(text(popup + "/Next/NextCost"));
    }
    battery_shown_ = b;
    React();
    TapObject(popup + "/Close");
    Wait(0.3);
    return true;
  }
  // Income a second of the bought modules, as their popups showed it, at the signal pace shown.
  double Income(const nlohmann::json& board) const {
    double per_signal = 0;
    for (const auto& m : board["modules"]) {
      auto it = shown_.find(m["slot"].get<std::string>());
      if (m["bought"].get<bool>() && it != shown_.end() && it->second.bought)
        per_signal += static_cast<double>(it->second.income) / std::max(1, m["gauge_max"].get<int>());
    }
    return per_signal / std::max(0.1, board.value("signal_interval", 3.0));
  }
  // Share of a session the battery keeps the signals going: full at the
  // start (an absence refills it), then empty and charged by hand in turn,
  // at the paces its numbers were seen to move. A battery not yet seen
  // running down seems to run for ever; one not yet seen empty, never to come back.
  double Uptime(double capacity) const {
    const double drain = battery_watch_.Drain().value_or(0);
    if (drain <= 0) return 1;
    const double charge = battery_watch_.Charge().value_or(0);
    const double window = options_.profile.AlwaysOn() ? 86400.0 : options_.profile.day.front().length;
    const double full = std::min(window, capacity / drain);
    return (full + (window - full) * charge / (charge + drain)) / window;
  }
  // What can be bought, with the prices and incomes the popups showed;
  // a module or battery that changed since its popup was read is read again.
  std::vector<Option> Choices(const nlohmann::json& board) {
    std::vector<Option> out;
    const double interval = std::max(0.1, board.value("signal_interval", 3.0));
    for (const auto& m : board["modules"]) {
      if (m["state"].get<int>() & (4 | 8 | 16 | 32 | 64)) continue;  // broken, repairing or changing
      const std::string slot = m["slot"];
      auto it = shown_.find(slot);
      if (it == shown_.end() || !Matches(it->second, m)) {
        if (!ReadModule(m)) continue;
        it = shown_.find(slot);
      }
      const ModuleShown& s = it->second;
      Option o;
      o.at = OnScreen(m["x"], m["y"]);
      o.expect = "/Modules/" + slot + "_";
      o.what = s.step + " " + slot;
      o.cost = s.price;
      // A line keeps its gauge: the next module fills as this one does.
      o.gain = static_cast<double>(s.next_income - s.income) / std::max(1, m["gauge_max"].get<int>()) / interval;
      if (o.cost > 0 && o.gain > 0) out.push_back(o);
    }
    const nlohmann::json& battery = board["battery"];
    if (battery.is_object()) {
      if (!battery_shown_ || battery_shown_->key != battery["key"].get<int32_t>()) ReadBattery(battery);
      if (battery_shown_ && battery_shown_->key == battery["key"].get<int32_t>() && battery_shown_->price > 0) {
        Option o;
        o.what = "battery";
        o.cost = battery_shown_->price;
        o.gain = Income(board) * (Uptime(static_cast<double>(battery_shown_->next_capacity)) -
                                  Uptime(static_cast<double>(battery_shown_->capacity)));
        o.expect = "upgrade_button";
        if (o.cost > 0 && o.gain > 0) out.push_back(o);
      }
    }
    return out;
  }
  static double Ratio(const Option& o) { return o.gain / static_cast<double>(o.cost); }
  // Whether to buy `o` with `gold` now; otherwise what the player saves for.
  bool Worth(const Option& o, int64_t gold, int64_t keep, double income) {
    if (gold < o.cost) {
      saving_for_ = o.what;
      next_price_ = o.cost;
      return false;
    }
    // Saving for the development: a purchase that pays for itself before the
    // savings are complete brings the development sooner; others wait.
    if (gold - o.cost < keep &&
        static_cast<double>(o.cost) / o.gain >= static_cast<double>(keep - gold) / std::max(1e-9, income)) {
      saving_for_ = "develop";
      next_price_ = keep;
      return false;
    }
    return true;
  }
  void Buy(const nlohmann::json& board) {
    const int generation = board["generation"];
    // Saving for the development once its TP is there.
    int64_t keep = 0;
    if (development_.generation == generation && development_.next && develop_end_ < 0 &&
        board["tp"].get<int64_t>() >= development_.tp)
      keep = development_.gold;
    auto options = Choices(board);
    std::sort(options.begin(), options.end(), [](const Option& a, const Option& b) {
      return Ratio(a) != Ratio(b) ? Ratio(a) > Ratio(b) : a.what < b.what;
    });
    saving_for_.clear();
    next_price_ = 0;
    if (options.empty()) return;
    const Option best = options.front();
    // The popups took a while: the gold is looked at again.
    nlohmann::json now = game_->State()["board"];
    const double income = Income(board);
    if (!Worth(best, now["gold"], keep, income)) return;
    if (best.what == "battery") {
      if (TapObject("MainBoard/Battery/Buttons/upgrade_button")) Purchased(best.cost);
      return;
    }
    // A module: bought in its popup, step after step while it stays the best buy.
    const std::string slot = best.what.substr(best.what.find(' ') + 1);
    auto module = [&](const nlohmann::json& b) -> nlohmann::json {
      for (const auto& m : b["modules"])
        if (m["slot"] == slot) return m;
      return nullptr;
    };
    if (const nlohmann::json m = module(now); !m.is_object() || !OpenModule(m))
      return;
    else
      ReadModulePopup(m);  // its button shows now that it can be paid
    const double runner_up = options.size() > 1 ? Ratio(options[1]) : 0;
    const std::string popup = Popup("ModuleInfoPopup");
    for (Option o = best; Worth(o, now["gold"], keep, income);) {
      const ModuleShown& s = shown_[slot];
      React();
      const char* button = s.step == "buy" ? "/Buy" : s.step == "change" ? "/Change" : "/LevelUp";
      if (!TapObject(popup + button)) {
        break;
      }
      Purchased(o.cost);
      // A change or a purchase closes the popup; a level-up shows the next one.
      if (s.step != "level_up") {
        Wait(0.8);  // it shrinks away
        return;
      }
      Wait(0.2);
      if (!game_->Active(popup)) break;
      now = game_->State()["board"];
      const nlohmann::json m = module(now);
      if (!m.is_object()) break;
      ReadModulePopup(m);
      const ModuleShown& next = shown_[slot];
      o.cost = next.price;
      o.gain = static_cast<double>(next.next_income - next.income) / std::max(1, m["gauge_max"].get<int>()) /
               std::max(0.1, now.value("signal_interval", 3.0));
      o.what = next.step + " " + slot;
      if (o.cost <= 0 || o.gain <= 0 || Ratio(o) < runner_up) break;
    }
    CloseModulePopup();
  }

  // ---- the battery ----
  void ChargeOrWait(const nlohmann::json& board) {
    const nlohmann::json& battery = board["battery"];
    if (!discharged_ || !battery.is_object()) {
      Wait(kTick);
      return;
    }
    // A battery to be charged shows its breakdown: it is repaired first, at the next look.
    for (const auto& b : board["breakdowns"])
      if (b["where"] == "battery" && !b.value("repairing", false)) {
        NoticeBreakdowns(board, "battery");
        return;
      }
    const bool watch = options_.profile.Watches();
    if ((watch || SpareGems() >= charge_gems_) && TapObject("MainBoard/Battery/Buttons/charge_button")) {
      Wait(0.4);
      const std::string popup = Popup("NormalPopup");
      charge_gems_ = GemPrice(popup);
      React();
      if (!watch && SpareGems() < charge_gems_) {
        Decline(popup);
      } else if (TapObject(popup + (watch ? "/No" : "/YesBlue"))) {
        if (watch)
          WatchVideo();
        else
          gems_spent_ += charge_gems_;
      }
      Wait(kTick);
      return;
    }
    // A burst of taps, no longer than what the last burst showed a tap adds
    // would take to fill it.
    const nlohmann::json shown = game_->State()["board"]["battery"];  // the buying took a while
    if (!shown.is_object()) return;
    const double before = shown["remain"].get<double>();
    const double missing = shown["capacity"].get<double>() - before;
    const int burst = static_cast<int>(kTick * options_.profile.taps_per_second);
    const int taps =
        battery_watch_.PerTap()
            ? std::clamp(static_cast<int>(std::ceil(missing / std::max(0.1, *battery_watch_.PerTap()))), 0, burst)
            : burst;
    const Point at = battery_tap_ ? *battery_tap_ : OnScreen(shown["x"], shown["y"]);
    const double gap = 1.0 / options_.profile.taps_per_second;
    int tapped = 0;
    for (; tapped < taps; ++tapped) {
      if (!TapAt(at, "Battery/Booster")) break;
      Wait(gap);
    }
    if (tapped > 0) {
      const nlohmann::json after = game_->State()["board"]["battery"];
      if (after.is_object() && (after["state"].get<int>() & 16) != 0)
        battery_watch_.Tapped(tapped, before, after["remain"].get<double>());
    }
    if (taps == 0) Wait(kTick);
  }

  // ---- coming back to the game ----
  void ComeBack() {
    for (int i = 0; i < 8; ++i) {
      Wait(0.5);
      const std::string reward = Popup("RewardPopup");
      if (!reward.empty() && game_->Active(reward)) {
        TakeReward();
        break;
      }
    }
    Event("session start");
  }
  void TakeReward() {
    const std::string popup = Popup("RewardPopup");
    nlohmann::json before = game_->State();
    const int64_t gold = before["board"]["gold"];
    state_ = before;
    const int64_t price = GemPrice(popup);
    const bool gems = price > 0 && SpareGems() >= price;
    React();
    if (options_.profile.Watches() && TapObject(popup + "/Ad"))
      WatchVideo();
    else if (gems && TapObject(popup + "/Gem"))
      gems_spent_ += price;
    else
      TapObject(popup + "/Normal");
    Wait(0.5);
    state_ = game_->State();
    const int64_t got = state_["board"]["gold"].get<int64_t>() - gold;
    offline_ += static_cast<double>(got);
    Row("offline " + std::to_string(got));
  }

  Options options_;
  ModuleLines tables_;
  RunLog log_;
  std::mt19937_64 rng_;
  std::unique_ptr<PlayedGame> game_;
  int64_t start_ = 0;
  // The latest look, replaced by Tick, Event and TakeReward.
  nlohmann::json state_;

  std::string hud_;
  std::map<std::string, std::string> popups_;
  nlohmann::json board_rect_;
  std::optional<Point> battery_tap_;
  bool screen_known_ = false;
  bool clearing_ = false;
  bool popped_in_ = false;

  int session_ = 0;
  int generation_ = 0;
  bool reached_goal_ = false;
  bool done_ = false;
  bool saved_ = false;
  double develop_end_ = -1;  // world seconds
  bool switch_seen_ = false;
  bool discharged_ = false;
  double discharged_seconds_ = 0;

  int purchases_ = 0;
  int videos_ = 0;
  int64_t gems_spent_ = 0;
  bool boosters_off_ = false;
  double next_booster_look_ = 0;
  bool reassembled_ = false;
  double last_board_at_ = -1;
  std::string pending_event_;
  int reassemble_bonus_ = 0;  // seconds of play when the last board first showed
  std::map<std::string, double> noticed_;  // breakdown -> seconds of play when the player sees it
  double last_purchase_ = 0;
  int breakdowns_ = 0, repairs_ = 0;
  std::set<std::string> seen_breakdowns_;
  std::string saving_for_;
  int64_t next_price_ = 0;
  std::map<std::string, ModuleShown> shown_;  // by slot
  // Gem prices as their popups showed them last (0: not seen yet).
  int64_t booster_gems_ = 0, charge_gems_ = 0;
  std::optional<BatteryShown> battery_shown_;
  BatteryWatch battery_watch_;
  DevelopmentAsked development_;
  double next_development_look_ = 0;

  bool have_gold_ = false;
  int64_t last_gold_ = 0;
  // earned_ grows over the whole run, while spent_ and offline_ hold only what happened since the
  // last Account.
  double earned_ = 0, spent_ = 0, offline_ = 0;
  // Game time and earned_ at the last periodic row, where the current income span began.
  double row_active_ = 0, row_earned_ = 0;
  double next_row_ = 0;
};
