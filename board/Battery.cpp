/*
 * Runs the board's battery: it spends capacity on signals, goes into discharge when it cannot pay
 * for one, and refills by time, taps, gems or a rewarded video. FixedUpdate does the timing, while
 * capacity changes end in UpdateBatteryCapacity, which redraws the slider and ends a discharge at
 * the maximum. A breakdown sets a state bit together with penalties in the shared CommonValue, and
 * ClearRepair takes both back. Capacity and the discharge flag live in the game data, from which
 * ActiveBattery resumes. Start has to run before the breakdown methods, and LoadBattery before
 * there is a maximum capacity.
 */
#include "board/Battery.h"

#include <algorithm>

#include "board/BatteryCapacityViwer.h"
#include "board/BoardImages.h"
#include "board/Board_Manager.h"
#include "board/GameTextures.h"
#include "board/MainBoard.h"
#include "board/MoveText.h"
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
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "events/Event_Manager.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/AchievementsMgr.h"
#include "services/AdvertManager.h"
#include "services/SoundManager.h"
#include "ui/AdVideoMessage.h"
#include "ui/BatteryInfoPopup.h"
#include "ui/ButtonLongPress.h"
#include "ui/HelpTip.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kYellow{1, 0.92f, 0.016f, 1};
constexpr engine::Color kBoostColor{0.796f, 0.403f, 1.0f, 1};

CommonValue& Common() { return Singleton<CommonValue>::Instance(); }
Game_Data& Data() { return Game_Data_Manager::Instance()->current_game_data_; }
int32_t Bits(Battery_State state) { return static_cast<int32_t>(state); }
std::string Localized(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

SoundManager* Sound() { return SoundManager::Existing(); }

// Without an event manager this is false, so callers fall back to the colours and maximum of an
// unboosted battery.
bool BatteryBoosterOn() {
  auto* events = Event_Manager::Existing();
  return events && events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Battery);
}

// The bit in help_view_ is tested here and handed on with the texts; nothing in this helper marks
// the tip as seen.
void ShowTipOnce(HelpViewType bit, const char* title, const char* text) {
  auto& settings = Game_Data_Manager::Instance()->local_save_data_;
  if (!Nix::IsState(settings.help_view_, static_cast<int32_t>(bit)))
    MainBoard::ShowHelpTip(title, text, static_cast<int32_t>(bit));
}

// Calls SetActive just on a real change, because FixedUpdate asks for the upgrade button at every
// active step without a breakdown. Null is accepted, so callers can pass references that were not
// resolved.
void Show(engine::GameObject* object, bool show) {
  if (object && object->ActiveSelf() != show) object->SetActive(show);
}

}  // namespace

Battery::Battery() = default;
Battery::~Battery() = default;

// Covers generations 1 to 5. For another number it returns false and leaves layout untouched,
// which LoadBattery turns into a zero scale. Generation 4, for instance, sits at (222, -194.5)
// with its picture scaled 0.8 by 1.1.
bool Battery::LayoutFor(int32_t generation, Layout& layout) {
  switch (generation) {
    case 1:
      layout = {{49, 56}, {1.17f, 0.78f}};
      return true;
    case 2:
      layout = {{-258, -532}, {0.78f, 0.98f}};
      return true;
    case 3:
      layout = {{31, 87}, {1, 1}};
      return true;
    case 4:
      layout = {{222, -194.5f}, {0.8f, 1.1f}};
      return true;
    case 5:
      layout = {{-172.6f, -181}, {0.77f, 1.37f}};
      return true;
    default:
      return false;
  }
}

// Looks up by name just the references that are still empty, so ones assigned beforehand win. It
// also creates breakdown_, which SetBreakDown, AutoRepair and OnCompleteRepair use without a null
// test.
void Battery::Start() {
  if (engine::GameObject* buttons = gameObject().Find("Buttons")) {
    auto button = [&](const char* name) -> engine::Button* {
      engine::GameObject* o = buttons->Find(name);
      return o ? o->GetComponent<engine::Button>() : nullptr;
    };
    if (!upgrade_button_) upgrade_button_ = button("upgrade_button");
    if (!charge_button_) charge_button_ = button("charge_button");
    if (!repair_button_) repair_button_ = button("repair_button");
    if (!repair_effect_) repair_effect_ = buttons->Find("RepairEffect");
  }
  // Second try, searched from the battery itself, for when "Buttons" or its child gave nothing.
  if (!repair_effect_) repair_effect_ = gameObject().Find("RepairEffect");
  if (engine::Button* b = upgrade_button_.Get()) b->gameObject().SetActive(false);
  if (engine::Button* b = repair_button_.Get()) b->gameObject().SetActive(false);
  if (engine::GameObject* effect = repair_effect_.Get()) effect->SetActive(false);
  if (!breakdown_) breakdown_ = std::make_unique<Breakdown>();
  if (!repairer_) repairer_ = gameObject().GetComponent<Repairer>();
  if (engine::GameObject* rush = rush_object.Get()) rush->SetActive(false);
}

// ---- state ----

void Battery::AddState(Battery_State state) {
  // A repeated add is dropped, so UpdateState runs on a change of the bit. It comes after the
  // change because it reads current_state_ again.
  if (IsState(state)) return;
  current_state_ = Nix::AddState(current_state_, Bits(state));
  UpdateState(state);
}

void Battery::SubState(Battery_State state) {
  if (!IsState(state)) return;
  current_state_ = Nix::SubState(current_state_, Bits(state));
  UpdateState(state);
}

bool Battery::IsState(Battery_State state) const { return Nix::IsState(current_state_, Bits(state)); }
bool Battery::IsBreakdownState() const { return Nix::IsState(current_state_, kBatteryBreakdownBits); }

