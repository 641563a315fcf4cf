/*
 * Sells and runs a single booster, with the progress record holding the truth and the button only
 * mirroring it. A click builds the offer text; the answer either spends gems or plays an
 * advertisement, and both ways of paying end in AD_VideoResult, which moves the stored end time.
 * ApplyBoost then reads the stored times back and switches the effect, the toggle and the
 * countdown on or off. FixedUpdate counts down between those reads and calls ApplyBoost again at
 * zero, so the record decides whether the booster has really ended.
 */
#include "events/BoosterButton.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "data/DateTimeText.h"
#include "data/Game_Data_Manager.h"
#include "data/Game_Local_Save_Data.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TextFormat.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "events/Event_Manager.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/AchievementsMgr.h"
#include "services/AdvertManager.h"
#include "ui/AdVideoMessage.h"
#include "ui/GemShopScreen.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"

namespace {

using engine::DeviceTime;

// Boosters run on server time, never on the device clock.
DeviceTime Now() { return Game_Local_Save_Data::RealTime(); }

double SecondsBetween(DeviceTime from, DeviceTime to) { return std::chrono::duration<double>(to - from).count(); }

// The cast to the clock's own duration cuts off whatever is finer than one tick, since a time
// point cannot hold a fraction of a tick.
DeviceTime Plus(DeviceTime at, double seconds) {
  return at + std::chrono::duration_cast<DeviceTime::duration>(std::chrono::duration<double>(seconds));
}

CommonValue& Common() { return Singleton<CommonValue>::Instance(); }

std::string Localized(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

std::string Formatted(const std::string& key, const std::string& argument) {
  return engine::FormatIndexed(Localized(key), {argument});
}

// Points into the data manager and is null while there is none, so each caller tests it before
// use.
Game_Data* Record() {
  auto* data = Game_Data_Manager::Existing();
  return data ? &data->current_game_data_ : nullptr;
}

}  // namespace

// The fallback lies before any real time, so callers that compare it with now treat the booster as
// ended without a separate error case.
DeviceTime BoosterButton::ParseTime(const std::string& text) {
  return DateTimeText::Parse(text).value_or(DateTimeText::MinDateTime());
}

void BoosterButton::OnClick() {
  Game_Data* data = Record();
  if (!data) return;
  const DeviceTime now = Now();
  // The last argument picks which time is meant, here and in SetBoosterTime: true is the end,
  // false the start.
  const DeviceTime end = ParseTime(data->GetBoosterTime(event_type_, true));
  const CommonValue& common = Common();
  const char* title = "boosting_gold";
  const char* notice = "boosting_gold_notice";
  float bonus = common.boostergold_add_gold_value_;
  // What it does in play, in percent, for the texts that say so.
  float effect = common.ad_booster_gold_value_ * 100.0f;
  if (event_type_ == static_cast<int32_t>(AD_BOOSTER_EVENT::Ad_Booster_Elec)) {
    title = "boosting_signal";
    notice = "boosting_signal_notice";
    bonus = common.boostersignal_add_gold_value_;
    effect = common.ad_booster_electric_add_count_ * 100.0f;
  } else if (event_type_ == static_cast<int32_t>(AD_BOOSTER_EVENT::Ad_Booster_Battery)) {
    title = "boosting_battery";
    notice = "boosting_battery_notice";
    bonus = common.boosterbattery_add_gold_value_;
    effect = common.ad_booster_battery_add_capacity_ * 100.0f;
  }
  // This text buffer is shared through CommonValue, and the bonus switch notice in Event_Manager
  // builds its text in it too. It has to be cleared first and used up before other code fills it.
  CommonValue& builder = Common();
  builder.ClearString();
  builder.my_stringbuilder_ =
      engine::FormatIndexed(Localized(notice), {std::to_string(static_cast<int32_t>(Event_Manager::GetBoostHourTime(event_type_))),
                                                std::to_string(static_cast<int32_t>(std::lround(effect)))});
  // The bonus is cut to a whole number before the test, so 0.9 adds no line and 5.7 is shown as 5.
  if (const auto v = static_cast<int32_t>(bonus); v > 0)
    builder.my_stringbuilder_ += "\n" + Formatted("boosting_common_notice_gold", std::to_string(v));
  // The remaining time is added only while the booster runs, which tells the player that buying
  // now extends it.
  if (end >= now && SecondsBetween(now, end) > 0)
    builder.my_stringbuilder_ +=
        "\n" + Formatted("boosting_common_notice_time",
                         Nix::ConvertTime(SecondsBetween(now, end), Nix::ConvertTimeType::normal));
  const std::string gem_text = Formatted("jewel_ad_message_03", std::to_string(common.booster_point_cost_));

  NormalPopup* popup = UI_Manager::Instance()->popup_normal.Get();
  if (!popup) return;
  // The popup can outlive this button, so the handler holds a Ref and looks it up when the answer
  // comes instead of keeping a bare pointer.
  popup->ad_onclicked_ = [self = engine::Ref<BoosterButton>(this)](bool ok) {
    if (BoosterButton* button = self.Get()) button->CallbackBoost_Ad_Gem(ok);
  };
  popup->OpenPopup(Localized(title), builder.my_stringbuilder_, Popup_Button_Type::Button_Two_Gem_AD, "point_use",
                   "watch_ad", gem_text);
}

// Takes the popup's answer: true pays with gems, false asks for the advertisement, which reports
// back to this object through AD_VideoResult.
void BoosterButton::CallbackBoost_Ad_Gem(bool ok) {
  Game_Data* data = Record();
  MainBoard* board = MainBoard::Current();
  if (!data || !data->vailde_data || !board) return;
  if (!ok) {
    AdvertManager::Instance()->ShowADVideo(this);
    return;
  }
  const int32_t cost = Common().booster_point_cost_;
  if (board->Current_Have_Gem() < cost) {
    // With too few gems nothing is taken and the shop opens after a delay. The button is looked up
    // again then, because it may be gone by that time.
    Invoke(
        [self = engine::Ref<BoosterButton>(this)] {
          if (BoosterButton* button = self.Get()) button->CallInappPurcharser();
        },
        1.0);
    return;
  }
  board->Current_Have_Gem(board->Current_Have_Gem() - cost);
  // The gems are already taken, so the purchase goes on exactly as a fully watched video would,
  // and both ways of paying share one path.
  AD_VideoResult(RewardedVideoCloseType::complete);
}

void BoosterButton::AD_VideoResult(RewardedVideoCloseType type) {
  // A video that did not count ends here, before any time, count or experience is changed.
  if (ShowAdVideoFailure(type)) return;
  auto* manager = Game_Data_Manager::Existing();
  if (!manager) return;
  Game_Data& data = manager->current_game_data_;
  const double seconds = Event_Manager::GetBoostSecondTime(event_type_);
  const DeviceTime now = Now();
  // The start is set to the time of this purchase even when a running booster is extended.
  // ApplyBoost compares it with now to notice a clock that has gone back.
  data.SetBoosterTime(event_type_, DateTimeText::Format(now), false);
  const DeviceTime end = ParseTime(data.GetBoosterTime(event_type_, true));
  // A running booster is extended; an ended one starts from now. Stacked
  // time stops a day ahead of now.
  const DeviceTime base = (end == DateTimeText::MinDateTime() || end < now) ? now : end;
  const double longest = static_cast<double>(Common().accumulate_booster_max_second);
  // With a limit of 24 hours, a booster ending in 23 hours and a purchase of 2 would reach 25, so
  // the end is set to 24 hours from now.
  DeviceTime new_end = Plus(base, seconds);
  if (SecondsBetween(now, new_end) > longest) new_end = Plus(now, longest);
  // Taking the later of the two keeps an end that already lies beyond the limit, so a purchase can
  // never shorten the booster.
  data.SetBoosterTime(event_type_, DateTimeText::Format(std::max(new_end, end)), true);

  ++data.active_booster_count_;
  AchievementsMgr::Instance()->IncAchievement(AchievementType::Booster, data.active_booster_count_);
  if (MainBoard* board = MainBoard::Current())
    board->Current_Exp(board->Current_Exp() + Event_Manager::GetExpValue(Exp_type::Common_Booster, 1));
  // The new end must be in the record before this call, because ApplyBoost works from the stored
  // times alone. Saving comes last so that it includes all the changes above.
  ApplyBoost();
  manager->SaveGameDataAll(false, false);
}

void BoosterButton::CallInappPurcharser() { GemShopScreen::Open(); }

// Brings the effect and the looks in line with the stored times. It can be called again while the
// booster runs, since AddBoosterState ignores a booster that is already on.
void BoosterButton::ApplyBoost() {
  Game_Data* data = Record();
  if (!data) return;
  const DeviceTime now = Now();
  const DeviceTime end = ParseTime(data->GetBoosterTime(event_type_, true));
  const DeviceTime start = ParseTime(data->GetBoosterTime(event_type_, false));
  // Bought "later than now": the clock it was bought on is ahead of this one.
  // The effect stops and starts again below with the end read before; the
  // stop erases the stored end, which is put back: a paid booster runs to it.
  if (start > now) {
    const std::string stored_end = data->GetBoosterTime(event_type_, true);
    DisapplyBoost();
    data->SetBoosterTime(event_type_, stored_end, true);
  }
  if (end <= now) {
    DisapplyBoost();
    return;
  }
  // The stored end is what was paid for and is never cut here: a clock
  // behind the one that sold it (the device's, before the server answers)
  // would otherwise take hours or the whole booster away. Only the countdown
  // shown stops at a day; when it runs out the stored end is looked at again.
  remain_time_ = std::min(SecondsBetween(now, end), static_cast<double>(Common().accumulate_booster_max_second));
  Event_Manager::Instance()->AddBoosterState(static_cast<AD_BOOSTER_EVENT>(event_type_));
  if (engine::Toggle* toggle = toggle_.Get()) toggle->SetIsOnWithoutNotify(true);
  // Blinking stops as soon as time remains and may have left the image visible, so it is hidden
  // here.
  if (engine::UiImage* blink = blink_img_.Get()) blink->gameObject().SetActive(false);
  update_check_time_ = 0;
  UpdateTimeText();
}

void BoosterButton::DisapplyBoost() {
  Event_Manager::Instance()->SubBoosterState(static_cast<AD_BOOSTER_EVENT>(event_type_));
  if (engine::Toggle* toggle = toggle_.Get()) toggle->SetIsOnWithoutNotify(false);
  // Exactly 0 is what UpdateTimeText tests for to hide the text, so this must be set before the
  // call.
  remain_time_ = 0;
  UpdateTimeText();
}

void BoosterButton::UpdateTimeText() {
  engine::Text* text = remain_text_.Get();
  if (!text) return;
  if (remain_time_ == 0) {
    text->gameObject().SetActive(false);
    return;
  }
  text->gameObject().SetActive(true);
  text->SetText(Nix::ConvertTime(remain_time_, Nix::ConvertTimeType::boost));
}

void BoosterButton::FixedUpdate() {
  const double seconds = engine().PhysicsStepDuration();
  const auto step = static_cast<float>(seconds);
  // While the booster is off, this branch only toggles the blink image and returns, so the
  // countdown below never runs on an ended booster.
  if (remain_time_ <= 0) {
    blink_time_ += step;
    if (blink_time_ > kBlinkSeconds) {
      if (engine::UiImage* blink = blink_img_.Get()) blink->gameObject().SetActive(!blink->gameObject().ActiveSelf());
      blink_time_ = 0;
    }
    return;
  }
  remain_time_ -= seconds;
  update_check_time_ += step;
  const float every = remain_time_ > 3600 ? 1.0f : 60.0f;
  if (update_check_time_ > every) {
    update_check_time_ = 0;
    UpdateTimeText();
  }
  // ApplyBoost either sets the time to 0 through DisapplyBoost or loads a new countdown from the
  // stored end. The text is then refreshed for whichever it was.
  if (remain_time_ <= 0) {
    // Ends, unless its stored end lies further ahead than the countdown showed.
    ApplyBoost();
    UpdateTimeText();
  }
}
