/*
 * Runs one module slot of the board: electric signals that hit it fill a gauge, and a full gauge
 * turns into gold that is paid a little later. What the module may do at a moment follows from the
 * bits in current_state_ together with the saved record, and CheckModuleButton turns both into the
 * one icon on show. A tap goes through the same tests in the same order, to a level-up, a change,
 * a purchase or a repair. ActiveModule has to load the table row before signals or purchases have
 * any effect, and Start has to prepare the picture, the button and the breakdown record.
 * Breakdowns add a state bit, effects and a timer; OnCompleteRepair takes them away again.
 */
#include "board/Module.h"

#include <algorithm>
#include <limits>

#include "board/AutoPathElectricFx.h"
#include "board/Battery.h"
#include "board/GameTextures.h"
#include "board/GenerationImage.h"
#include "board/LevelupEffect.h"
#include "board/MainBoard.h"
#include "board/Module_Manager.h"
#include "board/Object_Manager.h"
#include "board/Repairer.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "data/Saturating.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextFormat.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "events/Event_Manager.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/AchievementsMgr.h"
#include "services/SoundManager.h"
#include "ui/ButtonLongPress.h"
#include "ui/HelpTip.h"
#include "ui/ModuleInfoPopup.h"
#include "ui/UI_Manager.h"

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kYellow{1, 0.92f, 0.016f, 1};
constexpr engine::Color kOrange{1, 0.64f, 0, 1};

int32_t Bits(ModuleStateValue state) { return static_cast<int32_t>(state); }
// The numbers must stay equal to the enum's bits for these three states, because the combined mask
// 28 is both tested and cleared as one.
constexpr int32_t kBreakdownBits = 4 | 8 | 16;  // BreakDown, Delay, Heating

CommonValue& Common() { return Singleton<CommonValue>::Instance(); }

Game_Local_Save_Data& LocalSettings() { return Game_Data_Manager::Instance()->local_save_data_; }

bool HelpShown(HelpViewType bit) { return Nix::IsState(LocalSettings().help_view_, static_cast<int32_t>(bit)); }

void ShowTipOnce(HelpViewType bit, const char* title, const char* text) {
  if (!HelpShown(bit)) MainBoard::ShowHelpTip(title, text, static_cast<int32_t>(bit));
}

// "#,#": no digits at all for 0.
std::string Grouped(int64_t value) { return value == 0 ? std::string() : engine::GroupThousands(value); }

// Linear per channel, alpha included, and t is not clamped: the blink passes elastic values that
// can leave 0 to 1. White to grey at t = 0.5 gives 0.75 in red, green and blue.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Module::Module() {
  // One list per breakdown kind, made once: a breakdown then allocates nothing.
  for (BreakdownType type : {BreakdownType::Module_Failure, BreakdownType::Module_Heating, BreakdownType::Module_Delay})
    active_effects[type].reserve(4);
}
Module::~Module() = default;

// Looked up at each use instead of being stored, and it can be null, so callers test the result
// before they touch gold or the board's objects.
MainBoard* Module::Board() { return MainBoard::Current(); }

// ---- state ----

bool Module::IsState(ModuleStateValue state) const { return Nix::IsState(current_state_, Bits(state)); }

// Setting a bit that is already set does nothing, so a repeated Active does not load the picture
// again. For Active, the row and the picture come before the button check, because that check
// needs init_module_info_.
void Module::AddState(ModuleStateValue state) {
  if (IsState(state)) return;
  current_state_ = Nix::AddState(current_state_, Bits(state));
  if (state == ModuleStateValue::Active && IsState(ModuleStateValue::Active)) ActiveModule();
  CheckModuleButton();
}

// Clearing a bit that is not set returns early, so the icons are rechecked only after a real
// change.
void Module::SubState(ModuleStateValue state) {
  if (!IsState(state)) return;
  current_state_ = Nix::SubState(current_state_, Bits(state));
  CheckModuleButton();
}

bool Module::IsBreakdown() const { return Nix::IsState(current_state_, kBreakdownBits); }
bool Module::IsRepair() const { return IsState(ModuleStateValue::Repair); }

// Needs both the saved flag that the slot was bought and the Active bit of this run; one alone is
// not enough.
bool Module::IsActive() const {
  return save_module_data_ && save_module_data_->active_module_slot_ && IsState(ModuleStateValue::Active);
}

// The Upgrade bit is not part of this test, so code that must stand still during a module change
// asks for that bit itself.
bool Module::IsNormal() const { return IsActive() && !IsBreakdown() && !IsRepair(); }

// With several breakdowns at once the order decides: failure first, then delay, then heating. The
// others keep their bits and are reported after the first is repaired.
BreakdownType Module::GetCurrentBreakdownType() const {
  if (IsState(ModuleStateValue::BreakDown)) return BreakdownType::Module_Failure;
  if (IsState(ModuleStateValue::Delay)) return BreakdownType::Module_Delay;
  if (IsState(ModuleStateValue::Heating)) return BreakdownType::Module_Heating;
  return BreakdownType::None_Type;
}

// ---- set-up ----