// Brings the wave colour and the buttons in line with current_state_. The argument tells which bit
// changed and matters for the colour alone; the buttons are worked out anew at each call.
void Battery::UpdateState(Battery_State state) {
  if (state == Battery_State::Battery_State_Heating || state == Battery_State::Battery_State_Boosting_Capacity) {
    // The booster colour outranks the red of heating, so a heated battery still shows the booster
    // while its event runs.
    if (BatteryBoosterOn())
      OnChangeCapacityColor(kBoostColor, 1.0f);
    else
      OnChangeCapacityColor(IsState(Battery_State::Battery_State_Heating) ? kRed : kWhite, 0.5f);
  }
  engine::GameObject* repairButton = repair_button_ ? &repair_button_->gameObject() : nullptr;
  engine::GameObject* upgradeButton = upgrade_button_ ? &upgrade_button_->gameObject() : nullptr;
  engine::Button* charge = charge_button_.Get();
  // Repair is tested first because the breakdown bit stays set while a repair runs. The healthy
  // branch does not show the upgrade button: that depends on the player's gold, and FixedUpdate
  // decides it.
  if (IsState(Battery_State::Battery_State_Repair)) {
    Show(repair_effect_.Get(), true);
    Show(repairButton, false);
    Show(upgradeButton, false);
    if (charge) charge->SetInteractable(false);
  } else if (!IsBreakdownState()) {
    Show(repair_effect_.Get(), false);
    Show(repairButton, false);
    if (charge) charge->SetInteractable(true);
  } else {
    Show(repairButton, true);
    Show(upgradeButton, false);
    if (charge) charge->SetInteractable(false);
  }
}

// ---- capacity ----

int32_t Battery::Current_Capacity() const { return Data().remain_battery_; }

// Stores the value as given, so callers limit it first. The update can end a discharge before this
// returns; code after the call must not rely on the state it saw before.
void Battery::Current_Capacity(int32_t value) {
  Data().remain_battery_ = value;
  UpdateBatteryCapacity();
}

int32_t Battery::Battery_Init_Max_Capacity() const {
  return static_init_battery_ ? static_init_battery_->battery_capacity_ : 0;
}

// The bonuses and the loss are each taken from the base, not from one another. With a base of
// 1000, a booster factor of 0.5, happy hour and a 25 percent loss, this gives 1000 + 500 + 1000 -
// 250 = 2250. Events and breakdowns move the result, so callers read it anew instead of keeping
// it.
int32_t Battery::Battery_Max_Capacity() const {
  if (!static_init_battery_) return 0;
  const int32_t base = static_init_battery_->battery_capacity_;
  const CommonValue& common = Common();
  auto* events = Event_Manager::Existing();
  const int32_t booster =
      BatteryBoosterOn() ? static_cast<int32_t>(static_cast<float>(base) * common.ad_booster_battery_add_capacity_) : 0;
  const int32_t happy = events && events->IsHappyHour(Happy_Hour_Event::Hour_Even_Number) ? base : 0;
  const auto drop =
      static_cast<int32_t>(static_cast<double>(base) * common.battery_failure_max_decrease_percent_ * 0.01);
  return std::max(0, base + booster + happy - drop);
}

// ---- life cycle ----

void Battery::LoadBattery(std::shared_ptr<const Battery_Info> battery) {
  // Stays zero without a board or a layout for its generation, which leaves the picture and the
  // long-press button with no visible size.
  engine::Vec2 scale{0, 0};
  if (const MainBoard* board = MainBoard::Current()) {
    Layout layout;
    if (LayoutFor(board->Current_Generation(), layout)) {
      gameObject().transform().localPosition = {layout.position.x, layout.position.y, 0};
      scale = layout.scale;
    }
  }
  // Set before the picture is loaded: if that fails, the new battery's key and capacity already
  // count, while the controls keep their places.
  static_init_battery_ = std::move(battery);
  const std::string path = "Texture/Modules/" + (static_init_battery_ ? static_init_battery_->image_ : std::string());
  auto sprite = GameTextures::Load(path);
  engine::UiImage* image = img_.Get();
  if (!sprite || !image) {
    engine::Log::Error("Battery image load fail " + path);
    return;
  }
  image->SetSprite(std::move(sprite));
  image->SetNativeSize();
  image->gameObject().transform().localScale = scale;
  if (ButtonLongPress* button = boosterbtn_.Get()) button->gameObject().transform().localScale = scale;

  // The rect is in the picture's own unscaled units, while the controls are placed in the
  // battery's space, so each corner is multiplied by the scale. An XMax of 200 at scale 0.78 puts
  // a button at x = 156.
  const engine::Rect r = image->LocalRect();
  const float sx = scale.x, sy = scale.y;
  auto place = [](engine::GameObject* object, engine::Vec3 at) {
    if (object) object->transform().localPosition = at;
  };
  place(capacity_viwer_ ? &capacity_viwer_->gameObject() : nullptr, {r.x * sx, r.YMax() * sy, 0});
  const engine::Vec3 repairAt{r.XMax() * sx, r.y * sy, 0};
  place(charge_button_ ? &charge_button_->gameObject() : nullptr, {r.XMax() * sx, r.YMax() * sy, 0});
  place(repair_button_ ? &repair_button_->gameObject() : nullptr, repairAt);
  // Shifted by its own rect so that the effect's (XMax, y) corner, at scale 1, lands on the repair
  // button's position. With repairAt (156, -100), XMax 50 and y -50, the effect goes to (106,
  // -50).
  if (engine::GameObject* effect = repair_effect_.Get()) {
    engine::Rect er{};
    if (auto* rect = effect->GetComponent<engine::RectTransform>()) er = rect->LocalRect();
    effect->transform().localPosition = repairAt - engine::Vec3{er.XMax(), er.y, 0};
  }
  // Shares the corner of the capacity viewer, hence the 80 units taken off y to keep the two
  // apart.
  place(upgrade_button_ ? &upgrade_button_->gameObject() : nullptr, {r.x * sx, r.YMax() * sy - 80, 0});
}

// Resumes from the saved game: a stored discharge goes on even if some capacity is left, and an
// empty battery counts as discharged. The Active bit comes last, since FixedUpdate does its timed
// work once it is set.
void Battery::ActiveBattery() {
  if (Data().battery_discharge_state_ || Current_Capacity() <= 0)
    OnDischarge();
  else
    OnChargeComplete();
  UpdateBatteryCapacity();
  AddState(Battery_State::Battery_State_Active);
}

