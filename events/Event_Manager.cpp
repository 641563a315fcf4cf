/*
 * Runs the timed events of play: random breakdowns, the bonus switch with its buffs, and the
 * booster and happy hour states. The constructor sets default chances, Start loads the tables, and
 * SetEventData then replaces the chances with those of a generation, so it has an effect only once
 * the tables are in. StartCheckEvent starts the coroutines. A breakdown check draws a type from
 * the base chances, the temporary additions and the breakdown buff, then hands it to the module,
 * battery or board handler. A breakdown that takes hold can raise the chances of others, which
 * feeds back into later draws.
 */
#include "events/Event_Manager.h"

#include <algorithm>
#include <charconv>

#include "board/Battery.h"
#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "board/Module.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "data/Settings.h"
#include "data/TableLoader.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TextFormat.h"
#include "events/BonusSwitch.h"
#include "flow/GameState.h"
#include "flow/GameStateIngame.h"
#include "flow/Game_Manager.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/SoundManager.h"
#include "ui/HelpTip.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/UI_Manager.h"

namespace {

CommonValue& Common() { return Singleton<CommonValue>::Instance(); }

// Paired by index with the chances in the next array, so an entry added, removed or moved here
// needs the same change there. The defaults add up to 2,000: Module_Failure has 500,
// Module_Heating 100, and so on.
constexpr BreakdownType kBreakdownTypes[] = {
    BreakdownType::Module_Failure,  BreakdownType::Module_Heating,        BreakdownType::Module_Delay,
    BreakdownType::Battery_Heating, BreakdownType::Battery_Discharge,     BreakdownType::Battery_Delay,
    BreakdownType::Board_Flooding,  BreakdownType::Board_Screen_Breakage,
};
constexpr int32_t kBaseChances[] = {500, 100, 200, 200, 100, 100, 300, 500};

bool InPlay() {
  const MainBoard* board = MainBoard::Current();
  // The board's own in-game state object; the holder would answer with the intro's when that was asked first.
  GameState* state =
      board && board->ingame_state_ ? static_cast<GameState*>(board->ingame_state_.Get()) : GameState::Existing();
  return state && state->CurrentState() == Game_State::InGame_Game;
}

// A number as the notices show it: "0.25", "1", "2.75".
std::string Decimal(double value) {
  // to_chars writes the shortest text that reads back as the same number, which fits well within
  // 32 characters. It adds no terminating zero, so the string is built from the start and end
  // pointers.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

void Play(AudioType type) {
  if (auto* sound = SoundManager::Existing()) sound->PlaySound(type, false, 0.2f);
}

}  // namespace

Event_Manager::Event_Manager() {
  for (std::size_t i = 0; i < std::size(kBreakdownTypes); ++i) {
    event_fixed_map_[kBreakdownTypes[i]] = kBaseChances[i];
    // Each type needs an entry even at 0, because ErrorEventAddChance ignores types it does not
    // find in this map.
    event_add_map_[kBreakdownTypes[i]] = 0;
  }
  // Gives all 24 hours an entry by parity: hour 7 gets the odd event, hour 8 the even one.
  for (int32_t hour = 0; hour < 24; ++hour)
    happyhour_map_[hour] = hour % 2 == 1 ? Happy_Hour_Event::Hour_Odd_Number : Happy_Hour_Event::Hour_Even_Number;
  // An empty code accepts nothing.
  if (const std::string& code = Settings::Get().coupon_code; !code.empty()) coupon_map_[code] = Coupon_Flag::Gem_3000;
  // The list is reused by each module breakdown, so reserving once spares allocations during play.
  candidates_.reserve(32);
}

void Event_Manager::Start() { LoadEventData(); }

// Both tables are attempted even if the first fails, since the results are combined only at the
// end. Each row is copied into a shared read-only object stored under its key.
bool Event_Manager::LoadEventData() {
  constexpr const char* kError = "LoadEventData load error";
  bool events = LoadTable<Event_Datas, Event_Data>(
      "Data/EventData", "event_infos_", &Event_Datas::event_infos_, kError,
      [this](const Event_Data& row) { return event_data_map_.Add(row.key_, std::make_shared<const Event_Data>(row)); });
  bool buffs = LoadTable<Buff_Datas, Buff_Data>(
      "Data/BuffData", "buffs_", &Buff_Datas::buffs_, kError,
      [this](const Buff_Data& row) { return buff_data_map_.Add(row.key_, std::make_shared<const Buff_Data>(row)); });
  return events && buffs;
}

// Takes the chances of the given generation from the "board" rows. A generation outside 1 to 5
// leaves the current chances as they are, and rows for types not in the map are passed over.
void Event_Manager::SetEventData(int32_t generation) {
  if (generation < 1 || generation > 5) return;
  for (const auto& [key, row] : event_data_map_) {
    if (row->type_ != "board") continue;
    auto entry = event_fixed_map_.find(static_cast<BreakdownType>(row->sub_type_));
    if (entry == event_fixed_map_.end()) continue;
    const int16_t chances[] = {row->gne_1_, row->gne_2_, row->gne_3_, row->gne_4_, row->gne_5_};
    // Generations count from 1 and the array from 0, so generation 3 takes gne_3_ at index 2.
    entry->second = chances[generation - 1];
  }
}

// Can be called again at any time: the old routines are stopped first, otherwise two would run
// side by side and checks would come twice as often. With timed events off it only stops them.
void Event_Manager::StartCheckEvent() {
  if (check_routine_) StopCoroutine(check_routine_);
  if (bonus_routine_) StopCoroutine(bonus_routine_);
  if (happy_hour_routine_) StopCoroutine(happy_hour_routine_);
  if (!timed_events_) return;
  // A player who has not yet seen the breakdown tip gets a stretch of play without breakdowns. For
  // others the limit is 0, which game time has already passed.
  calm_until_ = HelpTip::WasShown(HelpViewType::breakdown) ? 0 : engine().GameTime() + kFirstBreakdownCalmSeconds;
  check_routine_ = StartCoroutine(CheckEvent());
  bonus_routine_ = StartCoroutine(UpdateBonusSwitch());
  if (happy_hours_) happy_hour_routine_ = StartCoroutine(UpdateHappyHour());
}

// ---- breakdowns ----

engine::Routine Event_Manager::CheckEvent() {
  while (true) {
    // The interval is read anew on each pass, so a changed value applies from the next wait.
    co_await engine::WaitSeconds{Common().failure_event_check_time_};
    // A check right at the minute's end (the routine's clock may be a hair early) is past it.
    calm_check_ = engine().GameTime() < calm_until_ - 1e-3;
    UpdateBreakDown();
    // The flag is valid only for the check just made; left set, it would also hold back an
    // UpdateBreakDown called from outside this routine.
    calm_check_ = false;
  }
}

void Event_Manager::UpdateBreakDown() {
  ++check_count_;
  last_check_time_ = engine().GameTime();
  // Drawn even while calm, so that the draws after it stay those of the seed.
  const BreakdownType type = IsPhoneFailureEvent();
  if (type == BreakdownType::None_Type || !InPlay() || calm_check_) return;
  // The tip comes before the handler, so it is shown even if the handler then finds nothing it can
  // break.
  HelpTip::ShowOnce("tutorial_tip_title_04", "tutorial_tip_text_04", HelpViewType::breakdown);
  switch (type) {
    case BreakdownType::Module_Failure:
    case BreakdownType::Module_Heating:
    case BreakdownType::Module_Delay:
      OnModuleErrorEvent(type);
      break;
    case BreakdownType::Battery_Heating:
    case BreakdownType::Battery_Discharge:
    case BreakdownType::Battery_Delay:
      OnBatteryErrorEvent(type);
      break;
    case BreakdownType::Board_Flooding:
    case BreakdownType::Board_Screen_Breakage:
      OnBoardErrorEvent(type);
      break;
    default:
      break;
  }
}

BreakdownType Event_Manager::IsPhoneFailureEvent() {
  return IsPhoneFailureEvent(engine().GetRandom().Range(0, kChanceRange));
}

// Walks the types while adding up their chances and returns the first whose running sum reaches r.
// If the first two entries have 500 and 100, r up to 500 gives the first and 501 to 600 the
// second. A draw above the final sum means no breakdown.
BreakdownType Event_Manager::IsPhoneFailureEvent(int32_t r) const {
  const int32_t v = GetBonusSwitchBuffValue(Buff_Type::break_down);
  int32_t s = 0;
  for (const auto& [type, chance] : event_fixed_map_) {
    s += chance;
    if (auto extra = event_add_map_.find(type); extra != event_add_map_.end()) s += extra->second;
    // The buff is added once per type, so it shifts the share of each one. With -50 the sums 500
    // and 600 become 450 and 500, which leaves the two types 450 and 50. The test keeps it out
    // while the sum is still 0.
    if (s >= 1) s += v;
    if (s >= r) return type;
  }
  return BreakdownType::None_Type;
}

// Breaks one module picked at random from those in active slots that are on the board and still
// normal. If none qualifies, it ends without a sound or any change to the chances.
void Event_Manager::OnModuleErrorEvent(BreakdownType module_error) {
  MainBoard* board = MainBoard::Current();
  auto* data = Game_Data_Manager::Existing();
  if (!board || !data) return;
  candidates_.clear();
  for (const auto& [slot, saved] : data->current_game_data_.save_module_map_) {
    if (!saved || !saved->active_module_slot_) continue;
    Module* module = nullptr;
    if (board->GetModuleComponent(saved->module_key_, module) && module->IsNormal()) candidates_.push_back(module);
  }
  if (candidates_.empty()) return;
  Module* module =
      candidates_[static_cast<std::size_t>(engine().GetRandom().Range(0, static_cast<int>(candidates_.size())))];
  candidates_.clear();
  switch (module_error) {
    case BreakdownType::Module_Failure:
      Play(AudioType::break_down);
      break;
    case BreakdownType::Module_Heating:
      Play(AudioType::break_orverheat);
      break;
    case BreakdownType::Module_Delay:
      Play(AudioType::break_delay);
      break;
    default:
      break;
  }
  // The state is set first and the follow-up chances are raised after, so only a breakdown that
  // took place affects later draws.
  module->SetBreakdownType(module_error);
  UpdateAddErrorChance(module_error, true);
}

void Event_Manager::OnBatteryErrorEvent(BreakdownType error) {
  MainBoard* board = MainBoard::Current();
  Battery* battery = board ? board->battery_.Get() : nullptr;
  if (!battery) return;
  // The battery carries one fault at a time, so a new one is dropped while another lasts or a
  // repair is under way.
  if (battery->IsState(Battery_State::Battery_State_Heating) ||
      battery->IsState(Battery_State::Battery_State_Drop_capacity) ||
      battery->IsState(Battery_State::Battery_State_Delay) || battery->IsState(Battery_State::Battery_State_Repair))
    return;
  switch (error) {
    case BreakdownType::Battery_Heating:
      battery->OnHeating();
      Play(AudioType::break_batteryheat);
      break;
    case BreakdownType::Battery_Delay:
      battery->OnDelay();
      Play(AudioType::break_delay);
      break;
    case BreakdownType::Battery_Discharge:
      battery->OnDropCapacity();
      Play(AudioType::break_rust);
      break;
    default:
      // Returning here instead of breaking keeps a type that does not belong to the battery from
      // reaching the chance update below.
      return;
  }
  UpdateAddErrorChance(error, true);
}

void Event_Manager::OnBoardErrorEvent(BreakdownType error) {
  MainBoard* board = MainBoard::Current();
  // The same rule as for the battery: a broken board, or one being repaired, takes no second
  // fault.
  if (!board || board->IsBreakdown() || board->IsRepair()) return;
  switch (error) {
    case BreakdownType::Board_Screen_Breakage:
      board->OnScreenBreakage();
      Play(AudioType::break_glass);
      break;
    case BreakdownType::Board_Flooding:
      board->OnFlooding();
      Play(AudioType::break_water);
      break;
    default:
      return;
  }
  UpdateAddErrorChance(error, true);
}

// Raises the chances that follow from a breakdown, or with add false takes the same amounts back.
// Each raise needs its matching call when the fault ends, or the addition stays. Module heating,
// for example, adds 1,000 to battery heating, whose default chance is 200.
void Event_Manager::UpdateAddErrorChance(BreakdownType event_type, bool add) {
  const int32_t sign = add ? 1 : -1;
  switch (event_type) {
    case BreakdownType::Module_Heating:
      ErrorEventAddChance(BreakdownType::Battery_Heating, sign * 1'000);
      break;
    case BreakdownType::Battery_Heating:
      ErrorEventAddChance(BreakdownType::Module_Delay, sign * 200);
      break;
    case BreakdownType::Board_Flooding:
      // Flooding doubles every other chance while it lasts.
      for (const auto& [type, chance] : event_fixed_map_)
        if (type != BreakdownType::Board_Flooding) ErrorEventAddChance(type, sign * chance);
      break;
    default:
      break;
  }
}

void Event_Manager::ErrorEventAddChance(BreakdownType event_type, int32_t add_value) {
  auto entry = event_add_map_.find(event_type);
  if (entry == event_add_map_.end()) return;
  // The addition never drops below 0, so taking back more than was added cannot push a type under
  // its base chance.
  entry->second = std::max(0, entry->second + add_value);
}

// Gives the repair time in seconds, shortened by the level's repair buff in percent. With a buff
// of 15, flooding takes 600 - 90 = 510 seconds. Types not listed give 0.
int32_t Event_Manager::GetAutoRepairTime(BreakdownType type) const {
  int32_t seconds = 0;
  switch (type) {
    case BreakdownType::Module_Failure:
    case BreakdownType::Battery_Delay:
      seconds = 180;
      break;
    case BreakdownType::Module_Heating:
    case BreakdownType::Battery_Discharge:
    case BreakdownType::Board_Flooding:
      seconds = 600;
      break;
    case BreakdownType::Module_Delay:
    case BreakdownType::Battery_Heating:
    case BreakdownType::Board_Screen_Breakage:
      seconds = 300;
      break;
    default:
      return 0;
  }
  const MainBoard* board = MainBoard::Current();
  if (board && board->level_data_ && board->level_data_->repair_buff_ >= 1)
    seconds -= static_cast<int32_t>(static_cast<float>(seconds) * static_cast<float>(board->level_data_->repair_buff_) /
                                    100.0f);
  return seconds;
}

// ---- bonus switch ----

engine::Routine Event_Manager::UpdateBonusSwitch() {
  bonus_countdown_ = Common().bonus_switch_time_;
  while (true) {
    co_await engine::WaitSeconds{1};
    const Game_Manager* manager = Game_Manager::Existing();
    const MainBoard* board = MainBoard::Current();
    BonusSwitch* bonus = board ? board->bonus_switch_.Get() : nullptr;
    // The countdown moves only on seconds when the game is active and the switch is hidden. Pauses
    // and the time the switch is on show do not use it up.
    if (!manager || !manager->active_play_game_ || !bonus || bonus->Appear_State()) continue;
    bonus_countdown_ -= 1;
    if (bonus_countdown_ <= 0) {
      bonus->Appear();
      bonus_countdown_ = Common().bonus_switch_time_;
    }
  }
}

// Step 0 empties the buffs and returns before the notice and the local save. For any other step
// the notice text is built up as the buffs are added, so it is complete only after the loop.
void Event_Manager::ApplayBonusSwitchBuff(int32_t step, bool view_popup) {
  if (step == 0) {
    bonus_switch_buff_map_.clear();
    return;
  }
  CommonValue& common = Common();
  common.ClearString();
  common.my_stringbuilder_ = engine::FormatIndexed(
      LocalizationManager::Instance()->GetLocalizedValue("bonus_switch_popup_title"), {std::to_string(step)});
  // Uses the first "bonus" row whose sub_type_ equals the step. In these rows the gne columns hold
  // up to five buff keys, not chances per generation as in the "board" rows.
  for (const auto& [key, row] : event_data_map_) {
    if (row->type_ != "bonus" || row->sub_type_ != step) continue;
    for (int32_t buff : {row->gne_1_, row->gne_2_, row->gne_3_, row->gne_4_, row->gne_5_}) AddBonusSwitchBuff(buff);
    break;
  }
  if (view_popup)
    if (auto* ui = UI_Manager::Existing())
      if (NoticeAutoHidePopup* notice = ui->popup_notice_.Get())
        notice->OpenPopup(common.my_stringbuilder_, 1.5f, {-517, 733, 0});
  if (auto* data = Game_Data_Manager::Existing()) {
    Game_Local_Save_Data& local = data->local_save_data_;
    local.bonus_combo_ = step;
    local.SaveComboTime(Game_Local_Save_Data::RealTime());
  }
}

void Event_Manager::AddBonusSwitchBuff(int32_t buffkey) {
  // 0 marks an unused column. A key missing from the buff table is passed over in the same way.
  if (buffkey == 0) return;
  const auto* found = buff_data_map_.Find(buffkey);
  if (!found) return;
  const Buff_Data& buff = **found;
  CommonValue& common = Common();
  if (!common.my_stringbuilder_.empty()) common.my_stringbuilder_ += "\n";
  auto* texts = LocalizationManager::Instance();
  const auto type = static_cast<Buff_Type>(buff.type_);
  switch (type) {
    case Buff_Type::add_gold:
      common.my_stringbuilder_ +=
          engine::FormatIndexed(texts->GetLocalizedValue("bonus_switch_popup_text01"), {std::to_string(buff.value_)});
      break;
    case Buff_Type::signal_output:
      common.my_stringbuilder_ +=
          engine::FormatIndexed(texts->GetLocalizedValue("bonus_switch_popup_text02"), {std::to_string(buff.value_)});
      break;
    case Buff_Type::break_down:
      // The stored value is in 1/10,000 and the text shows percent, so 25 appears as "0.25".
      common.my_stringbuilder_ +=
          engine::FormatIndexed(texts->GetLocalizedValue("bonus_switch_popup_text03"), {Decimal(buff.value_ / 100.0)});
      break;
    default:
      // Leaves before the assignment below, so the booster buff types are neither announced nor
      // stored here.
      return;
  }
  // Assigning replaces the earlier value of the same type, so buffs of successive steps do not add
  // up.
  bonus_switch_buff_map_[type] = buff.value_;
}

// A type with no entry gives 0, which leaves the breakdown draw unchanged.
int32_t Event_Manager::GetBonusSwitchBuffValue(Buff_Type type) const {
  auto it = bonus_switch_buff_map_.find(type);
  return it == bonus_switch_buff_map_.end() ? 0 : it->second;
}

// ---- experience and boosters ----

int32_t Event_Manager::GetExpValue(Exp_type type, int32_t value) {
  int32_t unit = 0;
  switch (type) {
    case Exp_type::Common_Repair:
      unit = 2;
      break;
    case Exp_type::Common_Booster:
      unit = 7;
      break;
    case Exp_type::Common_Gold:
    case Exp_type::Common_Tp:
      unit = 1;
      break;
    case Exp_type::Battery_Charge:
    case Exp_type::Battery_Fast_Charge:
      unit = 4;
      break;
    case Exp_type::Battery_Upgrade:
      unit = 15;
      break;
    case Exp_type::Battery_Booster:
      unit = 10;
      break;
    case Exp_type::Board_Upgrade:
      unit = 500;
      break;
  }
  return value * unit;
}

bool Event_Manager::IsBoosterEvent(AD_BOOSTER_EVENT state) const {
  return Nix::IsState(ad_booster_value_, static_cast<int32_t>(state));
}

// The effect is started only when the bit goes from off to on, which lets BoosterButton call this
// on each refresh. The bits combine, so gold (1) and battery (4) together are held as 5.
void Event_Manager::AddBoosterState(AD_BOOSTER_EVENT state) {
  if (IsBoosterEvent(state)) return;
  ad_booster_value_ = Nix::AddState(ad_booster_value_, static_cast<int32_t>(state));
  ApplyBoosterEvent(state);
}

// The counterpart of AddBoosterState: a booster that is already off is left alone, so its effect
// is not undone twice.
void Event_Manager::SubBoosterState(AD_BOOSTER_EVENT state) {
  if (!IsBoosterEvent(state)) return;
  ad_booster_value_ = Nix::SubState(ad_booster_value_, static_cast<int32_t>(state));
  DisableBoosterEvent(state);
}

// Any value other than the even or odd event has no text key and shows nothing.
void Event_Manager::ShowHappyHourNotice(Happy_Hour_Event type) {
  const char* key = type == Happy_Hour_Event::Hour_Even_Number  ? "happy_hour_12_start"
                    : type == Happy_Hour_Event::Hour_Odd_Number ? "happy_hour_08_start"
                                                                : nullptr;
  auto* ui = UI_Manager::Existing();
  NoticeAutoHidePopup* notice = ui ? ui->popup_notice_.Get() : nullptr;
  if (!key || !notice) return;
  notice->OpenPopup(LocalizationManager::Instance()->GetLocalizedValue(key), kHappyHourNoticeSeconds, {0, 0, 0});
}

bool Event_Manager::IsHappyHour(Happy_Hour_Event state) const {
  return Nix::IsState(happy_hour_value_, static_cast<int32_t>(state));
}