void Module::Start() {
  // This row is fetched only to check that the saved key exists; init_module_info_ is filled by
  // ActiveModule.
  std::shared_ptr<const Module_Info> info;
  if (!save_module_data_ || !Module_Manager::Instance()->GetModuleInfo(save_module_data_->module_key_, info)) {
    engine::Log::Error("find fail module info");
    return;
  }
  engine::GameObject* picture = gameObject().Find("Module_Image");
  if (!picture) {
    engine::Log::Error("find fail module image");
    return;
  }
  if (!img_) img_ = picture->GetComponent<engine::UiImage>();
  if (!img_) {
    engine::Log::Error("find fail Image componet");
    return;
  }
  // The flash pictures stay hidden until a signal reaches a working module.
  for (auto* flash : {flash_front_img_.Get(), flash_back_img_.Get()})
    if (flash) flash->gameObject().SetActive(false);

  auto* button = picture->GetComponent<ButtonLongPress>();
  if (!button) {
    engine::Log::Error("find fail ButtonLongPress componet");
    return;
  }
  // The handlers hold a Ref instead of a plain this, and ask it at each press, so a press that
  // comes after the module is gone does nothing.
  engine::Ref<Module> self(this);
  button->onLongPress.AddListener([self] {
    if (Module* m = self.Get()) m->OnModuleDetailInfoPopup();
  });
  button->OnClick.AddListener([self] {
    if (Module* m = self.Get()) m->OnClickModule();
  });
  engine::Ref<engine::GameObject> pictureRef(picture);
  button->OnDown.AddListener([pictureRef] {
    if (engine::GameObject* p = pictureRef.Get()) engine::Tweens::Scale(p, {0.95f, 0.95f, 1}, 0.1);
  });
  button->OnUp.AddListener([pictureRef] {
    if (engine::GameObject* p = pictureRef.Get()) engine::Tweens::Scale(p, {1, 1, 1}, 0.1);
  });

  if (!repairer_) repairer_ = gameObject().GetComponent<Repairer>();
  // Any early return above leaves breakdown_ null, which is why the repair methods test it first.
  if (!breakdown_) breakdown_ = std::make_unique<Breakdown>();
}

// ---- drawing ----

void Module::ActiveModule() {
  // Looks the row up by the saved key each time, so that after a module change the same call
  // brings the new row and the new picture.
  if (!save_module_data_ ||
      !Module_Manager::Instance()->GetModuleInfo(save_module_data_->module_key_, init_module_info_)) {
    engine::Log::Error("invalide init module data");
    return;
  }
  const std::string path = "Texture/Modules/" + init_module_info_->texture_name_;
  auto sprite = GameTextures::Load(path);
  engine::UiImage* image = img_.Get();
  if (!sprite || !image) {
    engine::Log::Error("ActiveModule Module image load fail " + path);
    return;
  }
  image->SetSprite(sprite);
  const float w = sprite->Size().x, h = sprite->Size().y;
  if (engine::UiImage* back = flash_back_img_.Get()) {
    // Scales the square flash picture to the mean of the sprite's sides: a sprite of 120 by 80
    // gives 100 / kFlashImageSize.
    const float s = (w + h) * 0.5f / kFlashImageSize;
    back->gameObject().transform().localScale = {s, s};
  }
  engine::Slider* bar = supply_gauge_bar_.Get();
  engine::GameObject* label = level_.Get();
  if (save_module_data_->active_module_slot_) {
    image->SetNativeSize();
    image->SetColor(kWhite);
    if (bar) {
      bar->gameObject().SetActive(true);
      // Puts the gauge on the picture's lower edge. The height is halved as a whole number, so 101
      // gives -50 and not -50.5.
      bar->gameObject().transform().localPosition = {0, -static_cast<float>(static_cast<int>(h) / 2), 0};
    }
    if (label) {
      label->SetActive(true);
      // The level label sits at the upper left corner of the picture as scaled by the parent: 100
      // by 80 at scale 1 gives (-50, 40).
      engine::Vec2 scale{1, 1};
      if (engine::GameObject* parent = gameObject().Parent()) scale = parent->transform().localScale;
      label->transform().localPosition = {-w * scale.x * 0.5f, h * scale.y * 0.5f, 0};
    }
  } else {
    if (bar) bar->gameObject().SetActive(false);
    if (label) label->SetActive(false);
    image->SetNativeSize();
    // An empty slot is hidden by alpha and not by SetActive, so the picture's object, which also
    // carries the button, stays active.
    image->SetColor({1, 1, 1, 0});
  }
  UpdateGageUI();
  UpdateModuleInfo();
}

// Returns 0 while no row is loaded or the row's gauge is 0, which avoids a division by zero.
// Callers must have save_module_data_ set. A gauge of 3 out of 12 gives 0.25.
float Module::GaugeFraction() const {
  if (!init_module_info_ || init_module_info_->supply_gauge_ == 0) return 0;
  return static_cast<float>(save_module_data_->current_supply_gauge_) /
         static_cast<float>(init_module_info_->supply_gauge_);
}

void Module::UpdateGageUI() {
  if (!supply_gauge_bar_ || !init_module_info_ || !save_module_data_) return;
  // A full gauge is emptied before the reward is drawn, so the same filling cannot pay twice.
  // Signals that arrive during the payout already count towards the next one.
  if (save_module_data_->current_supply_gauge_ >= init_module_info_->supply_gauge_) {
    save_module_data_->current_supply_gauge_ = 0;
    // During the repair of a heated module the bar shows the repair's progress, written by
    // FixedUpdate, so the gauge is not animated then.
    DrawRewardGold();
  } else if (!(IsState(ModuleStateValue::Heating) && IsState(ModuleStateValue::Repair))) {
    AnimateBar(GaugeFraction(), kGaugeSeconds);
  }
}

// Starts from the value now on the bar, so a new target in the middle of a movement replaces the
// old one without a jump. Update does the stepping.
void Module::AnimateBar(float to, double seconds) {
  engine::Slider* bar = supply_gauge_bar_.Get();
  if (!bar) return;
  bar_from_ = bar->Value();
  bar_to_ = to;
  bar_elapsed_ = 0;
  bar_duration_ = seconds;
  bar_running_ = true;
}

// The running animation is stopped first, or the next Update would overwrite the value set here.
void Module::SetBar(float value) {
  bar_running_ = false;
  if (engine::Slider* bar = supply_gauge_bar_.Get()) bar->SetValue(value);
}

// Has to run after the level or the module key changes: it renews the cached level-up cost that
// the button tests and KeepGoldSpan rely on. The button check comes last because it reads that
// cost.
void Module::UpdateModuleInfo() {
  if (!save_module_data_) return;
  auto* modules = Module_Manager::Instance();
  if (engine::GameObject* label = level_.Get())
    if (auto* text = label->GetComponentInChildren<engine::Text>(true))
      text->SetText(engine::FormatIndexed(
          "+{0}",
          {std::to_string(modules->TotalLevel(save_module_data_->module_key_, save_module_data_->current_level_))}));
  if (GenerationImage* badge = generation_images_.Get(); badge && init_module_info_) {
    const MainBoard* board = Board();
    const int32_t generation = init_module_info_->generation_;
    badge->DrawImage(generation - 1, board && generation != board->Current_Generation(), false);
  }
  need_levelup_cost_ = modules->GetNeedLevelUpGold(save_module_data_->module_key_, save_module_data_->current_level_);
  CheckModuleButton();
}