void Battery::ClearBattery() {
  // Zero makes the first signal after the next activation due without a full interval of waiting,
  // and the first timed charge of a discharge due at the first step.
  last_signal_output_time_ = last_signal_discharge_output_time_ = 0;
  remain_charge_time_ = last_handcharge_time_ = 0;
  pending_count_ = 0;
  DeleteBoostEffect();
  effect_booster_key_ = 0;
  if (booster_sound_key > 0)
    if (auto* sound = Sound()) sound->StopSound(booster_sound_key);
  booster_sound_key = -1;
  // Has to come before the state is zeroed: with no type in the breakdown record, ClearRepair
  // finds the breakdown from the state bits, and its penalties in CommonValue would otherwise
  // stay.
  ClearRepair();
  current_state_ = 0;
}

// ---- the per-step work ----

void Battery::FixedUpdate() {
  const double now = engine().GameTime();
  // Outputs scheduled for later, in order.
  while (pending_count_ > 0 && pending_outputs_[0] <= now + 1e-9) {
    // Takes the front entry out before the signal is sent, moving the rest down one place. Just
    // the front is tested against the clock, so the array relies on time order. An entry that
    // comes due during a discharge is used up here, as OnOutputSignal then returns without
    // sending.
    std::move(pending_outputs_.begin() + 1, pending_outputs_.begin() + pending_count_, pending_outputs_.begin());
    --pending_count_;
    OnOutputSignal();
  }
  if (!IsState(Battery_State::Battery_State_Active)) return;

  // Polled here because gold changes outside this class. During a breakdown UpdateState keeps the
  // button hidden, and this must not bring it back.
  if (!IsBreakdownState())
    if (engine::Button* upgrade = upgrade_button_.Get()) Show(&upgrade->gameObject(), IsBatteryUpgrade());

  CommonValue& common = Common();
  MainBoard* board = MainBoard::Current();
  if (IsState(Battery_State::Battery_State_Discharge)) {
    ShowDischargeTip();
    // Counts down physics steps to the next timed charge. After ClearBattery the rest is zero, so
    // a fresh discharge gets its first charge at once and then one per fixed_battery_charge_time_.
    remain_charge_time_ -= static_cast<float>(engine().PhysicsStepDuration());
    if (remain_charge_time_ <= 0) {
      int32_t charge = common.fixed_battery_charge_value_;
      auto* events = Event_Manager::Existing();
      // Happy hour doubles the base charge, while the level's buff is a percentage of the
      // undoubled value. A base of 10 with a buff of 50 gives 20 + 5 = 25.
      if (events && events->IsHappyHour(Happy_Hour_Event::Hour_Odd_Number)) charge *= 2;
      if (board && board->level_data_ && board->level_data_->charge_buff_ > 0)
        charge += static_cast<int32_t>(static_cast<float>(common.fixed_battery_charge_value_) *
                                       static_cast<float>(board->level_data_->charge_buff_) / 100.0f);
      // Goes through the setter, so reaching the maximum ends the discharge within this call.
      Current_Capacity(std::min(Battery_Max_Capacity(), Current_Capacity() + charge));
      remain_charge_time_ = common.fixed_battery_charge_time_;
    }
    // A discharged battery still sends signals, at their own slower pace and without paying
    // capacity, which is why this calls the board directly and not OnOutputSignal. Taps in
    // OnClickHandCharge move the stored time back to bring the next one closer.
    if (now >= last_signal_discharge_output_time_ + kDischargeSignalSeconds) {
      if (board) board->OuputElectirc(false);
      last_signal_discharge_output_time_ = static_cast<float>(now);
    }
    return;
  }

  const float interval = common.Signal_Interval();
  // Zero or less means no signal since the last clear; setting the time one interval back makes
  // the first one due now.
  if (last_signal_output_time_ <= 0) last_signal_output_time_ = static_cast<float>(now) - interval;
  if (now >= last_signal_output_time_ + interval) {
    auto* events = Event_Manager::Existing();
    int count = 1;
    if (events && events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Elec)) {
      const float add = common.ad_booster_electric_add_count_;
      // Carries fractions of extra signals from one cycle to the next; a negative value marks that
      // the booster has just begun, and its first cycle gets a whole extra one. With an add of 0.5
      // the sum runs 1, 0.5, 1.0, so extras go out in cycles one and three, and none in cycle two.
      booster_signals_due_ = booster_signals_due_ < 0 ? (add > 0 ? 1.0f : 0.0f) : booster_signals_due_ + add;
      const int extra = static_cast<int>(booster_signals_due_);
      booster_signals_due_ -= static_cast<float>(extra);
      count += extra;
    } else {
      // Rearms the immediate extra signal for the next time the booster starts.
      booster_signals_due_ = -1;
    }
    last_signal_output_time_ = static_cast<float>(now);
    OnOutputSignal();
    // The first signal has gone out above; extras follow kBoostSignalSpacing apart through the
    // queue that the top of FixedUpdate empties. Extras that find the array full are dropped.
    for (int i = 1; i < count && pending_count_ < static_cast<int>(pending_outputs_.size()); ++i)
      pending_outputs_[static_cast<std::size_t>(pending_count_++)] = now + i * kBoostSignalSpacing;
  }
}

void Battery::Update() {
  if (!slider_running_) return;
  slider_elapsed_ += engine().DeltaTime();
  // Capped at 1, so the last frame lands on the target. The curve is fast first: going from 40 to
  // 80, half the time gives an eased 0.75 and a value of 70.
  const float t = static_cast<float>(std::min(1.0, slider_elapsed_ / kSliderSeconds));
  if (engine::Slider* slider = capacity_slider_.Get())
    slider->SetValue(slider_from_ + (slider_to_ - slider_from_) * engine::EaseValue(engine::Ease::OutQuad, t));
  if (t >= 1) slider_running_ = false;
}

