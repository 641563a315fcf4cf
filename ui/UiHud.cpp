/*
 * Turns values pushed by the board, the boosters and the bonus switch into text, gauges and button
 * visibility. Gold is the one number that animates: UpdateGold sets up a count, and Update,
 * OnVisualsResumed or OnDisable brings it to its target. Update also retries banners that had to
 * wait for a hint card or the tutorial. While a board development runs, a once-a-second routine
 * writes to the same gauge and percent text that TpGage uses, and develop_board_state_ decides
 * which of the two may write. The gold loan goes through the shared normal popup, whose answer
 * comes back to LoanGold.
 */
#include "ui/UiHud.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "data/Saturating.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TextFormat.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "events/BoosterButton.h"
#include "events/Event_Manager.h"
#include "flow/GameStateIngame.h"
#include "flow/Nix.h"
#include "services/Time_Manager.h"
#include "ui/GemShopScreen.h"
#include "ui/HelpTip.h"
#include "ui/LevelRing.h"
#include "ui/ListView.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/TutorialWindow.h"
#include "ui/UI_Manager.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

std::string Localized(const char* key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

}  // namespace

void UiHud::Hide(const engine::Ref<engine::GameObject>& object) { Show(object, false); }

// ---- start ----

void UiHud::Start() {
  // The first look is read from the current board instead of waiting for a push. With no board
  // yet, the upgrade button takes its unusable look.
  if (MainBoard* board = MainBoard::Current()) {
    Show(button_breakdown_, board->IsBreakdown());
    Show(repair_obj_, board->IsRepair());
    ActiveBoardUpgrade(board->IsPhoneState(Phone_State::Phone_Upgradable_State));
  } else {
    ActiveBoardUpgrade(false);
  }
  UpdateBooster();
  if (engine::Text* loan = text_loan_gold_.Get()) loan->gameObject().SetActive(false);
  Hide(button_loan_gold_);
  Hide(event_alarm_);
  // A development display that the board started before this first step keeps its buttons.
  if (!develop_board_state_) {
    Hide(button_dev_board_);
    Hide(button_dev_compleat_board_);
  }
  Show(inapp_purchasing_btn_, true);
}

// ---- properties ----

bool UiHud::ShowEventAlarm() const {
  engine::GameObject* alarm = event_alarm_.Get();
  return alarm && alarm->ActiveSelf();
}

void UiHud::ShowEventAlarm(bool show) { Show(event_alarm_, show); }

bool UiHud::ActiveBoardUpgrade() const {
  engine::GameObject* button = button_upgrade_.Get();
  return button && button->ActiveSelf();
}

// The two looks are separate objects and are switched together, so exactly one shows when both are
// assigned. The getter above reads the usable one.
void UiHud::ActiveBoardUpgrade(bool active) {
  Show(button_upgrade_, active);
  Show(button_upgrade_disable_, !active);
}

void UiHud::TpGage(float value) {
  // The development display owns the gauge while it runs.
  if (develop_board_state_) return;
  engine::Scrollbar* bar = tp_gage_.Get();
  // The comparison takes the bar's own size where there is a bar, because UpdateDevelopmentBoard
  // resizes the bar without touching tp_gage_value_. The stored value stands in only when no bar
  // is assigned.
  const float shown = bar ? bar->Size() : tp_gage_value_;
  if (shown != value) {
    if (engine::UiImage* flash = tp_img_.Get()) {
      // A fade still running from the last change is stopped first, or it would go on lowering the
      // alpha that the next line sets back to full.
      engine::Tweens::Kill(&flash->gameObject());
      flash->SetColor({1, 1, 1, 1});
      engine::Tweens::Alpha(flash, 0, kTpFlashSeconds);
    }
  }
  tp_gage_value_ = value;
  if (bar) bar->SetSize(value);
  if (engine::Text* text = tp_percent_text_.Get()) {
    char percent[32];
    // The fraction is printed as a percentage with one decimal: 0.256 reads 25.6%.
    std::snprintf(percent, sizeof percent, "%.1f%%", static_cast<double>(value) * 100.0);
    text->SetText(percent);
  }
}

// ---- numbers ----

void UiHud::ShowGold(int64_t gold) {
  shown_gold_ = gold;
  if (engine::Text* text = text_gold_.Get()) text->SetText(Nix::ConvertGold(gold));
}