// Shows the given icon and hides the other four; null hides all five.
void Module::ShowIcon(engine::GameObject* shown) {
  // Only objects whose visibility really changes are touched.
  for (auto* icon :
       {icon_levelup_.Get(), icon_upgrade_.Get(), icon_buy_.Get(), icon_warning_.Get(), icon_repaire_.Get()})
    if (icon && icon->ActiveSelf() != (icon == shown)) icon->SetActive(icon == shown);
}

// Gold changes often, so the full check is skipped while the amount stays in the span where no
// price is crossed. The lower end belongs to the span, the upper end does not.
void Module::GoldChanged(int64_t gold) {
  if (gold >= gold_low_ && gold < gold_high_) return;
  CheckModuleButton();
}

// Finds the nearest price at or below the gold and the nearest one above it. With 500 gold, a
// level-up for 300 and a change for 800, the span is 300 up to but not including 800: 799 changes
// nothing, while 800 or 299 calls for a new check.
void Module::KeepGoldSpan(int64_t gold) {
  gold_low_ = std::numeric_limits<int64_t>::min();
  gold_high_ = std::numeric_limits<int64_t>::max();
  auto price = [&](int64_t p) {
    if (p <= gold)
      gold_low_ = std::max(gold_low_, p);
    else
      gold_high_ = std::min(gold_high_, p);
  };
  auto* modules = Module_Manager::Instance();
  // -1 marks a cost that is not known yet and must not count as a price.
  if (need_levelup_cost_ != -1) price(need_levelup_cost_);
  if (save_module_data_) price(modules->GetNeedBuyGold(save_module_data_->module_key_));
  std::shared_ptr<const Module_Info> next;
  if (init_module_info_ && init_module_info_->change_module_key_ != 0 &&
      modules->GetModuleInfo(init_module_info_->change_module_key_, next))
    price(modules->GetNeedBuyGold(next->module_key_));
}

// Chooses the one icon by rank: repair, module change, breakdown, then level-up, change of module
// and purchase. OnClickModule follows the same rank, so a change here needs the same change there.
void Module::CheckModuleButton() {
  // A low end above the high end makes an empty span that no amount lies in. The early returns
  // below leave it so, and each gold change then checks again until KeepGoldSpan sets a real span.
  gold_low_ = 1, gold_high_ = 0;
  engine::GameObject* fx = fx_repaire_.Get();
  if (IsState(ModuleStateValue::Repair)) {
    if (fx && !fx->ActiveSelf()) fx->SetActive(true);
    ShowIcon(icon_repaire_.Get());
    return;
  }
  if (fx && fx->ActiveSelf()) fx->SetActive(false);
  if (IsState(ModuleStateValue::Upgrade)) {
    ShowIcon(nullptr);
    return;
  }
  if (IsBreakdown()) {
    ShowIcon(icon_warning_.Get());
    return;
  }
  // Remembers which tip was offered, so that the span is kept only when no tip was due or the tip
  // has been recorded as shown.
  HelpViewType tip = HelpViewType::none;
  if (IsModuleActiveLevelUp()) {
    ShowIcon(icon_levelup_.Get());
    HelpTip::ShowOnceFor(icon_levelup_.Get(), "tutorial_tip_title_01", "tutorial_tip_text_01",
                         tip = HelpViewType::upgrade);
  } else if (IsModuleActiveUpgrade()) {
    ShowIcon(icon_upgrade_.Get());
    HelpTip::ShowOnceFor(icon_upgrade_.Get(), "tutorial_tip_title_02", "tutorial_tip_text_02",
                         tip = HelpViewType::change);
  } else if (IsModuleActiveBuy()) {
    ShowIcon(icon_buy_.Get());
    HelpTip::ShowOnceFor(icon_buy_.Get(), "tutorial_tip_title_03", "tutorial_tip_text_03", tip = HelpViewType::add);
  } else {
    ShowIcon(nullptr);
  }
  // A tip that could not show yet (no board, or the icon out of reach) is
  // offered again with the next gold.
  if (tip == HelpViewType::none || HelpShown(tip))
    if (const MainBoard* board = Board()) KeepGoldSpan(board->Current_Have_Gold());
}

// Not const because it fills in a missing level-up cost. The module has to be working and below
// its highest level.
bool Module::IsModuleActiveLevelUp() {
  const MainBoard* board = Board();
  if (!init_module_info_ || !board || !IsNormal()) return false;
  if (save_module_data_->current_level_ >= init_module_info_->lv_max_) return false;
  if (need_levelup_cost_ == -1)
    need_levelup_cost_ = Module_Manager::Instance()->GetNeedLevelUpGold(save_module_data_->module_key_,
                                                                        save_module_data_->current_level_);
  return board->Current_Have_Gold() >= need_levelup_cost_;
}

// A change is offered only at the highest level and only if the row names a successor; a
// change_module_key_ of 0 means there is none. Below the highest level the level-up applies
// instead.
bool Module::IsModuleActiveUpgrade() const {
  const MainBoard* board = Board();
  if (IsState(ModuleStateValue::Upgrade) || !init_module_info_ || !board || !IsNormal()) return false;
  if (save_module_data_->current_level_ < init_module_info_->lv_max_ || init_module_info_->change_module_key_ == 0)
    return false;
  auto* modules = Module_Manager::Instance();
  std::shared_ptr<const Module_Info> next;
  if (!modules->GetModuleInfo(init_module_info_->change_module_key_, next)) return false;
  // A price of 0 or less means that the module is not for sale, not that it is free.
  const int64_t price = modules->GetNeedBuyGold(next->module_key_);
  return price > 0 && board->Current_Have_Gold() >= price;
}

