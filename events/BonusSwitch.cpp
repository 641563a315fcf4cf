/*
 * Runs the bonus switch's appearance, blinking and time-out, and turns catches and misses into
 * combo steps. Appear starts a showing; OnClick or the time-out in FixedUpdate ends it through
 * DisAppear. Step changes go through ApplayBuff, which has the event manager apply the buffs and
 * then refreshes the HUD.
 */
#include "events/BonusSwitch.h"

#include <algorithm>
#include <chrono>

#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "events/Event_Manager.h"
#include "flow/Singleton.h"
#include "services/SoundManager.h"
#include "services/Time_Manager.h"
#include "ui/UiHud.h"

void BonusSwitch::Start() {
  DisAppear();
  is_ready_ = true;
}

void BonusSwitch::Appear() {
  // Start hides the object, so a showing begun before it would be cut short.
  if (!is_ready_) return;
  gameObject().SetActive(true);
  UpdatePostion();
  appear_state_ = true;
  elapsed_ = 0;
  blink_ = 0;
  // Just the first image starts lit; flipping them together then shows them in turn.
  for (std::size_t i = 0; i < imgs_.size(); ++i)
    if (engine::GameObject* image = imgs_[i].Get()) image->SetActive(i == 0);
  if (auto* sound = SoundManager::Existing()) sound->PlaySound(AudioType::bonus_switch_appear, false, 0.2f);
}

void BonusSwitch::DisAppear() {
  appear_state_ = false;
  gameObject().SetActive(false);
}

void BonusSwitch::UpdatePostion() {
  const engine::RectTransform* area = appear_rect.Get();
  if (!area) return;
  const engine::Rect r = area->LocalRect();
  auto& random = engine().GetRandom();
  const float x = random.Range(r.x + kEdgeMargin, r.XMax() - kEdgeMargin);
  const float y = random.Range(r.y + kEdgeMargin, r.YMax() - kEdgeMargin);
  gameObject().transform().localPosition = {x, y, 0};
}

void BonusSwitch::FixedUpdate() {
  if (!appear_state_) return;
  const float dt = static_cast<float>(engine().DeltaTime());
  elapsed_ += dt;
  blink_ += dt;
  if (blink_ > kBlinkSeconds) {
    for (auto& image : imgs_)
      if (engine::GameObject* object = image.Get()) object->SetActive(!object->ActiveSelf());
    blink_ = 0;
  }
  if (elapsed_ > kShowSeconds) {
    // Missed.
    step_ -= 1;
    // A miss at step 3 applies step 2 and one at step 1 applies 0, which clears the buffs. At step
    // 0 there is nothing to lower.
    if (step_ < 0)
      step_ = 0;
    else
      ApplayBuff(step_, false);
    DisAppear();
    elapsed_ = 0;
  }
}

void BonusSwitch::OnClick() {
  if (!appear_state_) return;
  // At the top step a catch leaves the step alone but applies it again, which renews the saved
  // time.
  step_ = std::min(step_ + 1, max_step_);
  if (auto* sound = SoundManager::Existing()) sound->PlaySound(AudioType::bonus_switch, false, 0.2f);
  ApplayBuff(step_, true);
  DisAppear();
}

void BonusSwitch::ApplayBuff(int32_t step, bool view_popup) {
  Event_Manager::Instance()->ApplayBonusSwitchBuff(step, view_popup);
  if (MainBoard* board = MainBoard::Current())
    if (UiHud* hud = board->ui_hud_.Get()) hud->UpdateBonusSwitch();
}

void BonusSwitch::MinusStep(int32_t minus) {
  step_ = minus < step_ ? step_ - minus : 0;
  ApplayBuff(step_, false);
}

void BonusSwitch::RestoreCombo() {
  auto* data = Game_Data_Manager::Existing();
  if (!Time_Manager::IsReady() || !data) return;
  const Game_Local_Save_Data& local = data->local_save_data_;
  if (local.bonus_combo_ <= 0) return;
  const auto now = Game_Local_Save_Data::RealTime();
  const auto then = local.bonus_combo_time_;
  if (then > now) return;
  const double e = std::chrono::duration<double>(now - then).count();
  const float period = Singleton<CommonValue>::Instance().bonus_switch_time_;
  if (e >= period * static_cast<float>(max_step_)) return;
  // The combo loses one step per full period away: with a period of 30, 95 seconds give 3, so a
  // saved 5 comes back as 2.
  const auto k = static_cast<int32_t>(e / period);
  if (k < local.bonus_combo_) {
    step_ = local.bonus_combo_ - k;
    ApplayBuff(step_, true);
  }
}
