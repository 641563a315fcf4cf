// What a returning player is paid for the time away: a share of what the
// modules would have earned from one signal a minute, with bonuses for the
// player's level and for the boosters that ran meanwhile.

#include <chrono>
#include <string>

#include "board/Battery.h"
#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "board/Module_Manager.h"
#include "data/CommonValue.h"
#include "data/DateTimeText.h"
#include "data/Game_Data_Manager.h"
#include "data/Game_Local_Save_Data.h"
#include "data/Saturating.h"
#include "engine/Log.h"
#include "engine/TextFormat.h"
#include "events/AD_BOOSTER_EVENT.h"
#include "flow/Game_Manager.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/Time_Manager.h"
#include "ui/LocalizationManager.h"
#include "ui/RewardPopup.h"
#include "ui/UI_Manager.h"

namespace {

// The share of module earnings paid: 0.3 as the 32-bit float it was written as.
constexpr double kRestShare = static_cast<double>(0.3f);

// Puts the compact gold text into the indexed placeholder of the localized format stored under
// key.
std::string Formatted(const char* key, int64_t gold) {
  return engine::FormatIndexed(LocalizationManager::Instance()->GetLocalizedValue(key), {Nix::ConvertGold(gold)});
}

}  // namespace

// Turns an absence into whole minutes, lets DormantGoldCalculate work out and show the earnings,
// then refills the battery after a longer absence. Nothing is paid here: the gold is added when
// the popup is answered, in OnClickRewardPopup.
void Game_Manager::DormantCheck(double elapse_second) {
  // Written as a negated comparison so that a NaN is turned away together with zero and negative
  // spans.
  if (!(elapse_second > 0) || !Time_Manager::IsReady()) return;
  auto* data = Game_Data_Manager::Instance();
  const Game_Data& record = data->current_game_data_;
  auto* boards = Board_Manager::Instance();
  // The battery and board records only act as a gate: if the tables lack either key, the absence
  // earns nothing and no module gauge is touched.
  std::shared_ptr<const Battery_Info> battery_info;
  if (!boards->GetBatteryInfo(record.battery_key_, battery_info)) {
    engine::Log::Error("DormantCheck batteryinfo null -> " + std::to_string(record.battery_key_));
    return;
  }
  std::shared_ptr<const Board_Info> board_info;
  if (!boards->GetBoardInfo(record.board_key_, board_info)) {
    engine::Log::Error("DormantCheck board null -> " + std::to_string(record.board_key_));
    return;
  }
  const double minutes = elapse_second / check_time_value_;
  // The cap is compared as a double before the cast, so a huge absence cannot overflow the
  // integer. With the default cap of 2880, 5,430 seconds give 90.5 minutes and n = 90, while three
  // days (4320 minutes) give 2880.
  const auto n = minutes >= max_check_minute_ ? max_check_minute_ : static_cast<int32_t>(minutes);
  DormantGoldCalculate(n);
  // From 31 whole minutes on the battery is set to its maximum; at exactly 30 it keeps its charge.
  if (n > 30)
    if (MainBoard* board = MainBoard::Current())
      if (Battery* battery = board->battery_.Get()) battery->Current_Capacity(battery->Battery_Max_Capacity());
}