void UiHud::UpdateGold(int64_t current_gold) {
  // With no gold text assigned nothing is recorded, so gold_shown_ stays false and the first value
  // after a text is assigned still shows at once.
  if (!text_gold_) return;
  gold_target_ = current_gold;
  // Spending shows at once; so does the first value, and any while the HUD cannot count.
  if (!gold_shown_ || current_gold <= shown_gold_ || !IsActiveAndEnabled()) {
    gold_shown_ = true;
    counting_ = false;
    ShowGold(current_gold);
    return;
  }
  // A count starts from the number on screen, not from the previous target. If 150 shows on the
  // way from 100 to 200 and 300 is pushed, the text runs from 150 to 300 in a fresh
  // kGoldCountSeconds.
  count_from_ = shown_gold_;
  count_elapsed_ = 0;
  counting_ = true;
}

void UiHud::Update() {
  // The flag is cleared before the two calls because ShowBanner may set it again.
  if (banners_waiting_ && !HintShowing()) {
    banners_waiting_ = false;
    ShowEventBanner();
    ShowBoostBanner();
  }
  if (!counting_) return;
  count_elapsed_ += engine().DeltaTime();
  // The end is tested before interpolating, so the last text is the exact target and no rounding
  // of the fraction can remain in it.
  if (count_elapsed_ >= kGoldCountSeconds) {
    counting_ = false;
    ShowGold(gold_target_);
    return;
  }
  const double t = count_elapsed_ / kGoldCountSeconds;
  // The step is a linear share of the distance, cut to a whole number. From 1000 to 4000 with 0.15
  // of the 0.3 seconds gone, t is 0.5, the step 1500 and the text 2500.
  const auto step = static_cast<int64_t>(static_cast<double>(gold_target_ - count_from_) * t);
  // Small distances give the same whole number for several frames, and the text is then left
  // alone.
  if (count_from_ + step != shown_gold_) ShowGold(count_from_ + step);
}

// Time that passed without steps is added to the count, which ends here if that used it up;
// otherwise Update goes on from the later point. Adding while nothing counts has no effect, since
// UpdateGold resets the elapsed time.
void UiHud::OnVisualsResumed(double skipped) {
  count_elapsed_ += skipped;
  if (counting_ && count_elapsed_ >= kGoldCountSeconds) {
    counting_ = false;
    ShowGold(gold_target_);
  }
}

void UiHud::OnDisable() {
  // A count cut short ends where it was going.
  if (counting_) {
    counting_ = false;
    ShowGold(gold_target_);
  }
}

void UiHud::UpdateGem(int64_t point) {
  if (engine::Text* text = text_point_.Get()) text->SetText(point <= 0 ? "0" : engine::GroupThousands(point));
}

void UiHud::UpdateLevel(const std::string& level) {
  if (engine::Text* text = text_level_.Get()) text->SetText(level);
}

void UiHud::UpdateLoanGold(int64_t current_gold) {
  // The debt is kept up to date but stays hidden.
  if (engine::Text* text = text_loan_gold_.Get()) text->SetText(Nix::ConvertGold(current_gold));
}

// A negative amount reads as 0, and a need of 0 or less leaves out the slash and the second
// number.
void UiHud::UpdateTp(int32_t tp, int32_t need) {
  engine::Text* text = text_tp_.Get();
  if (!text) return;
  std::string shown = engine::GroupThousands(tp < 0 ? 0 : tp);
  if (need > 0) shown += " / " + engine::GroupThousands(need);
  text->SetText(std::move(shown));
}

void UiHud::UpdateExp(int32_t level, float fraction) {
  if (LevelRing* ring = level_ring_.Get()) ring->Show(level, fraction);
}

// ---- boosters and buffs ----

void UiHud::UpdateBooster() {
  if (!gameObject().ActiveInHierarchy()) return;
  // The board's own in-game state, else whichever carries the flow.
  MainBoard* board = MainBoard::Current();
  GameState* state =
      board && board->ingame_state_ ? static_cast<GameState*>(board->ingame_state_.Get()) : GameState::Existing();
  // Outside play nothing is applied, so a caller must ask again once the game state is
  // InGame_Game.
  if (!state || state->CurrentState() != Game_State::InGame_Game) return;
  BoosterButton* gold = booster_gold_.Get();
  BoosterButton* signal = booster_signal_.Get();
  BoosterButton* battery = booster_battery_.Get();
  // The three buttons are handled together: if one is unassigned, none is applied.
  if (!gold || !signal || !battery) return;
  gold->ApplyBoost();
  signal->ApplyBoost();
  battery->ApplyBoost();
}