// Starts from the value on show, so a new target during a running animation bends it without a
// jump.
void Battery::AnimateSlider(float to) {
  engine::Slider* slider = capacity_slider_.Get();
  if (!slider) return;
  slider_from_ = slider->Value();
  slider_to_ = to;
  slider_elapsed_ = 0;
  slider_running_ = true;
}

// ---- signals and capacity ----

void Battery::OnOutputSignal() {
  // Needed for queued extras as well: the signal before them may have emptied the battery.
  if (IsState(Battery_State::Battery_State_Discharge)) return;
  MainBoard* board = MainBoard::Current();
  if (!board) return;
  CommonValue& common = Common();
  // Payment comes first. If it fails, DecreaseCapacity has already started the discharge and no
  // signal leaves.
  if (!DecreaseCapacity(common.signal_cost_)) return;
  // True once the interval is down to the fastest one a boost can reach. With a minimum of 1 and
  // no delay penalty, an interval of 1 passes true and 1.5 passes false.
  board->OuputElectirc(common.Signal_Interval() <=
                       common.booster_signal_min_value_ + common.battery_failure_add_electirc_factor_);
}

// All or nothing: with 3 left and a cost of 5 the 3 stay and the discharge begins. A cost equal to
// the rest is paid, so the battery stands at 0 until the next signal fails.
bool Battery::DecreaseCapacity(int32_t value) {
  if (Current_Capacity() < value) {
    OnDischarge();
    return false;
  }
  Current_Capacity(Current_Capacity() - value);
  return true;
}

void Battery::UpdateBatteryCapacity() {
  const int32_t max = Battery_Max_Capacity();
  const int32_t capacity = Current_Capacity();
  // The slider runs from 0 to 100; without a maximum it goes to 0 and the division is avoided.
  AnimateSlider(max > 0 ? static_cast<float>(capacity) / static_cast<float>(max) * 100.0f : 0.0f);
  // The one place where filling up ends a discharge, whatever the source of the charge.
  // OnChargeComplete does not write the capacity, so this does not call itself again.
  if (IsState(Battery_State::Battery_State_Discharge) && capacity >= max) {
    OnChargeComplete();
    if (MainBoard* board = MainBoard::Current())
      board->Current_Exp(board->Current_Exp() + Event_Manager::GetExpValue(Exp_type::Battery_Charge, 1));
    ShowTipOnce(HelpViewType::chargecomplete, "tutorial_tip_title_07", "tutorial_tip_text_07");
  }
  // "Empty" only while it is; once it refills, it says it is recharging.
  const bool recharging = IsState(Battery_State::Battery_State_Discharge) && capacity > discharged_capacity_;
  // Compared after the possible OnChargeComplete above, which clears both the state and the flag;
  // the notice it emptied therefore stays empty. The text is set when the answer changes, not on
  // each update. If the discharge began with 3 left, recharging starts at 4.
  if (recharging != recharging_notice_) {
    recharging_notice_ = recharging;
    if (engine::Text* notice = notice_text_.Get())
      notice->SetText(Localized(recharging ? "ingame_battery_recharging_msg" : "ingame_battery_discharge_msg"));
  }
  if (BatteryCapacityViwer* viewer = capacity_viwer_.Get()) viewer->UpdateCapacity(capacity, max);
}

void Battery::ShowDischargeTip() {
  // It says "tap the battery": while the battery is out of reach it waits, asked again each step it stays empty.
  ButtonLongPress* press = boosterbtn_.Get();
  HelpTip::ShowOnceFor(press ? &press->gameObject() : nullptr, "tutorial_tip_title_06", "tutorial_tip_text_06",
                       HelpViewType::discharge);
}

// Enters the discharge, or resumes it from ActiveBattery. The capacity at this moment is kept as
// the mark above which UpdateBatteryCapacity speaks of recharging.
void Battery::OnDischarge() {
  if (engine::Text* notice = notice_text_.Get()) notice->SetText(Localized("ingame_battery_discharge_msg"));
  recharging_notice_ = false;
  discharged_capacity_ = Current_Capacity();
  AddState(Battery_State::Battery_State_Discharge);
  // A boost cannot outlive the charge; switching it off here also restores the signal interval and
  // pays the boost reward if it was held long enough.
  if (Common().electric_boost_state) BatteryBoostOff();
  Data().battery_discharge_state_ = true;
  if (auto* sound = Sound()) sound->PlaySound(AudioType::battery_empty, false, 0.2f);
  ShowDischargeTip();
  if (engine::GameObject* on = charge_button_on_ani_.Get()) {
    on->SetActive(true);
    engine::Tweens::Play(on);
  }
  if (engine::GameObject* off = charge_button_off_ani_.Get()) off->SetActive(true);
  // Made transparent so that the two animated pictures stand in for it; OnChargeComplete turns it
  // white again.
  if (engine::UiImage* image = charge_button_img_.Get()) image->SetColor({1, 1, 1, 0});
}

// Takes back what OnDischarge set, including the saved flag. It does not look at the capacity, so
// ActiveBattery and the end of the fast charge can call it below the maximum.
void Battery::OnChargeComplete() {
  if (engine::Text* notice = notice_text_.Get()) notice->SetText("");
  recharging_notice_ = false;
  SubState(Battery_State::Battery_State_Discharge);
  Data().battery_discharge_state_ = false;
  for (auto* animation : {charge_button_on_ani_.Get(), charge_button_off_ani_.Get()})
    if (animation) {
      engine::Tweens::Pause(animation);
      animation->SetActive(false);
    }
  if (engine::UiImage* image = charge_button_img_.Get()) image->SetColor(kWhite);
}

// ---- the player ----

engine::Vec3 Battery::PointerLocal() const {
  // Gives the last press in the battery's own space, for effects parented to it, or the centre
  // when there is no long-press button.
  const ButtonLongPress* button = boosterbtn_.Get();
  if (!button) return {0, 0, -1};
  const engine::Vec2 local = engine::SceneView::ScreenToLocal(gameObject(), button->last_position_);
  return {local.x, local.y, -1};
}