// Only for a slot that is not bought yet, so IsNormal cannot be asked here: it demands a bought
// slot.
bool Module::IsModuleActiveBuy() const {
  const MainBoard* board = Board();
  if (!init_module_info_ || !board || !save_module_data_ || save_module_data_->active_module_slot_) return false;
  const int64_t price = Module_Manager::Instance()->GetNeedBuyGold(save_module_data_->module_key_);
  return price > 0 && board->Current_Have_Gold() >= price;
}

// ---- signals ----

void Module::OnTriggerEnter2D(engine::Collider2D& other) {
  MainBoard* board = Board();
  // Only colliders tagged as signals count, and only once the row is loaded.
  if (!init_module_info_ || !board || other.gameObject().Tag() != "Electric") return;
  auto* signal = other.gameObject().GetComponent<AutoPathElectricFx>();
  Battery* battery = board->battery_.Get();
  const bool discharging = battery && battery->IsState(Battery_State::Battery_State_Discharge);
  // A weak signal during the battery's discharge marks the module for quarter rewards. The mark
  // stays through later signals of the discharge and goes with the first signal after it.
  if (discharging) {
    if (signal && signal->Weak_Signal() && !IsState(ModuleStateValue::Demisemi_Reward)) {
      current_state_ = Nix::AddState(current_state_, Bits(ModuleStateValue::Demisemi_Reward));
      CheckModuleButton();
    }
  } else if (IsState(ModuleStateValue::Demisemi_Reward)) {
    current_state_ = Nix::SubState(current_state_, Bits(ModuleStateValue::Demisemi_Reward));
    CheckModuleButton();
  }

  auto* sound = SoundManager::Existing();
  // A working module counts the signal. A broken one reacts by kind: delay holds the signal up,
  // heating costs battery charge but still fills the gauge, and a failure counts nothing. The
  // breakdown bits stay set during a repair, so this goes on until the repair is complete.
  if (IsNormal()) {
    ++save_module_data_->current_supply_gauge_;
    UpdateGageUI();
    if (sound) sound->PlaySingle(AudioType::module_charge);
  } else if (IsActive() && (IsBreakdown() || IsRepair())) {
    CommonValue& common = Common();
    if (IsState(ModuleStateValue::Delay) && signal) signal->Pause(common.module_error_delay_time);
    if (IsState(ModuleStateValue::Heating)) {
      if (battery) battery->DecreaseCapacity(common.module_error_heating_battery_pop_value_);
      ++save_module_data_->current_supply_gauge_;
      UpdateGageUI();
    }
    if (sound) sound->PlaySingle(AudioType::module_charge);
  }
  // The flash checks for a working module itself, while the durability goes down with each signal,
  // counted or not.
  DrawTriggerEffect();
  OnDurability();
}

// Fixes the reward at the moment the gauge fills and queues it for Update to pay. A level-up or a
// repair during the wait no longer changes the amount.
void Module::DrawRewardGold() {
  if (payout_count_ == static_cast<int>(payouts_.size())) {
    // No room: the oldest pays now.
    Pay(payouts_[0]);
    // Closes the gap at the front, so the queue stays ordered from oldest to newest and has one
    // free place at the end.
    std::move(payouts_.begin() + 1, payouts_.end(), payouts_.begin());
    --payout_count_;
  }
  // The saved gauge is already 0 here, so the bar is sent to full by itself; Update puts the true
  // value back after the payout.
  AnimateBar(1, kGaugeSeconds);
  int64_t lost = 0;
  int64_t reward = Module_Manager::Instance()->GetRewardGold(save_module_data_->module_key_,
                                                             save_module_data_->current_level_, lost);
  if (IsState(ModuleStateValue::Heating))
    reward = static_cast<int64_t>(static_cast<float>(reward) * Common().module_error_heating_reward_gold_value_);
  // Whole-number division drops the rest: 10 becomes 2.
  if (IsState(ModuleStateValue::Demisemi_Reward)) reward /= 4;
  if (MainBoard* board = Board(); board && board->IsPhoneState(Phone_State::Phone_Loan_State)) {
    // A tenth of the reward goes to the loan, but never more than is owed. A reward of 250 with 10
    // owed repays 10 and leaves 240; a reward below 10 repays nothing. The debt falls now,
    // although the rest is paid later.
    const int64_t repay = std::min(reward / 10, board->Current_Have_LoanGold());
    board->Current_Have_LoanGold(board->Current_Have_LoanGold() - repay);
    reward -= repay;
  }
  payouts_[static_cast<std::size_t>(payout_count_++)] = {engine().GameTime(), reward, false};
}

// The mark is set before anything else, so a payout is handled once; without a board it is dropped
// and not tried again.
void Module::Pay(Payout& payout) {
  if (payout.paid) return;
  payout.paid = true;
  MainBoard* board = Board();
  if (!board) return;
  if (auto* sound = SoundManager::Existing()) sound->PlaySingle(AudioType::module_gold);
  // At the limit of the type the sum stays there instead of wrapping to a negative amount.
  board->Current_Have_Gold(SaturatingAdd<int64_t>(board->Current_Have_Gold(), payout.reward));

  // Orange marks gold raised by heating, an advertisement booster or the bonus switch, and comes
  // before grey, which marks a module of another generation than the board's.
  engine::Color color = kYellow;
  auto* events = Event_Manager::Existing();
  if (IsState(ModuleStateValue::Heating) || (events && (events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Gold) ||
                                                        events->GetBonusSwitchBuffValue(Buff_Type::add_gold) > 0)))
    color = kOrange;
  else if (init_module_info_ && init_module_info_->generation_ != board->Current_Generation())
    color = kGrey;
  DrawMoveText(Nix::ConvertGold(payout.reward), MoveTextDirection::Move_Text_Up, 0.5f, color, MoveTextEffectType::Coin,
               0);
}

