/*
 * Lets the development driver act on the running game and read parts of its state. Register hands
 * over one request handler and three state readers, to be called later; they keep no data of their
 * own and look up the managers and the board afresh each time. The handler refuses by throwing,
 * while the readers answer JSON null when the objects they need do not exist.
 */
#include "app/LifecycleDriver.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "app/DriverRequests.h"
#include "app/DriverState.h"
#include "board/MainBoard.h"
#include "data/Game_Data_Manager.h"
#include "events/BoosterButton.h"
#include "events/Event_Manager.h"
#include "flow/Game_Manager.h"
#include "services/Time_Manager.h"
#include "ui/ReassemblePopup.h"
#include "ui/UI_Manager.h"
#include "ui/UiHud.h"

using nlohmann::json;

namespace {

// Checks the op, the game and then the op's own arguments, and throws Refused at the first that
// fails; the checks come before the action, so a refused request changes nothing.
json Lifecycle(const json& request) {
  auto op = request.find("op");
  if (op == request.end() || !op->is_string())
    throw DriverRequests::Refused("missing \"op\" (reset, reload, reassemble_popup, gems or breakdowns)");
  const std::string name = op->get<std::string>();
  auto* manager = Game_Manager::Existing();
  if (!manager) throw DriverRequests::Refused("no game to act on");
  if (name == "reset") {
    manager->OnReset();
  } else if (name == "reload") {
    manager->OnReload();
  } else if (name == "reassemble_popup") {
    // What the main menu's reassemble button does; the player then taps OK.
    ReassemblePopup* popup = UI_Manager::Instance()->popup_reassemble_.Get();
    if (!popup) throw DriverRequests::Refused("no reassemble popup");
    popup->OpenPopup();
  } else if (name == "gems") {
    // The gem shop is not built yet: gems for a test to spend.
    auto gems = request.find("gems");
    // is_number_integer turns away 5.0 and "5", so the get after it works on an integer.
    if (gems == request.end() || !gems->is_number_integer() || gems->get<int64_t>() < 0)
      throw DriverRequests::Refused("\"gems\" must be a whole number, 0 or more");
    MainBoard* board = MainBoard::Current();
    if (!board) throw DriverRequests::Refused("no board");
    board->Current_Have_Gem(gems->get<int64_t>());
  } else if (name == "breakdowns") {
    auto count = request.find("count");
    // The upper bound of 1000 also keeps the cast to int32_t below from losing anything.
    if (count == request.end() || !count->is_number_integer() || count->get<int64_t>() < 0 ||
        count->get<int64_t>() > 1000)
      throw DriverRequests::Refused("\"count\" must be a whole number from 0 to 1000");
    manager->AppleyBreakDown(static_cast<int32_t>(count->get<int64_t>()));
  } else {
    throw DriverRequests::Refused("unknown op \"" + name +
                                  "\" (known: reset, reload, reassemble_popup, gems, breakdowns)");
  }
  return {{"op", name}};
}

json Offline() {
  auto* manager = Game_Manager::Existing();
  // nullptr becomes JSON null, which a reader can tell from amounts of 0.
  if (!manager) return nullptr;
  return {{"rest", manager->rest_reward_gold_},
          {"level", manager->level_reward_gold_},
          {"booster", manager->booster_reward_gold_},
          {"game_paused", manager->game_paused_},
          {"active_play_game", manager->active_play_game_}};
}

json ServerTime() {
  auto* time = Time_Manager::Existing();
  if (!time) return nullptr;
  const double real = std::chrono::duration<double>(time->GetRealTime().time_since_epoch()).count();
  return {{"ready", Time_Manager::IsReady()}, {"real_time", real}};
}

json Boosters() {
  MainBoard* board = MainBoard::Current();
  UiHud* hud = board ? board->ui_hud_.Get() : nullptr;
  auto* data = Game_Data_Manager::Existing();
  if (!hud || !data) return nullptr;
  // Without an event manager the list is still given, with running false for each button.
  auto* events = Event_Manager::Existing();
  json out = json::array();
  for (BoosterButton* button : {hud->booster_gold_.Get(), hud->booster_signal_.Get(), hud->booster_battery_.Get()}) {
    // A missing button is left out, so entries have to be told apart by type and not by position.
    if (!button) continue;
    const auto type = button->event_type_;
    // The flag picks the time: false for the start, true for the end.
    out.push_back({{"type", type},
                   {"running", events && events->IsBoosterEvent(static_cast<AD_BOOSTER_EVENT>(type))},
                   {"remain", button->remain_time_},
                   {"start", data->current_game_data_.GetBoosterTime(type, false)},
                   {"end", data->current_game_data_.GetBoosterTime(type, true)}});
  }
  return out;
}

}  // namespace

namespace LifecycleDriver {

void Register() {
  DriverRequests::Add("lifecycle", Lifecycle);
  DriverState::Add("offline", Offline);
  DriverState::Add("server_time", ServerTime);
  DriverState::Add("boosters", Boosters);
}

}  // namespace LifecycleDriver