void Battery::OnClickHandCharge() {
  if (!IsState(Battery_State::Battery_State_Discharge)) return;
  if (last_handcharge_time_ > engine().GameTime()) return;
  last_handcharge_time_ += kHandChargeGate;
  const MainBoard* board = MainBoard::Current();
  const int32_t finger = board ? board->Finger_Battery_Charge() : MainBoard::kNoBoardBatteryCharge;
  // Makes the next weak signal come sooner: FixedUpdate measures its wait from this time.
  last_signal_discharge_output_time_ -= kHandChargeSignalAdvance;
  if (auto* sound = Sound()) sound->PlaySound(AudioType::battery_touch, false, 0.2f);
  if (auto* pool = Object_Manager::Existing()) {
    const int32_t key = pool->AttachEffect(Phone_Object_Type::Object_Effect_Boost_Small, &gameObject(), 0.5f, false);
    if (Phone_Object* effect = key > 0 ? pool->FindObject(key) : nullptr)
      effect->gameObject().transform().localPosition = PointerLocal();
  }
  // Last: reaching the maximum ends the discharge.
  Current_Capacity(std::min(Battery_Max_Capacity(), Current_Capacity() + finger));
}

void Battery::DeleteBoostEffect() {
  if (effect_booster_key_ > 0)
    if (auto* pool = Object_Manager::Existing()) pool->DeleteObject(effect_booster_key_, false);
  // Zero stands for no effect, so a second call deletes nothing.
  effect_booster_key_ = 0;
}

// Marks the start of a boost; the interval itself is shortened by BatteryBoost, which reads the
// start time stored here. A discharged battery cannot be boosted.
void Battery::BatteryBoostOn() {
  if (IsState(Battery_State::Battery_State_Discharge)) return;
  CommonValue& common = Common();
  common.electric_boost_state = true;
  common.start_boost_time_ = static_cast<int32_t>(engine().GetClocks().Ticks());
  common.UpdateDischargeValue();
  DeleteBoostEffect();
  if (auto* pool = Object_Manager::Existing())
    if (engine::GameObject* effect = pool->Create(Phone_Object_Type::Object_Effect_Boost)) {
      effect->SetParent(&gameObject());
      effect->transform().localScale = {1, 1};
      effect->transform().localPosition = PointerLocal();
      // The key is what DeleteBoostEffect later removes the effect by. An object without one could
      // not be removed that way, so it is destroyed at once.
      if (auto* pooled = effect->GetComponent<Phone_Object>())
        effect_booster_key_ = pooled->key_;
      else
        scene().Destroy(effect);
    }
  if (auto* sound = Sound()) {
    // The sound loops and is stopped through its key; the old one must end before the key is
    // overwritten.
    if (booster_sound_key > 0) sound->StopSound(booster_sound_key);
    booster_sound_key = sound->PlaySound(AudioType::battery_booster_on, true, 0.2f);
  }
}

// Shortens the interval with the time held, so it has to be called repeatedly during a boost.
void Battery::BatteryBoost() {
  CommonValue& common = Common();
  if (!common.electric_boost_state || IsState(Battery_State::Battery_State_Discharge)) return;
  const double elapsed = static_cast<double>(engine().GetClocks().Ticks() - common.start_boost_time_);
  // Ticks are milliseconds, max_boost_time_ is in seconds, and t stops at 1. Held 1000 ms of 4
  // seconds, t is 0.25; between a slowest interval of 2 and a fastest of 1 that gives 1.75. A
  // delay breakdown raises the fastest value by its factor.
  const float t = static_cast<float>(std::min(elapsed / 1000.0 / common.max_boost_time_, 1.0));
  common.signal_interval_value_ =
      engine::Lerp(common.Booster_Signal_Interval_Max(),
                   common.booster_signal_min_value_ + common.battery_failure_add_electirc_factor_, t);
}

void Battery::BatteryBoostOff() {
  CommonValue& common = Common();
  // Measured before the start time is zeroed below. The flag is tested along with it, so a second
  // call, such as a release after a discharge has already ended the boost, pays no second reward.
  const double held = static_cast<double>(engine().GetClocks().Ticks() - common.start_boost_time_);
  if (common.electric_boost_state && held >= kBoostRewardMs) {
    Game_Data& data = Data();
    ++data.active_booster_signal_;
    AchievementsMgr::Instance()->IncAchievement(AchievementType::Booster_Battery, data.active_booster_signal_);
    if (MainBoard* board = MainBoard::Current())
      board->Current_Exp(board->Current_Exp() + Event_Manager::GetExpValue(Exp_type::Battery_Booster, 1));
  }
  DeleteBoostEffect();
  if (booster_sound_key > 0)
    if (auto* sound = Sound()) sound->StopSound(booster_sound_key);
  booster_sound_key = -1;
  common.start_boost_time_ = 0;
  common.electric_boost_state = false;
  const MainBoard* board = MainBoard::Current();
  // Returns from the boosted interval to the board's own, or to the fixed fallback without a
  // board.
  common.signal_interval_value_ = board ? board->Signal_Interval() : MainBoard::kNoBoardSignalInterval;
  common.UpdateDischargeValue();
}

void Battery::OnClickChargeButton() {
  auto* ui = UI_Manager::Existing();
  NormalPopup* popup = ui ? ui->popup_normal.Get() : nullptr;
  if (!popup) return;
  // The popup keeps the callback, and the battery may be gone when a button is pressed; the
  // reference is looked up again at that moment.
  engine::Ref<Battery> self(this);
  popup->ad_onclicked_ = [self](bool ok) {
    if (Battery* battery = self.Get()) battery->CallbackGemClick(ok);
  };
  popup->OpenPopup(
      Localized("battery_charge_title"), Localized("battery_charge_message"), Popup_Button_Type::Button_Two_Gem_AD,
      "point_use", "watch_ad",
      engine::FormatIndexed(Localized("jewel_ad_message_02"), {std::to_string(Common().battery_charge_point_cost_)}));
}