void Module::Update() {
  const double dt = engine().DeltaTime();
  // The payouts: pay after their wait, set the gauge after the rest.
  const double now = engine().GameTime();
  // Payouts that go on are moved to the front in place, in their order. If the first of three is
  // finished, the second and third move to places 0 and 1.
  int kept = 0;
  for (int i = 0; i < payout_count_; ++i) {
    Payout& payout = payouts_[static_cast<std::size_t>(i)];
    // Both limits are measured from the start, so after one long frame a payout can be paid and
    // finished in the same pass. Paying comes first, or it would be removed unpaid.
    if (!payout.paid && now - payout.started >= kPayWaitSeconds) Pay(payout);
    if (payout.paid && now - payout.started >= kPayWaitSeconds + kPayRestSeconds) {
      // Shows the signals counted since the gauge was emptied, unless the bar belongs to the
      // repair of a heated module.
      if (!(IsState(ModuleStateValue::Heating) && IsState(ModuleStateValue::Repair))) SetBar(GaugeFraction());
      continue;
    }
    payouts_[static_cast<std::size_t>(kept++)] = payout;
  }
  payout_count_ = kept;

  if (bar_running_) {
    bar_elapsed_ += dt;
    // A duration of 0 goes straight to the end and avoids the division. The cap at 1 makes the
    // last step land exactly on the target.
    const float t = bar_duration_ > 0 ? static_cast<float>(std::min(1.0, bar_elapsed_ / bar_duration_)) : 1.0f;
    if (engine::Slider* bar = supply_gauge_bar_.Get())
      bar->SetValue(bar_from_ + (bar_to_ - bar_from_) * engine::EaseValue(engine::Ease::OutQuad, t));
    if (t >= 1) bar_running_ = false;
  }

  if (blink_running_) StepBlink(dt);

  // A negative time means no flash. The picture goes to grey, back to white, and then waits one
  // more third before the back light goes out: at 1.5 times kFlashSeconds it is halfway back, at
  // 0.75. Coming after the blink, the flash has the last word on the colour in a frame.
  if (flash_elapsed_ >= 0) {
    flash_elapsed_ += dt;
    engine::UiImage* image = img_.Get();
    if (flash_elapsed_ < kFlashSeconds) {
      if (image) image->SetColor(Mix(kWhite, kGrey, static_cast<float>(flash_elapsed_ / kFlashSeconds)));
    } else if (flash_elapsed_ < 2 * kFlashSeconds) {
      if (image) image->SetColor(Mix(kGrey, kWhite, static_cast<float>(flash_elapsed_ / kFlashSeconds - 1)));
    } else {
      if (image) image->SetColor(kWhite);
      if (flash_elapsed_ >= 3 * kFlashSeconds) {
        if (engine::UiImage* back = flash_back_img_.Get()) back->gameObject().SetActive(false);
        flash_elapsed_ = -1;
      }
    }
  }
}

// During a repair the bar belongs to the repairer. The gauge's animation is stopped each time, or
// Update would draw over the progress.
void Module::FixedUpdate() {
  if (!IsState(ModuleStateValue::Repair)) return;
  if (engine::Slider* bar = supply_gauge_bar_.Get())
    if (Repairer* repairer = repairer_.Get()) {
      bar_running_ = false;
      bar->SetValue(repairer->Repair_Progress());
    }
}

// A signal during a running flash starts it again from the beginning.
void Module::DrawTriggerEffect() {
  if (!IsNormal() || !flash_front_img_ || !flash_back_img_) return;
  flash_back_img_->gameObject().SetActive(true);
  flash_elapsed_ = 0;
}

// ---- floating texts and effects ----

engine::Vec3 Module::ParentPosition() const {
  // Gives the parent's local position, because the module hangs under a slot object and the texts
  // and effects are placed at that slot. Without a parent its own position serves.
  engine::GameObject* parent = gameObject().Parent();
  return parent ? parent->transform().localPosition : gameObject().transform().localPosition;
}

void Module::DrawMoveText(const std::string& msg, MoveTextDirection move_type, float delay, engine::Color text_color,
                          MoveTextEffectType effect, float offset_y) {
  auto* pool = Object_Manager::Existing();
  MainBoard* board = Board();
  if (!pool || !board) return;
  engine::GameObject* object = pool->Create(Phone_Object_Type::Object_MoveText);
  if (!object) return;
  auto* text = object->GetComponent<MoveText>();
  if (!text) return;
  // The parent is set first, since the position and scale that follow are meant relative to
  // game_modules_.
  object->SetParent(board->game_modules_.Get());
  object->transform().localPosition = ParentPosition() + engine::Vec3{0, offset_y, 0};
  object->transform().localScale = {1, 1};
  text->ActiveText(msg, move_type, delay, text_color, effect);
}

void Module::BlinkEffect(engine::Color blink_color) {
  StopBlink();
  blink_running_ = true;
  blink_color_ = blink_color;
  blink_back_ = true;  // the first half goes towards the colour
  NextBlinkHalf();
}

// Leaves the picture in whatever colour it has reached; OnCompleteRepair sets it back to white.
void Module::StopBlink() { blink_running_ = false; }

// Turns the direction round and starts from the colour now on the picture, so halves of random
// length join without a jump.
void Module::NextBlinkHalf() {
  blink_back_ = !blink_back_;
  blink_duration_ = engine().GetRandom().Range(0.4f, 1.5f);
  blink_elapsed_ = 0;
  blink_from_ = img_ ? img_->GetColor() : kWhite;
}

// The change ends at blink_duration_, and t stays at 1 during the rest. A half of 1 second towards
// the colour therefore ends at 1.1, the one back to white at 1.2.
void Module::StepBlink(double dt) {
  blink_elapsed_ += dt;
  const engine::Color to = blink_back_ ? kWhite : blink_color_;
  const float t = static_cast<float>(std::min(1.0, blink_elapsed_ / blink_duration_));
  if (engine::UiImage* image = img_.Get())
    image->SetColor(Mix(blink_from_, to, engine::EaseValue(engine::Ease::InElastic, t)));
  // Each half rests a little after its change: 0.1 s at the colour, 0.2 s at white.
  if (blink_elapsed_ >= blink_duration_ + (blink_back_ ? 0.2 : 0.1)) NextBlinkHalf();
}