// Rebuilds the list from nothing on each call, so a buff that has ended simply gets no row.
// Without an event manager both values are 0.
void UiHud::UpdateBonusSwitch() {
  ListView* list = list_view_.Get();
  if (!list) return;
  list->ClearData();
  auto* events = Event_Manager::Existing();
  const int32_t gold = events ? events->GetBonusSwitchBuffValue(Buff_Type::add_gold) : 0;
  const int32_t speed = events ? events->GetBonusSwitchBuffValue(Buff_Type::signal_output) : 0;
  bool rows = false;
  if (gold > 0)
    rows |= list->AddData(LocalizationManager::Instance()->GetLocalizedValue("bonus_combo_title"),
                          engine::FormatIndexed("<color=yellow>GOLD</color><size=35> UP</size> <size=80>{0}</size>%",
                                                {std::to_string(gold)}));
  if (speed > 0)
    rows |= list->AddData(LocalizationManager::Instance()->GetLocalizedValue("bonus_combo_title"),
                          engine::FormatIndexed("<color=red>SPEED</color><size=35> UP</size> <size=80>{0}</size>%",
                                                {std::to_string(speed)}));
  // The list is switched last, when its rows are known, and is hidden if none was added.
  list->gameObject().SetActive(rows);
}

void UiHud::OnClickEventAlarm() {
  auto* events = Event_Manager::Existing();
  if (!events) return;
  // The odd-hour event is tested first, so its notice wins if both are running.
  if (events->IsHappyHour(Happy_Hour_Event::Hour_Odd_Number))
    events->ShowHappyHourNotice(Happy_Hour_Event::Hour_Odd_Number);
  else if (events->IsHappyHour(Happy_Hour_Event::Hour_Even_Number))
    events->ShowHappyHourNotice(Happy_Hour_Event::Hour_Even_Number);
}

// ---- banners ----

int32_t UiHud::Today() {
  engine::DeviceTime now{};
  if (auto* time = Time_Manager::Existing())
    now = time->GetLocalTime();
  else if (auto* engine = engine::Engine::CurrentOrNull())
    now = engine->GetClocks().DeviceNow();
  const auto local = Time_Manager::LocalClock(now);
  // Rounding down to whole days drops the time of day before the date is split. The result runs
  // from 1 to 31, which leaves 0 free to mean that no day is stored.
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(local)};
  return static_cast<int32_t>(static_cast<unsigned>(date.day()));
}

bool UiHud::HintShowing() {
  auto* ui = UI_Manager::Existing();
  const ListViewHelpBoard* help = ui ? ui->help_board_.Get() : nullptr;
  // The first game's tutorial comes before its hints, and they before the banners.
  const TutorialWindow* tutorial = ui ? ui->tutorial_.Get() : nullptr;
  return (help && help->gameObject().ActiveInHierarchy()) || (tutorial && tutorial->IsShown());
}

void UiHud::ShowBanner(engine::GameObject* banner, bool& opened, int32_t close_day) {
  if (!banner) return;
  // The banner is hidden before any test, so a call that ends early leaves it off, even if it was
  // showing.
  banner->SetActive(false);
  if (opened || close_day == Today()) return;
  // A hint card stands where the banner would: the banner waits for it to go.
  if (HintShowing()) {
    banners_waiting_ = true;
    return;
  }
  // Set only once the banner really appears: a banner put off by a hint is not yet counted as
  // opened and can still come up through Update.
  opened = true;
  // The tick is cleared without notifying, because a day-close handler called with false would
  // overwrite the stored day with 0.
  if (auto* toggle = banner->GetComponentInChildren<engine::Toggle>(true)) toggle->SetIsOnWithoutNotify(false);
  banner->SetActive(true);
  if (engine::GameObject* body = banner->Find("Body")) {
    engine::Tweens::Kill(body);
    // The body is placed at the start before the move is created, then slides from x -1200 to 0 at
    // its own height. Killing the earlier tween keeps two slides from pulling at the same body.
    body->transform().localPosition.x = kBannerSlideFrom;
    engine::Tweens::LocalMove(body, {0, body->transform().localPosition.y, 0}, kBannerSlideSeconds);
  }
}