// True means paying with gems, false means watching the video.
void Battery::CallbackGemClick(bool ok) {
  if (!ok) {
    AdvertManager::Instance()->ShowADVideo(this);
    return;
  }
  MainBoard* board = MainBoard::Current();
  const int32_t cost = Common().battery_charge_point_cost_;
  if (!board || board->Current_Have_Gem() < cost) {
    Invoke([this] { CallInappPurcharser(); }, 1.0);
    return;
  }
  board->Current_Have_Gem(board->Current_Have_Gem() - cost);
  // Paid with gems, the charge takes the same path as a video watched to the end.
  AD_VideoResult(RewardedVideoCloseType::complete);
}

void Battery::AD_VideoResult(RewardedVideoCloseType type) {
  if (ShowAdVideoFailure(type)) return;
  Invoke([this] { BatteryChagePromotionView(); }, 0.5);
}

// Zeroes the keys along the way, so that the fast charge and a new show can both call this without
// deleting twice.
void Battery::DeletePromotionEffects() {
  auto* pool = Object_Manager::Existing();
  for (int32_t& key : promotion_view_effects) {
    if (key > 0 && pool) pool->DeleteObject(key, false);
    key = 0;
  }
}

void Battery::BatteryChagePromotionView() {
  // A percentage of the current maximum, bonuses and losses included: 1000 at 50 percent adds 500,
  // cut down to an int.
  const auto add = static_cast<int32_t>(static_cast<double>(Battery_Max_Capacity()) *
                                        Common().battery_ads_view_charge_percent_ * 0.01);
  engine::Log::Info("battery fast charge: +" + std::to_string(add));
  StartCoroutine(AD_Reward_BatteryCharge(add));
  DeletePromotionEffects();
  auto* pool = Object_Manager::Existing();
  if (!pool) return;
  engine::Rect r{};
  if (engine::UiImage* image = img_.Get()) r = image->LocalRect();
  auto& random = engine().GetRandom();
  for (int32_t& slot : promotion_view_effects) {
    const int32_t key = pool->AttachEffect(Phone_Object_Type::Object_Effect_Charge_S, &gameObject(), -1, false);
    if (key <= 0) return;  // the charge goes on, without its show
    // Spread at random over the picture, 200 units in from its edges.
    if (Phone_Object* effect = pool->FindObject(key))
      effect->gameObject().transform().localPosition = {random.Range(r.x + 200, r.XMax() - 200),
                                                        random.Range(r.y + 200, r.YMax() - 200), -2};
    slot = key;
  }
  AchievementsMgr::Instance()->IncAchievement(AchievementType::Battery_Change);
  if (MainBoard* board = MainBoard::Current())
    board->Current_Exp(board->Current_Exp() + Event_Manager::GetExpValue(Exp_type::Battery_Fast_Charge, 1));
  if (auto* sound = Sound()) sound->PlaySound(AudioType::battery_fastcharge, false, 0.2f);
}

engine::Routine Battery::AD_Reward_BatteryCharge(int32_t add) {
  // One percent per frame, but at least 1, or a small charge would not move. 250 goes in steps of
  // 2 over 125 frames, 40 in steps of 1 over 40 frames. The discharge ends on the frame after the
  // last step, even if the battery is not full.
  const int32_t tick = std::max(add / 100, 1);
  while (true) {
    if (add <= 0) {
      DeletePromotionEffects();
      OnChargeComplete();
      co_return;
    }
    // Read again in each frame, since an event or a breakdown can change the maximum while the
    // charge runs.
    const int32_t max = Battery_Max_Capacity();
    if (tick < add) {
      add -= tick;
      Current_Capacity(std::min(max, Current_Capacity() + tick));
    } else {
      Current_Capacity(std::min(max, Current_Capacity() + add));
      add = 0;
    }
    // Full before the amount is used up: the rest is dropped and the next frame finishes.
    if (Current_Capacity() == Battery_Max_Capacity()) add = 0;
    co_await engine::NextFrame{};
  }
}

void Battery::OpenBatteryInfo() {
  auto* ui = UI_Manager::Existing();
  if (BatteryInfoPopup* popup = ui ? ui->popup_battery_.Get() : nullptr)
    popup->OpenPopup(static_init_battery_ ? static_init_battery_->key_ : 0);
}

// ---- upgrade ----

bool Battery::IsBatteryUpgrade() const {
  // A change_battery_key_ of 0 means there is no next battery. Gold equal to the cost is enough.
  const MainBoard* board = MainBoard::Current();
  if (!static_init_battery_ || !board || static_init_battery_->change_battery_key_ == 0) return false;
  return board->Current_Have_Gold() >= static_init_battery_->change_cost_;
}

void Battery::OnClickUpgradeButton() {
  // Also guarantees the board and the battery info used below.
  if (!IsBatteryUpgrade()) return;
  MainBoard* board = MainBoard::Current();
  // The cost is read before UpgradeBattery replaces the info it belongs to.
  board->Current_Have_Gold(board->Current_Have_Gold() - static_init_battery_->change_cost_);
  UpgradeBattery();
}

void Battery::UpgradeBattery() {
  std::shared_ptr<const Battery_Info> next;
  if (!static_init_battery_ ||
      !Board_Manager::Instance()->GetBatteryInfo(static_init_battery_->change_battery_key_, next)) {
    engine::Log::Error("UpgradeBattery batteryinfo null");
    return;
  }
  LoadBattery(next);
  // Needs the new info from LoadBattery, as the maximum is taken from it. The battery comes out
  // full, so the update below ends a discharge that was going on.
  Data().remain_battery_ = Battery_Max_Capacity();
  Data().battery_key_ = next->key_;
  UpdateBatteryCapacity();
  if (MainBoard* board = MainBoard::Current())
    board->Current_Exp(board->Current_Exp() + Event_Manager::GetExpValue(Exp_type::Battery_Upgrade, 1));
  AchievementsMgr::Instance()->UpdateMoudle(next->key_, 0);
}

// ---- breakdowns ----