void Module::OnDurability() {
  if (save_module_data_) --save_module_data_->current_durability_;
}

void Module::OnDelete() {
  // A breakdown that goes with its module is never repaired: the chance it
  // raised goes with it, or it would outlive the module for the whole run.
  if (const BreakdownType type = GetCurrentBreakdownType(); type != BreakdownType::None_Type) {
    if (auto* events = Event_Manager::Existing()) events->UpdateAddErrorChance(type, false);
    current_state_ = Nix::SubState(current_state_, kBreakdownBits);
  }
  // The waiting call holds this module's pointer, so it is cancelled before the object is
  // destroyed.
  if (auto_repair_call_) CancelInvoke(auto_repair_call_);
  auto_repair_call_ = 0;
  auto_repair_at_ = -1;
  engine::GameObject* parent = gameObject().Parent();
  // The slot object above the module goes with it when there is one.
  scene().Destroy(parent ? parent : &gameObject());
}

// ---- the player ----

void Module::OnModuleDetailInfoPopup() {
  if (auto* ui = UI_Manager::Existing())
    if (ModuleInfoPopup* popup = ui->popup_module_info.Get()) popup->OpenPopup(this);
}

// The tests run in the order that chose the icon, so a tap does what the icon shows. During a
// module change taps are ignored.
void Module::OnClickModule() {
  if (IsState(ModuleStateValue::Upgrade)) return;
  if (IsState(ModuleStateValue::Repair)) {
    OnClickRepairButton(true);
    return;
  }
  if (IsBreakdown()) {
    OnClickRepairButton(false);
    return;
  }
  if (IsModuleActiveLevelUp())
    OnClickLevelUpButton();
  else if (IsModuleActiveUpgrade())
    OnClickUpgradeButton();
  else if (IsModuleActiveBuy())
    OnClickBuyButton();
}

void Module::OnClickLevelUpButton() {
  MainBoard* board = Board();
  if (!board || !IsModuleActiveLevelUp()) return;
  Save_Module_Data& saved = *save_module_data_;
  // The cost is asked for afresh, not taken from the cache, and before the level goes up, because
  // it depends on the current level. If it no longer fits the gold, UpdateModuleInfo renews the
  // cache and the icon.
  const int64_t cost = Module_Manager::Instance()->GetNeedLevelUpGold(saved.module_key_, saved.current_level_);
  if (cost < 0) return;
  if (board->Current_Have_Gold() < cost) {
    UpdateModuleInfo();
    return;
  }
  ++saved.current_level_;
  // First true when level 4 becomes 5.
  if (saved.current_level_ > 4) ShowTipOnce(HelpViewType::moudle_info, "tutorial_tip_title_05", "tutorial_tip_text_05");
  board->Current_Have_Gold(board->Current_Have_Gold() - cost);
  board->UpdateTP(init_module_info_->reward_levelup_tp_);
  UpdateModuleInfo();
  UpdateGageUI();

  // The offsets of 20 and -20 keep the TP text and the price text from starting on the same spot.
  DrawMoveText("+TP " + Grouped(init_module_info_->reward_levelup_tp_), MoveTextDirection::Move_Text_Up, 0.5f,
               kTpTextColor, MoveTextEffectType::None, 20);
  DrawMoveText(Nix::ConvertGold(cost), MoveTextDirection::Move_Text_Down, 0.5f, kRed, MoveTextEffectType::Coin, -20);
  AchievementsMgr::Instance()->UpdateMoudle(saved.module_key_, saved.current_level_);

  if (auto* pool = Object_Manager::Existing())
    if (engine::GameObject* object = pool->Create(Phone_Object_Type::Object_Levelup)) {
      object->SetParent(board->game_modules_.Get());
      object->transform().localPosition = ParentPosition();
      object->transform().localScale = {1, 1};
      if (auto* effect = object->GetComponent<LevelupEffect>()) effect->DrawLevelup(init_module_info_->generation_);
    }
  if (auto* sound = SoundManager::Existing()) sound->PlaySound(AudioType::module_upgrade, false, 0.3f);
}

// Turns this object into its successor module instead of creating a new one. The key, level and
// gold change at once; the picture and the row follow in ModuleUpgrade, so until then
// init_module_info_ still describes the old module.
void Module::OnClickUpgradeButton() {
  MainBoard* board = Board();
  if (!board || !IsModuleActiveUpgrade()) return;
  auto* modules = Module_Manager::Instance();
  std::shared_ptr<const Module_Info> next;
  if (!modules->GetModuleInfo(init_module_info_->change_module_key_, next)) return;
  // The row's own price is what gets paid, so it is tested here in addition to the check above.
  const int64_t price = next->purchase_price_;
  if (price <= 0 || price > board->Current_Have_Gold()) return;

  Save_Module_Data& saved = *save_module_data_;
  // The board finds modules by key, so the old entry has to go while the saved record still holds
  // the old key, and the new one is added after the key changes.
  board->active_module_data_map_.erase(saved.module_key_);
  saved.module_key_ = next->module_key_;
  board->active_module_data_map_[saved.module_key_] = this;

  // Set before gold is spent, so from here on the icons are hidden and taps do nothing until the
  // routine clears the bit.
  current_state_ = Nix::AddState(current_state_, Bits(ModuleStateValue::Upgrade));
  CheckModuleButton();
  saved.current_level_ = 1;
  saved.current_supply_gauge_ = 0;
  board->Current_Have_Gold(board->Current_Have_Gold() - price);
  board->UpdateTP(next->reward_change_tp_);
  DrawMoveText(Nix::ConvertGold(price), MoveTextDirection::Move_Text_Down, 0.5f, kRed, MoveTextEffectType::Coin, 0);
  StopCoroutine(upgrade_routine_);
  upgrade_routine_ = StartCoroutine(ModuleUpgrade());
  AchievementsMgr::Instance()->UpdateMoudle(saved.module_key_, 1);
}