void UiHud::ShowEventBanner() {
  ShowBanner(event_banner_.Get(), opened_event_banner_,
             Game_Data_Manager::Instance()->local_save_data_.banner_close_day_);
}

void UiHud::ShowBoostBanner() {
  ShowBanner(boost_banner_.Get(), opened_boost_banner_,
             Game_Data_Manager::Instance()->local_save_data_.boost_banner_close_day_);
}

void UiHud::OnClickEventBannerClose() { Hide(event_banner_); }
void UiHud::OnClickBoostBannerClose() { Hide(boost_banner_); }

// Only stores the choice and leaves the banner as it is. ShowBanner compares the stored day with
// Today(), and unticking stores 0, which matches no day.
void UiHud::OnClickEventBannerDayClose(bool check) {
  Game_Data_Manager::Instance()->local_save_data_.banner_close_day_ = check ? Today() : 0;
}

void UiHud::OnClickBoostBannerDayClose(bool check) {
  Game_Data_Manager::Instance()->local_save_data_.boost_banner_close_day_ = check ? Today() : 0;
}

void UiHud::OnClickGemShop() { GemShopScreen::Open(); }

// ---- the gold loan ----

int64_t UiHud::LoanableGold(int32_t generation) {
  switch (generation) {
    case 1:
      return 500'000;
    case 2:
      return 10'000'000;
    case 3:
      return 500'000'000;
    case 4:
      return 10'000'000'000;
    case 5:
      return 500'000'000'000;
    default:
      return 0;
  }
}

int64_t UiHud::GetLoanableGold() const {
  const MainBoard* board = MainBoard::Current();
  return LoanableGold(board ? board->Current_Generation() : 0);
}

void UiHud::OnClickLoanGold() {
  auto* ui = UI_Manager::Existing();
  NormalPopup* popup = ui ? ui->popup_normal.Get() : nullptr;
  if (!popup) return;
  if (Game_Data_Manager::Instance()->current_game_data_.loan_gold_ != 0) {
    // The popup is shared, so a callback left from an earlier opening is removed before this plain
    // notice is shown.
    popup->ad_onclicked_ = nullptr;
    popup->OpenPopup(Localized("loan_title"), Localized("loan_fail_text"), Popup_Button_Type::Button_One, "", "", "");
    return;
  }
  const int64_t amount = GetLoanableGold();
  if (amount == 0) return;
  // The answer comes later, when this HUD may be gone, so the callback holds a Ref and checks it
  // instead of capturing the bare pointer.
  popup->ad_onclicked_ = [self = engine::Ref<UiHud>(this)](bool ok) {
    if (UiHud* hud = self.Get()) hud->LoanGold(ok);
  };
  popup->OpenPopup(Localized("loan_title"), engine::FormatIndexed(Localized("loan_text"), {Nix::ConvertGold(amount)}),
                   Popup_Button_Type::Button_Two, "loan_botton", "popup_close", "");
}

void UiHud::LoanGold(bool ok) {
  if (!ok) return;
  MainBoard* board = MainBoard::Current();
  // The debt is tested again because the board may have changed while the popup was open. The
  // amount is also worked out afresh from the current generation.
  if (!board || board->Current_Have_LoanGold() != 0) return;
  const int64_t amount = GetLoanableGold();
  if (amount <= 0) return;
  board->AddPhoneState(Phone_State::Phone_Loan_State);
  // The debt carries a tenth on top of what is paid out: a loan of 500,000 adds 500,000 gold and
  // 550,000 of debt. The gold is added with saturation, so a very large balance stops at the
  // type's limit instead of wrapping.
  board->Current_Have_LoanGold(board->Current_Have_LoanGold() + amount + amount / 10);
  board->Current_Have_Gold(SaturatingAdd<int64_t>(board->Current_Have_Gold(), amount));
}

// ---- the board's development ----