void Battery::ScheduleAutoRepair(double seconds) {
  // Cancels a pending call first, so one automatic repair is due at a time. The due time is kept
  // for AutoRepairIn: 60 seconds set at game time 100 leave 30 at time 130.
  if (auto_repair_call_) CancelInvoke(auto_repair_call_);
  auto_repair_call_ = Invoke([this] { AutoRepair(); }, seconds);
  auto_repair_at_ = engine().GameTime() + seconds;
  breakdown_since_ = engine().GameTime();
}

// With several bits set, heating comes before the capacity drop and that before the delay.
// SetBreakDown and AutoRepair test in the same order and must agree with it.
BreakdownType Battery::CurrentBreakdownType() const {
  if (IsState(Battery_State::Battery_State_Heating)) return BreakdownType::Battery_Heating;
  if (IsState(Battery_State::Battery_State_Drop_capacity)) return BreakdownType::Battery_Discharge;
  if (IsState(Battery_State::Battery_State_Delay)) return BreakdownType::Battery_Delay;
  return BreakdownType::None_Type;
}

// Returns -1 when no automatic repair is due, and 0 rather than a negative time when one is late.
double Battery::AutoRepairIn() const {
  if (auto_repair_at_ < 0 || !auto_repair_call_) return -1;
  return std::max(0.0, auto_repair_at_ - engine().GameTime());
}

void Battery::OnHeating() {
  AddState(Battery_State::Battery_State_Heating);
  Common().Battery_Failure_Add_Signal_Cost_Percent(100);
  ScheduleAutoRepair(Event_Manager::Instance()->GetAutoRepairTime(BreakdownType::Battery_Heating));
  if (engine::UiImage* image = img_.Get()) engine::Tweens::Color(image, kRed, 4.0);
  // Slower than the change UpdateState has just begun, and left out during the booster event,
  // whose colour takes precedence.
  if (!BatteryBoosterOn()) OnChangeCapacityColor(kRed, 4.0f);
}

void Battery::OnDropCapacity() {
  AddState(Battery_State::Battery_State_Drop_capacity);
  // Set before the clamp, which reads the lowered maximum: a full battery with a base of 1000 and
  // no bonuses goes from 1000 to 750.
  Common().battery_failure_max_decrease_percent_ = 25;
  Current_Capacity(std::clamp(Current_Capacity(), 0, Battery_Max_Capacity()));
  ScheduleAutoRepair(Event_Manager::Instance()->GetAutoRepairTime(BreakdownType::Battery_Discharge));
  if (engine::GameObject* rush = rush_object.Get()) {
    rush->SetActive(true);
    if (auto* image = rush->GetComponent<engine::UiImage>()) {
      image->SetColor({1, 1, 1, 0});
      engine::Tweens::Color(image, kWhite, 1.0);
    }
  }
}

void Battery::OnDelay() {
  AddState(Battery_State::Battery_State_Delay);
  CommonValue& common = Common();
  const MainBoard* board = MainBoard::Current();
  // Raises the fastest interval a boost can reach, in BatteryBoost and in the test of
  // OnOutputSignal. ClearRepair puts this factor back to 0 and the cycle time to 5.
  common.battery_failure_add_electirc_factor_ = board ? board->Signal_Interval() : MainBoard::kNoBoardSignalInterval;
  common.signal_cycle_time_ = 10;
  ScheduleAutoRepair(Event_Manager::Instance()->GetAutoRepairTime(BreakdownType::Battery_Delay));
  if (board)
    if (BoardImages* images = board->boardimages.Get()) images->SetColor(2, kYellow, 2);
}

// Fills the breakdown record for a popup and tells the repairer its time and target. Returns false
// with the record just reset when no breakdown bit is set.
bool Battery::SetBreakDown() {
  breakdown_->ResetBreakdown();
  BreakdownType type;
  float factor;
  int32_t repair_time;
  if (IsState(Battery_State::Battery_State_Heating)) {
    type = BreakdownType::Battery_Heating, factor = 1.0f, repair_time = 60;
  } else if (IsState(Battery_State::Battery_State_Drop_capacity)) {
    type = BreakdownType::Battery_Discharge, factor = 1.2f, repair_time = 120;
  } else if (IsState(Battery_State::Battery_State_Delay)) {
    type = BreakdownType::Battery_Delay, factor = 0.8f, repair_time = 60;
  } else {
    return false;
  }
  const int64_t normal =
      Board_Manager::Instance()->GetBatteryRepairReward(static_init_battery_ ? static_init_battery_->key_ : 0, factor);
  // Both offers are worked out here: a normal reward of 100 with an increase of 2 makes the video
  // offer 200.
  breakdown_->reward_normal_repair_gold_ = normal;
  breakdown_->reward_ad_repair_gold_ = normal * Common().ad_reward_increase_value_;
  breakdown_->breakdown_type_ = type;
  // Lets AutoRepair know there may be a popup to close if the time runs out first.
  breakdown_->opened_popup_ = true;
  if (Repairer* repairer = repairer_.Get()) {
    repairer->Repair_Time(repair_time);
    repairer->RepairFor(*this);
  }
  return true;
}

void Battery::OnClickRepairButton() {
  if (SetBreakDown())
    if (Repairer* repairer = repairer_.Get()) repairer->OpenRepairPopup(breakdown_.get());
}

void Battery::OnClickRepairTimeClearButton() {
  // The reward the running timed repair will pay: closing the offer leaves it as it was.
  const int64_t chosen = breakdown_ ? breakdown_->reward_repair_gold_ : 0;
  if (SetBreakDown()) {
    // SetBreakDown has reset the record, so the amount saved above is written back.
    breakdown_->reward_repair_gold_ = chosen;
    if (Repairer* repairer = repairer_.Get()) {
      repairer->SetRepairStart(nullptr);
      repairer->OpenRepairTimeClearPopup(breakdown_.get());
    }
  }
}