// Darkens the old picture, swaps row and sprite after 2.1 seconds, then shrinks the new module
// from three times its size. The Upgrade bit goes after a further 1.1 seconds, about 3.2 in all.
engine::Routine Module::ModuleUpgrade() {
  auto showParts = [this](bool show) {
    if (engine::GameObject* label = level_.Get()) label->SetActive(show);
    if (engine::Slider* bar = supply_gauge_bar_.Get()) bar->gameObject().SetActive(show);
  };
  showParts(false);
  if (engine::UiImage* image = img_.Get()) engine::Tweens::Color(image, {0.2f, 0.2f, 0.2f, 1}, 2.0);
  co_await engine::WaitSeconds{2.1};
  ActiveModule();
  // ActiveModule has just shown the label and the gauge again, so they are hidden once more until
  // the end of the show.
  showParts(false);
  if (engine::UiImage* image = img_.Get()) engine::Tweens::Color(image, kWhite, 2.0);
  if (engine::GameObject* parent = gameObject().Parent()) {
    parent->SetAsLastSibling();
    parent->transform().localScale = {3, 3};
    engine::Tweens::Scale(parent, {1, 1, 1}, 1.0).SetEase(engine::Ease::InOutBack);
  }
  if (auto* sound = SoundManager::Existing()) sound->PlaySound(AudioType::module_change, false, 0.7f);
  co_await engine::WaitSeconds{1.1};
  showParts(true);
  current_state_ = Nix::SubState(current_state_, Bits(ModuleStateValue::Upgrade));
  CheckModuleButton();
}

void Module::OnClickBuyButton() {
  MainBoard* board = Board();
  if (!board || !IsModuleActiveBuy()) return;
  if (auto* sound = SoundManager::Existing()) sound->PlaySound(AudioType::module_change, false, 0.7f);
  Save_Module_Data& saved = *save_module_data_;
  // The flag comes before ActiveModule, which reads it to decide between a visible module and an
  // empty slot.
  saved.active_module_slot_ = 1;
  ActiveModule();
  saved.current_level_ = 1;
  saved.current_supply_gauge_ = 0;
  const int64_t price = init_module_info_->purchase_price_;
  board->Current_Have_Gold(board->Current_Have_Gold() - price);
  board->UpdateTP(init_module_info_->reward_change_tp_);
  // ActiveModule drew the gauge and level before they were reset, so both are drawn again with the
  // new values.
  UpdateGageUI();
  UpdateModuleInfo();
  DrawMoveText(Nix::ConvertGold(price), MoveTextDirection::Move_Text_Down, 0.5f, kRed, MoveTextEffectType::Coin, 0);
  DrawMoveText("+TP " + Grouped(init_module_info_->reward_change_tp_), MoveTextDirection::Move_Text_Up, 0.5f,
               kTpTextColor, MoveTextEffectType::None, 20);
}

// ---- breakdowns and repairs ----

double Module::AutoRepairIn() const {
  // The clamp keeps an overdue repair apart from none at all: due at 100 and asked at 100.2, the
  // answer is 0, while -1 means nothing is scheduled.
  if (auto_repair_at_ < 0) return -1;
  return std::max(0.0, auto_repair_at_ - engine().GameTime());
}

void Module::AttachEffect(BreakdownType type, Phone_Object_Type effect, engine::Vec3* position) {
  auto* pool = Object_Manager::Existing();
  if (!pool) return;
  const int32_t key = pool->AttachEffect(effect, &gameObject(), -1, false);
  // A key of 0 or less means that no effect was attached. Valid keys are kept by breakdown kind,
  // so that a repair removes only the effects of its own kind.
  if (key <= 0) return;
  if (position)
    if (Phone_Object* object = pool->FindObject(key)) object->gameObject().transform().localPosition = *position;
  active_effects[type].push_back(key);
}

// Sets the state and the effects of the kind, then starts its timer. Kinds that do not belong to
// modules return before the timer and change nothing.
void Module::SetBreakdownType(BreakdownType breakdown) {
  switch (breakdown) {
    case BreakdownType::Module_Failure:
      AddState(ModuleStateValue::BreakDown);
      BlinkEffect({0, 0, 0, 1});
      AttachEffect(breakdown, Phone_Object_Type::Object_Effect_Charge_S);
      break;
    case BreakdownType::Module_Heating: {
      AddState(ModuleStateValue::Heating);
      // Smoke from a corner of the picture, chosen at random.
      engine::Vec3 corner{};
      if (engine::UiImage* image = img_.Get()) {
        const auto* rect = image->gameObject().GetComponent<engine::RectTransform>();
        const engine::Rect r = rect ? rect->LocalRect() : engine::Rect{};
        auto& random = engine().GetRandom();
        const engine::Vec3 at = image->gameObject().transform().localPosition;
        // The effect hangs on the module, not on the picture, so the picture's position is added
        // to the corner. At x = 10 with a rect from -50 to 50, the smoke rises at -40 or 60.
        corner = {at.x + (random.Range(0, 2) == 0 ? r.x : r.XMax()), at.y + (random.Range(0, 2) == 0 ? r.y : r.YMax()),
                  0};
      }
      AttachEffect(breakdown, Phone_Object_Type::Object_Effect_Smoke, &corner);
      AttachEffect(breakdown, Phone_Object_Type::Object_Effect_Sparks);
      break;
    }
    case BreakdownType::Module_Delay:
      AddState(ModuleStateValue::Delay);
      AttachEffect(breakdown, Phone_Object_Type::Object_Effect_Loading);
      break;
    default:
      return;
  }
  breakdown_since_ = engine().GameTime();
  const double seconds = Event_Manager::Instance()->GetAutoRepairTime(breakdown);
  // A module has one repair timer, so a second breakdown replaces the timer of the first.
  if (auto_repair_call_) CancelInvoke(auto_repair_call_);
  auto_repair_call_ = Invoke(
      [this] {
        // The call has already fired, so its handle is cleared before AutoRepair, which would
        // otherwise reach OnCompleteRepair with a used handle to cancel.
        auto_repair_call_ = 0;
        auto_repair_at_ = -1;
        AutoRepair();
      },
      seconds);
  auto_repair_at_ = engine().GameTime() + seconds;
}

