/*
 * Opens the game's popups by name with sample contents, so they can be looked at without playing
 * up to them. BuildPopupGallery adds a hidden input field, and a name put into it goes to Open,
 * which compares it with fixed names and "prefix:digit" forms and fills the popup. The callbacks
 * set here only write to the log. Some names do reach the running game: "exit", the board's own
 * popups, and the epilogues, which clear the board and change the game's state.
 */
#include "app/PopupGallery.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "board/Battery.h"
#include "board/Breakdown.h"
#include "board/MainBoard.h"
#include "board/Module.h"
#include "board/Repairer.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "data/Game_Local_Save_Data.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextFormat.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiFactory.h"
#include "events/Event_Manager.h"
#include "flow/GameStateIngame.h"
#include "flow/Game_Manager.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/AchievementTable.h"
#include "ui/AchievementsScreen.h"
#include "ui/BoardInfoPopup.h"
#include "ui/GemShopScreen.h"
#include "ui/LeaderboardScreen.h"
#include "ui/LevelUpPopup.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/ModuleInfoPopup.h"
#include "ui/NormalPopup.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/ReassemblePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UI_Manager.h"
#include "ui/WarningPopup.h"

namespace {

// The longest amounts the texts take: a fifth-generation repair's reward, a
// repair of ten hours less a second.
constexpr int64_t kLongGold = 987'654'321'098;
constexpr int32_t kLongSeconds = 10 * 3600 - 1;

std::string Text(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

// `type` is both the digit of "normal:N" and the popup's button type. The cast is not checked
// here; Open lets only 0 to 6 through, and 6 is the default case. Titles and messages are passed
// as finished texts, the button captions as keys.
void OpenNormal(UI_Manager& ui, int type) {
  NormalPopup* popup = ui.popup_normal.Get();
  if (!popup) return;
  // `type` is captured by value because the answer comes long after this function has returned.
  popup->ad_onclicked_ = [type](bool ok) {
    engine::Log::Info("gallery: normal:" + std::to_string(type) + " answered " + (ok ? "true" : "false"));
  };
  const auto kind = static_cast<Popup_Button_Type>(type);
  switch (type) {
    case 0:
      popup->OpenPopup(Text("popup_save_title"), Text("save_msg_complete"), kind, "popup_ok", "", "");
      break;
    case 1:
      popup->OpenPopup(Text("popup_load_title"), Text("popup_load_msg"), kind, "popup_yes", "popup_no", "");
      break;
    case 2:
      popup->OpenPopup(Text("battery_charge_title"), Text("battery_charge_message"), kind, "watch_ad", "popup_close",
                       "");
      break;
    case 3:
      popup->OpenPopup(Text("battery_charge_title"), Text("battery_charge_message"), kind, "point_use", "popup_close",
                       engine::FormatIndexed(Text("jewel_ad_message_02"), {"250"}));
      break;
    case 4:
      // Drops the logging callback set above, so an answer to the exit question is not logged.
      popup->ad_onclicked_ = nullptr;
      popup->OpenPopup(Text("popup_exit_game"), Text("popup_exit_game_notice"), kind, "popup_yes", "popup_no", "");
      break;
    case 5:
      popup->OpenPopup(Text("loan_title"), engine::FormatIndexed(Text("loan_text"), {Nix::ConvertGold(1250000)}), kind,
                       "loan_botton", "popup_cancel", "");
      break;
    default:
      // The booster value is shown in percent, so 1.5 becomes "150". Rounding matters here: a
      // product of 28.9999 would be cut to 28 by a plain cast, while lround gives 29.
      popup->OpenPopup(Text("boosting_gold"), engine::FormatIndexed(Text("boosting_gold_notice"),
                                             {"4", std::to_string(std::lround(
                                                       Singleton<CommonValue>::Instance().ad_booster_gold_value_ * 100))}), kind,
                       "point_use", "watch_ad", engine::FormatIndexed(Text("jewel_ad_message_03"), {"300"}));
      break;
  }
}

// With `bonus` the popup lists three parts under the total; without it there is one amount and no
// list.
void OpenReward(UI_Manager& ui, bool bonus) {
  RewardPopup* popup = ui.popup_reward_.Get();
  if (!popup) return;
  // As the offline welcome fills it: the total and the time away, the parts under it.
  std::string notice;
  if (bonus)
    notice = engine::FormatIndexed(Text("idle_board_part_"), {Nix::ConvertGold(1234567)}) + "\n" +
             engine::FormatIndexed(Text("idle_level_bonus_"), {Nix::ConvertGold(61728)}) + "\n" +
             engine::FormatIndexed(Text("idle_boost_bonus_"), {Nix::ConvertGold(1234567)});
  // Has to match the parts listed in the notice: 1234567 + 61728 + 1234567 = 2530862. The middle
  // part is 5 % of the first, rounded down.
  const int64_t total = bonus ? 1234567 + 61728 + 1234567 : 1234567;
  popup->OpenPopup(
      engine::FormatIndexed(Text("idle_gold_total_"),
                            {Nix::ConvertGold(total), Nix::ConvertTime(kLongSeconds, Nix::ConvertTimeType::normal)}),
      notice);
  // In place by the time this function returns, since "reward-ad:" hands the popup a video result
  // straight afterwards.
  popup->ad_onclicked_ = [](bool doubled) {
    engine::Log::Info(std::string("gallery: reward answered ") + (doubled ? "true" : "false"));
  };
}

// Shows the step from 9 to 10 in two forms. Without `lines`, `to` is a copy of `from` with only
// key_ raised, so there is no other difference to show. With `lines` the other values change too,
// such as 5000 to 7000 and 10 to 12.
void OpenLevelUp(UI_Manager& ui, bool lines) {
  LevelUpPopup* popup = ui.popup_levelup_.Get();
  if (!popup) return;
  Level_Data from{9, 5000, "level_title_01", 10, 0, 0, 0};
  Level_Data to = from;
  to.key_ = 10;
  if (lines) to = {10, 7000, "level_title_02", 12, 5, 5, 10};
  popup->OpenPopup(from, to);
}

// Adds three entries in a row, each with its own view type, so the board can also be seen holding
// more than one.
void OpenHelp(UI_Manager& ui) {
  ListViewHelpBoard* board = ui.help_board_.Get();
  if (!board) return;
  board->AddHelpData(Text("tutorial_tip_title_01"), Text("tutorial_tip_text_01"), HelpViewType::upgrade);
  board->AddHelpData(Text("tutorial_tip_title_04"), Text("tutorial_tip_text_04"), HelpViewType::breakdown);
  board->AddHelpData(Text("tutorial_tip_title_06"), Text("tutorial_tip_text_06"), HelpViewType::discharge);
}

// The repair popup of breakdown `type` (1 to 8) with its real lines.
void OpenWarning(UI_Manager& ui, int type) {
  WarningPopup* popup = ui.popup_warning.Get();
  if (!popup) return;
  popup->gemcallback_ = [] { engine::Log::Info("gallery: warning gem"); };
  popup->adcallback = [] { engine::Log::Info("gallery: warning ad"); };
  popup->normalcallback = [] { engine::Log::Info("gallery: warning normal"); };
  // A local object that only serves to word the texts. No module on the board breaks, and nothing
  // has to be repaired afterwards.
  Breakdown breakdown;
  // The second amount is twice the first, 1975308642196, so both prices are tried at a great
  // length.
  breakdown.SetBreakdown(static_cast<BreakdownType>(type), kLongGold, kLongGold * 2);
  popup->OpenPopup(Repairer::RepairPopupTitle(breakdown.breakdown_type_),
                   Repairer::RepairPopupContent(breakdown, kLongSeconds, kLongSeconds), type,
                   "popup_repair_normal_button");
}

// The notices a player can meet, each with its longest contents.
std::string NoticeText(const std::string& which) {
  // Open takes an empty result to mean that the name is unknown and logs a warning instead of
  // showing a blank notice. A new notice therefore needs only a line here.
  if (which == "crack") return Text(MainBoard::kScreenCrackedNotice);
  if (which == "missing")
    return engine::FormatIndexed(
        Text("board_change_missing"),
        {engine::FormatIndexed(Text("board_change_need_gold"), {Nix::ConvertGold(kLongGold)}) +
         Text("board_change_need_separator") +
         engine::FormatIndexed(Text("board_change_need_tp"), {engine::GroupThousands(1'234'567)})});
  if (which == "happy-odd") return Text("happy_hour_08_start");
  if (which == "happy-even") return Text("happy_hour_12_start");
  return "";
}

// The board's own popups, on the board being played (nothing without one).
void OpenBoardPart(UI_Manager& ui, const std::string& name) {
  // Handles the five board names that Open passes on. These popups read the board being played, so
  // what they show depends on the game and not on samples.
  MainBoard* board = MainBoard::Current();
  if (!board) return;
  if (name == "board") {
    board->OnClickMainBoardUpgrade();
  } else if (name == "board-info") {
    // Over the board popup, as its information button opens it.
    board->OnClickMainBoardUpgrade();
    if (auto* info = ui.gameObject().scene().FindObjectOfType<BoardInfoPopup>(true)) info->ShowPopup();
  } else if (name == "battery") {
    // A board without a battery opens nothing.
    if (Battery* battery = board->battery_.Get()) battery->OpenBatteryInfo();
  } else if (ModuleInfoPopup* popup = ui.popup_module_info.Get()) {
    // "module": the first bought slot; "module-empty": the first empty one.
    const bool bought = name == "module";
    // A slot counts as bought when its saved active_module_slot_ is not 0. Slots whose module is
    // gone or has no saved data are skipped, and the first match in the map's order is opened. If
    // no slot fits, no popup opens.
    for (auto& [key, ref] : board->active_module_data_map_) {
      Module* module = ref.Get();
      if (!module || !module->Save_module_Data() || (module->Save_module_Data()->active_module_slot_ != 0) != bought)
        continue;
      popup->OpenPopup(module);
      return;
    }
  }
}

// A player some days in: some achievements done, some on their way, one
// hidden one found and two still hidden. "all": every one done, so that every
// name and text shows.
nlohmann::json SampleAchievements(bool all) {
  using nlohmann::json;
  // The result is a list of objects with id, percent, completed and hidden, in the form
  // AchievementsScreen::Show is given.
  json list = json::array();
  // Takes the ids from the shipped table, so achievements added there appear without a change
  // here.
  if (all) {
    for (const AchievementData& d : AchievementTable::Shipped())
      list.push_back({{"id", d.key_}, {"percent", 100.0}, {"completed", true}, {"hidden", false}});
    return list;
  }
  // Values such as 3.7 and 64.2 are there to show how a percentage that is not whole is drawn. The
  // hidden flag is independent of progress: one of the two hidden entries stands at 0 and the
  // other at 23.
  const struct {
    const char* id;
    double percent;
    bool hidden;
  } held[] = {{"first_call", 100, false},     {"regular", 40, false},       {"gold_10k", 100, false},
              {"gold_1b", 3.7, false},        {"lucky_777", 100, false},    {"tp_500", 64.2, false},
              {"cpu_tuned", 36, false},       {"second_board", 0, false},   {"big_battery", 0, true},
              {"booster_10", 30, false},      {"repair_20", 55, false},     {"battery_boost_10", 10, false},
              {"fast_charge_10", 100, false}, {"fast_charge_100", 23, true}};
  // The table above leaves out the ids' common prefix, which is added here. `completed` follows
  // from the percentage, so 100 is done and 64.2 is not.
  for (const auto& h : held)
    list.push_back({{"id", std::string("zorvik_ach_") + h.id},
                    {"percent", h.percent},
                    {"completed", h.percent >= 100},
                    {"hidden", h.hidden}});
  return list;
}

// Five boards as the service answers them: the player seventh with the
// neighbours around, second, first, not yet on one, and twelfth.
nlohmann::json SampleLeaderboards() {
  using nlohmann::json;
  // The account id is made from the name, so the same name is the same account on each board.
  auto entry = [](int rank, const char* name, int64_t score) {
    return json{{"rank", rank}, {"account_id", std::string("a") + name}, {"display_name", name}, {"score", score}};
  };
  // The player's own name. It must be the same wherever the player's entry appears, because the id
  // is made from it.
  const char* me = "Player 3fa9c1";
  json boards = json::array();
  // The player is seventh and so not in `top`. `around` leaves the player out, going 4, 5, 6, 8,
  // 9, and rank 4 is in both lists, so the screen also meets a repeated entry.
  boards.push_back({{"top",
                     {entry(1, "Mina_Circuit", 1'284'500),
                      entry(2, "\xED\x9A\x8C\xEB\xA1\x9C\xEC\x9D\x98\xEB\x8B\xAC\xEC\x9D\xB8", 954'210),
                      entry(3, "Kenji no Kiban", 803'777), entry(4, "Player 77ab01", 611'000)}},
                    {"player", entry(7, me, 412'090)},
                    {"around",
                     {entry(4, "Player 77ab01", 611'000), entry(5, "Old Capacitor", 502'330),
                      entry(6, "Solder Queen", 455'002), entry(8, "Player 0c4e22", 398'450),
                      entry(9, "\xE5\x9F\xBA\xE6\x9D\xBF\xE3\x83\x9E\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC", 377'100)}}});
  // Here the player is in `top` and is given again as `player`, while `around` still leaves the
  // player out.
  boards.push_back(
      {{"top",
        {entry(1, "Mina_Circuit", 1'036'800'000), entry(2, me, 311'400'000), entry(3, "Old Capacitor", 290'000'000)}},
       {"player", entry(2, me, 311'400'000)},
       {"around",
        {entry(1, "Mina_Circuit", 1'036'800'000), entry(3, "Old Capacitor", 290'000'000),
         entry(4, "Solder Queen", 201'700'000)}}});
  boards.push_back({{"top", {entry(1, me, 214), entry(2, "Kenji no Kiban", 198), entry(3, "Player 77ab01", 96)}},
                    {"player", entry(1, me, 214)},
                    {"around", {entry(2, "Kenji no Kiban", 198), entry(3, "Player 77ab01", 96)}}});
  // A player without a score: `player` is null and `around` is empty. The empty list is written as
  // json::array() because empty braces would not make an array.
  boards.push_back(
      {{"top", {entry(1, "Solder Queen", 88), entry(2, "Mina_Circuit", 61), entry(3, "Old Capacitor", 12)}},
       {"player", nullptr},
       {"around", json::array()}});
  // A gap on both sides: `top` ends at 3, the player is twelfth, and the neighbours are 11 and 13.
  boards.push_back(
      {{"top", {entry(1, "Kenji no Kiban", 1'402), entry(2, "Mina_Circuit", 1'377), entry(3, "Player 0c4e22", 950)}},
       {"player", entry(12, me, 233)},
       {"around", {entry(11, "Old Capacitor", 240), entry(13, "Solder Queen", 198)}}});
  return boards;
}

// Null when there is no engine or when the scene holds no such state object, so callers have to
// check.
GameStateIngame* InGameFlow() {
  auto* engine = engine::Engine::CurrentOrNull();
  return engine ? engine->GetScene().FindObjectOfType<GameStateIngame>(true) : nullptr;
}

// The names are tried from top to bottom. For the forms with a digit, the length and the digit are
// both checked, which keeps the later casts in range: "normal:7" and "normal:12" match nothing and
// end at the warning.
void Open(UI_Manager& ui, const std::string& name) {
  if (name.starts_with("normal:") && name.size() == 8 && name[7] >= '0' && name[7] <= '6') {
    OpenNormal(ui, name[7] - '0');
  } else if (name == "exit") {
    // Runs the game's own exit path, unlike "normal:4", which only shows the same kind of question
    // with sample texts.
    Game_Manager::Instance()->OnExitGame();
  } else if (name == "warning") {
    // Uses fixed texts for the first breakdown. "warning:1" goes through OpenWarning instead and
    // gets its lines with amounts and times from Repairer.
    if (WarningPopup* popup = ui.popup_warning.Get()) {
      popup->gemcallback_ = [] { engine::Log::Info("gallery: warning gem"); };
      popup->adcallback = [] { engine::Log::Info("gallery: warning ad"); };
      popup->normalcallback = [] { engine::Log::Info("gallery: warning normal"); };
      popup->OpenPopup(Text("breakdown_module_type_001"),
                       Text("breakdown_module_text_001") + "\n" + Text("breakdown_module_description_001"), 1,
                       "popup_repair_normal_button");
    }
  } else if (name.starts_with("warning:") && name.size() == 9 && name[8] >= '1' && name[8] <= '8') {
    OpenWarning(ui, name[8] - '0');
  } else if (name == "warning-clear") {
    if (WarningPopup* popup = ui.popup_warning.Get())
      popup->OpenPopup(Text("breakdown_module_type_002"), Text("repair_time_remove"), 1, "popup_button_close");
  } else if (name.starts_with("notice:") && !NoticeText(name.substr(7)).empty()) {
    if (NoticeAutoHidePopup* popup = ui.popup_notice_.Get())
      popup->OpenPopup(NoticeText(name.substr(7)), 3.f, {0, 0, 0});
  } else if (name == "board" || name == "board-info" || name == "battery" || name == "module" || name == "module-empty") {
    OpenBoardPart(ui, name);
  } else if (name == "notice" || name == "notice-buff") {
    if (NoticeAutoHidePopup* popup = ui.popup_notice_.Get()) {
      if (name == "notice")
        popup->OpenPopup(Text("network_fail"), 3.f, {0, 0, 0});
      else
        popup->OpenPopup(engine::FormatIndexed(Text("bonus_switch_popup_text01"), {"20"}), 1.5f, {-517, 733, 0});
    }
  } else if (name == "happy-hour-odd" || name == "happy-hour-even") {
    // Lets the event manager show its own notice, so this also exercises how it words and places
    // it. Without a manager nothing happens.
    if (auto* events = Event_Manager::Existing())
      events->ShowHappyHourNotice(name == "happy-hour-odd" ? Happy_Hour_Event::Hour_Odd_Number
                                                           : Happy_Hour_Event::Hour_Even_Number);
  } else if (name == "reward" || name == "reward-plain") {
    OpenReward(ui, name == "reward");
  } else if (name.starts_with("reward-ad:") && name.size() == 11 && name[10] >= '1' && name[10] <= '3') {
    OpenReward(ui, true);
    // The popup is opened first and then told how a video ended, with the digit as the close type.
    // No ad is played.
    if (RewardPopup* popup = ui.popup_reward_.Get())
      popup->AD_VideoResult(static_cast<RewardedVideoCloseType>(name[10] - '0'));
  } else if (name == "levelup" || name == "levelup-0") {
    OpenLevelUp(ui, name == "levelup");
  } else if (name == "reassemble") {
    if (ReassemblePopup* popup = ui.popup_reassemble_.Get()) popup->OpenPopup();
  } else if (name.starts_with("epilogue:") && name.size() == 10 && name[9] >= '1' && name[9] <= '3') {
    // Whichever epilogue a reassemble would draw, without the reassemble.
    auto* flow = InGameFlow();
    // Leaves before anything is changed, so outside the game the board and the save data stay as
    // they are.
    if (!flow) return;
    if (MainBoard* board = MainBoard::Current()) board->ClearBoard();
    // The names count from 1 and the stored type from 0, so "epilogue:1" stores 0. It is written
    // before ChangeState, so the new state finds the chosen epilogue. This changes the game's own
    // local save data, not a copy.
    Game_Data_Manager::Instance()->local_save_data_.epilogue_type_ = name[9] - '1';
    flow->ChangeState(Game_State::InGame_Epilogue_Cartoon);
  } else if (name == "help") {
    OpenHelp(ui);
  } else if (name == "gemshop") {
    GemShopScreen::Open();
  } else if (name == "achievements" || name == "achievements-all") {
    AchievementsScreen::Show(SampleAchievements(name == "achievements-all"));
  } else if (name == "leaderboards") {
    LeaderboardScreen::Show(SampleLeaderboards());
  } else if (!name.empty()) {
    // Only a name that matched nothing gets here. An empty one is passed over without a warning.
    engine::Log::Warning("gallery: no popup named \"" + name + "\"");
  }
}

}  // namespace

// Adds the field through which the gallery is used. `ui` is kept only as a Ref, so the field may
// outlive the manager.
void BuildPopupGallery(engine::GameObject* canvas, UI_Manager& ui) {
  engine::InputField* field = engine::Ui::CreateInputField(canvas, "DevPopups");
  // Both objects are looked up again at each change. The field is asked for only after Open has
  // returned, since what Open starts may have removed it. It is emptied with the silent setter,
  // because a normal change would call this listener again from inside itself.
  field->OnValueChanged().AddListener(
      [manager = engine::Ref<UI_Manager>(&ui), self = engine::Ref<engine::InputField>(field)](const std::string& name) {
        if (UI_Manager* m = manager.Get()) Open(*m, name);
        // Emptied, so that the same name opens its popup again.
        if (engine::InputField* f = self.Get()) f->SetTextWithoutNotify("");
      });
  // Inactive, so it is not drawn and takes no touches from a player.
  field->gameObject().SetActive(false);
}