void Battery::OnStartRepair() {
  // Needs a breakdown, and a repair already running is not started again.
  if (!IsBreakdownState() || IsState(Battery_State::Battery_State_Repair)) return;
  // The timed repair takes over; a pending automatic one would otherwise end it early. The
  // breakdown bit and its penalties stay until ClearRepair.
  if (auto_repair_call_) CancelInvoke(auto_repair_call_);
  auto_repair_call_ = 0;
  auto_repair_at_ = -1;
  AddState(Battery_State::Battery_State_Repair);
}

void Battery::AutoRepair() {
  // The call has just fired, so its handle is dropped and not cancelled later.
  auto_repair_call_ = 0;
  auto_repair_at_ = -1;
  if (breakdown_->opened_popup_)
    if (Repairer* repairer = repairer_.Get()) repairer->CloseRepairPopup();
  breakdown_->ResetBreakdown();
  // OnCompleteRepair logs this type and ClearRepair undoes it, so it is set again after the reset.
  if (IsState(Battery_State::Battery_State_Heating))
    breakdown_->breakdown_type_ = BreakdownType::Battery_Heating;
  else if (IsState(Battery_State::Battery_State_Drop_capacity))
    breakdown_->breakdown_type_ = BreakdownType::Battery_Discharge;
  else if (IsState(Battery_State::Battery_State_Delay))
    breakdown_->breakdown_type_ = BreakdownType::Battery_Delay;
  OnCompleteRepair(false);
}

void Battery::OnCompleteRepair(bool /*auto_repair*/) {
  MainBoard* board = MainBoard::Current();
  // Read first, because ClearRepair resets the record at the end.
  const int64_t reward = breakdown_->reward_repair_gold_;
  engine::Log::Info(std::string("repair complete: ") + BreakdownTypeName(breakdown_->breakdown_type_) +
                    " of the battery, " + std::to_string(reward) + " gold");
  if (board) {
    // The sum stops at the limit of the type and does not wrap round.
    board->Current_Have_Gold(SaturatingAdd<int64_t>(board->Current_Have_Gold(), reward));
    if (reward > 0)
      if (auto* pool = Object_Manager::Existing())
        if (engine::GameObject* object = pool->Create(Phone_Object_Type::Object_MoveText))
          if (auto* text = object->GetComponent<MoveText>()) {
            object->SetParent(board->game_modules_.Get());
            // The text hangs under the board's modules, not under the battery, so the battery's
            // and the button's positions are added: (49, 56) and (100, -40) give (149, 16).
            engine::Vec3 at = gameObject().transform().localPosition;
            if (engine::Button* repair = repair_button_.Get()) at = at + repair->gameObject().transform().localPosition;
            object->transform().localPosition = at;
            object->transform().localScale = {1, 1};
            text->ActiveText(Nix::ConvertGold(reward), MoveTextDirection::Move_Text_Up, 0.5f, kYellow,
                             MoveTextEffectType::Coin);
          }
  }
  Game_Data& data = Data();
  ++data.active_repair_count_;
  AchievementsMgr::Instance()->IncAchievement(AchievementType::BreakDown, data.active_repair_count_);
  if (board) board->Current_Exp(board->Current_Exp() + Event_Manager::GetExpValue(Exp_type::Common_Repair, 1));
  ClearRepair();
}

void Battery::ClearRepair() {
  if (auto_repair_call_) CancelInvoke(auto_repair_call_);
  auto_repair_call_ = 0;
  auto_repair_at_ = -1;
  // Goes before the breakdown bit. UpdateState then briefly sees a plain breakdown, and removing
  // that bit below brings the healthy buttons back.
  SubState(Battery_State::Battery_State_Repair);
  CommonValue& common = Common();
  // Cleared for a reload with no record of its own, the breakdown is still
  // undone: its doubled cost or halved speed would otherwise outlast it.
  BreakdownType type = breakdown_ ? breakdown_->breakdown_type_ : BreakdownType::None_Type;
  if (type == BreakdownType::None_Type) type = CurrentBreakdownType();
  switch (type) {
    case BreakdownType::Battery_Delay:
      SubState(Battery_State::Battery_State_Delay);
      common.battery_failure_add_electirc_factor_ = 0;
      common.signal_cycle_time_ = 5;
      if (const MainBoard* board = MainBoard::Current())
        if (BoardImages* images = board->boardimages.Get()) images->SetColor(2, kWhite, 2);
      break;
    case BreakdownType::Battery_Discharge:
      SubState(Battery_State::Battery_State_Drop_capacity);
      common.battery_failure_max_decrease_percent_ = 0;
      if (engine::GameObject* rush = rush_object.Get()) rush->SetActive(false);
      break;
    case BreakdownType::Battery_Heating:
      SubState(Battery_State::Battery_State_Heating);
      common.Battery_Failure_Add_Signal_Cost_Percent(0);
      if (engine::UiImage* image = img_.Get()) {
        // Ends the fade to red that may still be running, so that it does not work against the
        // fade to white.
        engine::Tweens::Complete(&image->gameObject());
        engine::Tweens::Color(image, kWhite, 2.0);
      }
      if (!BatteryBoosterOn()) OnChangeCapacityColor(kWhite, 4.0f);
      break;
    default:
      break;
  }
  if (auto* events = Event_Manager::Existing()) events->UpdateAddErrorChance(type, false);
  if (breakdown_) breakdown_->ResetBreakdown();
  // Kept while another breakdown bit is still set.
  if (!IsBreakdownState()) breakdown_since_ = -1;
  // Redraws against the restored maximum: after a capacity drop, 750 of 750 becomes 750 of 1000
  // and the slider goes from 100 to 75.
  UpdateBatteryCapacity();
  if (engine::Button* repair = repair_button_.Get()) repair->gameObject().SetActive(false);
}

void Battery::OnChangeCapacityColor(engine::Color color, float duration) {
  engine::GameObject* panel = wave_panel_.Get();
  if (!panel) return;
  // The search can return the panel's own picture too; it is skipped and keeps its colour.
  for (auto* image : panel->GetComponentsInChildren<engine::UiImage>(true))
    if (&image->gameObject() != panel) engine::Tweens::Color(image, color, duration);
}