// Fills the breakdown record afresh from the state bits and the current level, then opens one of
// two popups: the finish-now offer for a running repair, or the choice of repair for a breakdown.
void Module::OnClickRepairButton(bool repairing) {
  if (!breakdown_ || !save_module_data_) return;
  // The reward the running timed repair will pay; the finish-now offer replaces it only when taken.
  const int64_t chosen = breakdown_->reward_repair_gold_;
  breakdown_->ResetBreakdown();
  const BreakdownType type = GetCurrentBreakdownType();
  if (type == BreakdownType::None_Type) return;
  int64_t ad = 0, normal = 0;
  if (!Module_Manager::Instance()->GetRepairRewardGold(save_module_data_->module_key_,
                                                       save_module_data_->current_level_, type, ad, normal)) {
    engine::Log::Error("repair reward gold fail");
    return;
  }
  const int32_t seconds = Module_Manager::GetRepairTime(type);
  if (seconds < 0) {
    engine::Log::Error("repair time fail");
    return;
  }
  // The order of the two amounts differs from GetRepairRewardGold above: here the normal reward
  // comes first, there the advertisement's.
  breakdown_->SetBreakdown(type, normal, ad);
  Repairer* repairer = repairer_.Get();
  if (!repairer) return;
  repairer->Repair_Time(seconds);
  if (repairing) {
    if (IsState(ModuleStateValue::Repair)) {
      breakdown_->reward_repair_gold_ = chosen;  // closing the offer leaves the repair as it was
      repairer->OpenRepairTimeClearPopup(breakdown_.get());
    }
    return;
  }
  if (!IsBreakdown()) return;
  // The repairer is told which module it serves before its popup opens.
  repairer->RepairFor(*this);
  repairer->OpenRepairPopup(breakdown_.get());
}

// The automatic repair is called off, or it could complete the breakdown in the middle of the
// player's repair. The breakdown bit stays beside the Repair bit until the end.
void Module::OnStartRepair() {
  if (!IsBreakdown() || IsRepair()) return;
  if (auto_repair_call_) CancelInvoke(auto_repair_call_);
  auto_repair_call_ = 0;
  auto_repair_at_ = -1;
  AddState(ModuleStateValue::Repair);
}

void Module::AutoRepair() {
  if (!breakdown_) return;
  // An open popup offers a repair that is about to happen by itself, so it is closed before its
  // record is reset.
  if (breakdown_->opened_popup_)
    if (Repairer* repairer = repairer_.Get()) repairer->CloseRepairPopup();
  breakdown_->ResetBreakdown();
  // OnCompleteRepair goes by the type in the record and not by the state bits, so it has to be
  // filled in again after the reset.
  breakdown_->breakdown_type_ = GetCurrentBreakdownType();
  if (breakdown_->breakdown_type_ == BreakdownType::None_Type) return;
  OnCompleteRepair(true);
}

// The common end of a player's repair and an automatic one; both count towards the achievement and
// give experience. It repairs the one kind named in breakdown_, and other breakdowns of the module
// stay.
void Module::OnCompleteRepair(bool /*auto_repair*/) {
  if (auto_repair_call_) CancelInvoke(auto_repair_call_);
  auto_repair_call_ = 0;
  auto_repair_at_ = -1;
  MainBoard* board = Board();
  auto* data = Game_Data_Manager::Instance();
  ++data->current_game_data_.active_repair_count_;
  AchievementsMgr::Instance()->IncAchievement(AchievementType::BreakDown,
                                              data->current_game_data_.active_repair_count_);
  if (board) board->Current_Exp(board->Current_Exp() + Event_Manager::GetExpValue(Exp_type::Common_Repair, 1));

  const BreakdownType type = breakdown_ ? breakdown_->breakdown_type_ : BreakdownType::None_Type;
  switch (type) {
    case BreakdownType::Module_Failure:
      SubState(ModuleStateValue::BreakDown);
      StopBlink();
      break;
    case BreakdownType::Module_Heating:
      SubState(ModuleStateValue::Heating);
      break;
    case BreakdownType::Module_Delay:
      SubState(ModuleStateValue::Delay);
      break;
    default:
      break;
  }
  if (engine::UiImage* image = img_.Get()) {
    // A tween still running on the picture would paint over the white, so it is stopped first.
    engine::Tweens::Kill(&image->gameObject());
    image->SetColor(kWhite);
  }
  if (auto found = active_effects.find(type); found != active_effects.end()) {
    if (auto* pool = Object_Manager::Existing())
      for (int32_t key : found->second) pool->DeleteObject(key, false);
    // Emptying the list keeps its reserved space for the next breakdown.
    found->second.clear();
  }
  // Cleared after the breakdown bit: each SubState checks the icons, and the other order would
  // show the warning icon for a breakdown that is already repaired.
  SubState(ModuleStateValue::Repair);
  if (auto* events = Event_Manager::Existing()) events->UpdateAddErrorChance(type, false);
  // With another breakdown still open, the time of the latest breakdown is kept.
  if (!IsBreakdown()) breakdown_since_ = -1;

  const int64_t reward = breakdown_ ? breakdown_->reward_repair_gold_ : 0;
  std::string slot = gameObject().Parent() ? gameObject().Parent()->Name() : gameObject().Name();
  engine::Log::Info(std::string("repair complete: ") + BreakdownTypeName(type) + " of module " + slot + ", " +
                    std::to_string(reward) + " gold");
  if (reward > 0 && board) {
    DrawMoveText(Nix::ConvertGold(reward), MoveTextDirection::Move_Text_Up, 0.5f, kYellow, MoveTextEffectType::Coin, 0);
    board->Current_Have_Gold(SaturatingAdd<int64_t>(board->Current_Have_Gold(), reward));
  }
  // The reset comes last because the type and the reward above are read from this record.
  if (breakdown_) breakdown_->ResetBreakdown();
}