float UiHud::DevelopGauge(double full, double remaining) {
  // This test comes first to keep the division below from a zero or negative duration. With 7200
  // seconds in full and 1800 remaining the gauge is 0.75; more time remaining than the full
  // duration gives 0.
  if (full <= 0) return 0;
  if (remaining <= 0) return 1;
  return remaining < full ? static_cast<float>((full - remaining) / full) : 0.0f;
}

void UiHud::ActiveDevelopBoardState() {
  // A display whose routine died with a hidden HUD starts again.
  if (develop_board_state_ && develop_routine_) return;
  // Clearing the flag makes the next pass count as a first one, so the duration is read again for
  // whichever board is developing now.
  develop_board_state_ = false;
  develop_full_seconds_ = 0;
  if (!UpdateDevelopmentBoard()) return;
  // The pass above has already drawn the display. A HUD that is not active gets that single pass
  // and no routine, and the flag stays set, so a later call gets past the test at the top.
  if (IsActiveAndEnabled()) develop_routine_ = StartCoroutine(DevelopRoutine());
}

engine::Routine UiHud::DevelopRoutine() {
  while (true) {
    // The wait comes before the pass because ActiveDevelopBoardState has just made one.
    co_await engine::WaitSeconds{kDevelopRefreshSeconds};
    if (!UpdateDevelopmentBoard()) co_return;
  }
}

bool UiHud::UpdateDevelopmentBoard() {
  // Must be read before the next line sets the flag, or no pass would count as the first.
  const bool first = !develop_board_state_;
  develop_board_state_ = true;
  Board_Manager* boards = Board_Manager::Existing();
  const bool developing = boards && boards->IsProcessBoardDevelopment();
  const bool complete = developing && boards->IsBoardDevelopmentComplete();
  if (!developing) {
    DisableDevelopBoardState();
    return false;
  }
  Show(button_dev_board_, developing);
  Show(button_dev_compleat_board_, complete);
  // The time left takes the amount's room.
  if (engine::Text* amount = text_tp_.Get()) amount->gameObject().SetActive(false);
  if (first) {
    std::shared_ptr<const Board_Info> board;
    if (!boards->GetBoardInfo(Game_Data_Manager::Instance()->current_game_data_.board_key_, board)) {
      DisableDevelopBoardState();
      return false;
    }
    // The cost is in hours and the gauge works in seconds, so 2 hours become 7200. Later passes
    // reuse this value.
    develop_full_seconds_ = CommonValue::GetBoardUpgradeCostHour(board->generation_) * 3600.0;
    if (develop_full_seconds_ <= 0) {
      DisableDevelopBoardState();
      return false;
    }
  }
  const auto end = Board_Manager::DevelopmentEndTime();
  // A missing end time counts as nothing remaining, which gives a full gauge, an empty text and
  // the completion tip.
  const double remaining = end ? std::chrono::duration<double>(*end - Board_Manager::RealTime()).count() : 0.0;
  engine::Text* text = tp_percent_text_.Get();
  float gauge = 1;
  if (remaining <= 0) {
    if (text) text->SetText("");
    if (!develop_board_alarm_) {
      // No help bit: the next run of the display tells again.
      HelpTip::Show("tutorial_tip_title_10", "tutorial_tip_text_10", HelpViewType::none);
      develop_board_alarm_ = true;
    }
  } else {
    gauge = DevelopGauge(develop_full_seconds_, remaining);
    if (text) text->SetText(Nix::ConvertTime(remaining, Nix::ConvertTimeType::normal));
  }
  if (engine::Scrollbar* bar = tp_gage_.Get()) bar->SetSize(gauge);
  return true;
}

void UiHud::DisableDevelopBoardState() {
  if (engine::Text* amount = text_tp_.Get()) amount->gameObject().SetActive(true);
  develop_board_state_ = false;
  develop_board_alarm_ = false;
  Show(button_dev_board_, false);
  Show(button_dev_compleat_board_, false);
  // This can run inside the routine itself, when a pass finds the development over.
  // UpdateDevelopmentBoard then returns false and the routine ends by its own co_return.
  StopCoroutine(develop_routine_);
  develop_routine_ = {};
  // Comes after the flag is cleared, since TpGage ignores every value while develop_board_state_
  // is set and the gauge would keep the development's fill.
  if (MainBoard* board = MainBoard::Current()) board->UpdateTpText();
}