void Game_Manager::DormantGoldCalculate(int32_t signal_cycle_count) {
  const int32_t n = signal_cycle_count;
  // Absences under a minute stop here, before any gauge changes; this also keeps n, a divisor in
  // the booster share below, above zero.
  if (n <= 0) return;
  auto* data = Game_Data_Manager::Instance();
  Game_Data& record = data->current_game_data_;
  auto* modules = Module_Manager::Instance();

  // One signal a minute through every bought module.
  int64_t sum = 0;
  for (const auto& [slot, saved] : record.save_module_map_) {
    if (!saved || saved->active_module_slot_ == 0 || saved->module_key_ == 0) continue;
    std::shared_ptr<const Module_Info> info;
    if (!modules->GetModuleInfo(saved->module_key_, info)) continue;
    const int32_t s = info->supply_gauge_;
    if (s <= 0) continue;  // a gauge that never fills pays nothing and keeps its fill
    // The signals go on from the saved fill. With s = 10, a fill of 7 and n = 25, g is 32: the
    // module pays three times and keeps a fill of 2. Because the fill is written back, each call
    // uses up its minutes.
    const int32_t g = saved->current_supply_gauge_ + n;
    int64_t lost_gold = 0;
    const int64_t reward = modules->GetRewardGold(saved->module_key_, saved->current_level_, lost_gold);
    sum = SaturatingAdd<int64_t>(sum, SaturatingMul<int64_t>(reward, g / s));
    saved->current_supply_gauge_ = static_cast<uint8_t>(g % s);
  }
  rest_reward_gold_ = static_cast<int64_t>(static_cast<double>(sum) * kRestShare);

  level_reward_gold_ = 0;
  std::shared_ptr<const Level_Data> level;
  // The level's gold_ is a percentage of the base amount: 50 on a base of 300 adds 150.
  if (data->GetLevelData(record.new_exp_, level) && level && level->gold_ > 0)
    level_reward_gold_ =
        static_cast<int64_t>(static_cast<double>(level->gold_ / 100.0f) * static_cast<double>(rest_reward_gold_));

  booster_reward_gold_ = 0;
  // Read once, so that every booster is measured against the same moment.
  const engine::DeviceTime now = Game_Local_Save_Data::RealTime();
  const CommonValue& common = Singleton<CommonValue>::Instance();
  struct Booster {
    AD_BOOSTER_EVENT type;
    float running;  // the factor while it still runs; one that ended weighs the share of the absence it ran
  };
  const Booster boosters[] = {
      {AD_BOOSTER_EVENT::Ad_Booster_Gold, common.boostergold_add_gold_value_ / 100.0f},
      {AD_BOOSTER_EVENT::Ad_Booster_Elec, common.boostersignal_add_gold_value_ / 100.0f},
      {AD_BOOSTER_EVENT::Ad_Booster_Battery, common.boosterbattery_add_gold_value_ / 100.0f},
  };
  for (const Booster& b : boosters) {
    const auto type = static_cast<int32_t>(b.type);
    const std::string text = record.GetBoosterTime(type, true);
    const auto end = DateTimeText::Parse(text);
    // A booster without a readable end time, or with the minimum date as its end, adds nothing.
    if (!end || *end == DateTimeText::MinDateTime()) continue;
    double f = 0;
    if (*end > now) {
      f = b.running;
    } else {
      const double m = std::chrono::duration<double>(now - *end).count() / 60.0;
      // m is how many minutes ago the booster ended. With n = 60, m = 15 and a factor of 0.5, f is
      // 45 * 0.5 / 60 = 0.375; one that ended n or more minutes ago adds nothing.
      if (m < n) f = (n - m) * b.running / n;
    }
    // Each booster takes its share of the base amount alone, so boosters add up and do not
    // multiply each other or the level bonus.
    booster_reward_gold_ = SaturatingAdd<int64_t>(
        booster_reward_gold_, static_cast<int64_t>(static_cast<float>(f) * static_cast<float>(rest_reward_gold_)));
  }

  // The total it pays and the time away first; the parts of that total under it.
  const int64_t total =
      SaturatingAdd<int64_t>(SaturatingAdd<int64_t>(rest_reward_gold_, level_reward_gold_), booster_reward_gold_);
  const std::string title = engine::FormatIndexed(
      LocalizationManager::Instance()->GetLocalizedValue("idle_gold_total_"),
      {Nix::ConvertGold(total), Nix::ConvertTime(static_cast<double>(n) * 60.0, Nix::ConvertTimeType::normal)});
  std::string notice;
  // Without a bonus the total in the title equals the base amount, so the notice stays empty.
  if (level_reward_gold_ > 0 || booster_reward_gold_ > 0) {
    notice = Formatted("idle_board_part_", rest_reward_gold_);
    if (level_reward_gold_ > 0) notice += "\n" + Formatted("idle_level_bonus_", level_reward_gold_);
    if (booster_reward_gold_ > 0) notice += "\n" + Formatted("idle_boost_bonus_", booster_reward_gold_);
  }

  RewardPopup* popup = UI_Manager::Instance()->popup_reward_.Get();
  if (!popup) return;
  popup->OpenPopup(title, notice);
  // The callback holds a Ref and checks it, since the popup may be answered after this object is
  // gone.
  popup->ad_onclicked_ = [self = engine::Ref<Game_Manager>(this)](bool ad_ok) {
    if (Game_Manager* manager = self.Get()) manager->OnClickRewardPopup(ad_ok);
  };
}

void Game_Manager::OnClickRewardPopup(bool ad_ok) {
  // Both bonuses are shares of the base amount, so a base of zero means there is nothing at all to
  // pay.
  if (rest_reward_gold_ <= 0) return;
  const int64_t total =
      SaturatingAdd<int64_t>(SaturatingAdd<int64_t>(rest_reward_gold_, level_reward_gold_), booster_reward_gold_);
  // The sum is built as for the popup's title, so the player gets the amount shown, or twice that
  // when ad_ok is true; saturating arithmetic holds it at the type's limit.
  if (MainBoard* board = MainBoard::Current())
    board->Current_Have_Gold(
        SaturatingAdd<int64_t>(board->Current_Have_Gold(), ad_ok ? SaturatingMul<int64_t>(total, 2) : total));
  UpdatePlayTime();
}
