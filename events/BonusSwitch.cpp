/*
 * Shows a bonus switch at a random free spot, blinks it for a limited time, and moves a combo step
 * up on a tap or down on a miss. Appear places it, FixedUpdate times it out, and OnClick or the
 * timeout sends the new step through ApplayBuff to Event_Manager and the HUD. step_ outlives each
 * showing, and RestoreCombo rebuilds it from saved data. Appear does nothing until Start has run.
 */
#include "events/BonusSwitch.h"

#include <algorithm>
#include <chrono>

#include "board/MainBoard.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Selectable.h"
#include "events/Event_Manager.h"
#include "flow/Singleton.h"
#include "services/SoundManager.h"
#include "services/Time_Manager.h"
#include "ui/DisabledFeedback.h"
#include "ui/UiHud.h"

void BonusSwitch::Start() {
  DisAppear();
  is_ready_ = true;
}

void BonusSwitch::Appear() {
  if (!is_ready_) return;
  gameObject().SetActive(true);
  UpdatePostion();
  appear_state_ = true;
  elapsed_ = 0;
  blink_ = 0;
  // Only the first image starts lit; FixedUpdate flips them all together, so the first alternates
  // with the rest.
  for (std::size_t i = 0; i < imgs_.size(); ++i)
    if (engine::GameObject* image = imgs_[i].Get()) image->SetActive(i == 0);
  ShowReach();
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
  const engine::Vec2 at = ClearOfControls(r, {x, y});
  // The point is in appear_rect's local space and goes in unconverted, so this object's parent
  // space has to match it.
  gameObject().transform().localPosition = {at.x, at.y, 0};
}

void BonusSwitch::CollectControlAreas(const engine::GameObject& object, const engine::Affine2D& to_area) {
  // Skips this object's whole subtree, or it would be an obstacle to itself.
  if (&object == &gameObject()) return;
  // A control's own touch areas: its graphic and its children's that take touches.
  auto take = [&](const engine::GameObject& part) {
    const auto* graphic = part.PeekComponent<engine::Graphic>();
    const auto* rect = part.PeekComponent<engine::RectTransform>();
    if (!graphic || !graphic->RaycastTarget() || !rect) return;
    const engine::Affine2D m = to_area * engine::SceneView::LocalToRoot(part);
    const engine::Rect local = rect->LocalRect();
    // Upright box around the mapped corners, since a control may be turned: a 10 by 10 square at
    // 45 degrees takes about 14.1 by 14.1.
    engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (engine::Vec2 corner : {engine::Vec2{local.x, local.y}, engine::Vec2{local.XMax(), local.y},
                                engine::Vec2{local.x, local.YMax()}, engine::Vec2{local.XMax(), local.YMax()}}) {
      const engine::Vec2 p = m.Apply(corner);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    control_areas_.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  };
  // DisabledFeedback marks what counts as a control. Active state isn't checked here.
  if (object.PeekComponent<DisabledFeedback>()) {
    take(object);
    for (const engine::GameObject* child : object.Children()) take(*child);
  }
  for (const engine::GameObject* child : object.Children()) CollectControlAreas(*child, to_area);
}

engine::Vec2 BonusSwitch::ClearOfControls(const engine::Rect& area, engine::Vec2 drawn) {
  // It never lies over the board's controls (a lit icon among them, or one
  // that lights while it shows), so that their taps stay theirs: the place
  // drawn, or the nearest one clear of them.
  const engine::RectTransform* own = gameObject().GetComponent<engine::RectTransform>();
  const engine::GameObject* area_object = appear_rect ? &appear_rect->gameObject() : nullptr;
  const engine::GameObject* board = area_object ? area_object->Parent() : nullptr;
  if (!own || !board) return drawn;
  control_areas_.clear();
  // Maps root space to the area's local space, where the candidate points are.
  CollectControlAreas(*board, engine::SceneView::LocalToRoot(*area_object).Inverse());
  const engine::Vec2 half = own->LocalRect().Size() * 0.5f;
  auto clear = [&](engine::Vec2 p) {
    const engine::Rect box{p.x - half.x, p.y - half.y, half.x * 2, half.y * 2};
    for (const engine::Rect& control : control_areas_)
      if (!box.Intersect(control).Empty()) return false;
    return true;
  };
  if (clear(drawn)) return drawn;
  engine::Vec2 best = drawn;
  float best_distance = -1;
  // Scans a grid inside the margins for the clear point nearest the drawn one. If none is clear,
  // best stays the drawn point, overlap included.
  for (float px = area.x + kEdgeMargin; px <= area.XMax() - kEdgeMargin; px += kPlaceStep)
    for (float py = area.y + kEdgeMargin; py <= area.YMax() - kEdgeMargin; py += kPlaceStep) {
      const float dx = px - drawn.x, dy = py - drawn.y, distance = dx * dx + dy * dy;
      // The cheap distance test comes first, so clear() runs only for points that would win.
      if ((best_distance < 0 || distance < best_distance) && clear({px, py})) best = {px, py}, best_distance = distance;
    }
  return best;
}

void BonusSwitch::FixedUpdate() {
  if (!appear_state_) return;
  ShowReach();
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
    // A miss at step 1 applies step 0; a miss at 0 makes no buff call.
    if (step_ < 0)
      step_ = 0;
    else
      ApplayBuff(step_, false);
    DisAppear();
    elapsed_ = 0;
  }
}

void BonusSwitch::ShowReach() {
  const bool reach = engine::CanvasGroup::AllowsInteraction(gameObject());
  // Called on every fixed step while shown, so graphics are retinted only when reach changes.
  if (reach == in_reach_) return;
  in_reach_ = reach;
  const engine::Color tint = reach ? engine::ColorBlock{}.normal : engine::ColorBlock{}.disabled;
  for (auto& look : imgs_)
    if (engine::GameObject* object = look.Get())
      for (engine::Graphic* graphic : object->GetComponentsInChildren<engine::Graphic>(true)) graphic->SetTint(tint);
}

void BonusSwitch::OnClick() {
  // DisAppear clears this flag, so one showing can't add two steps.
  if (!appear_state_) return;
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
  // Stops at 0: taking 5 from step 3 gives 0, and that is still applied.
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
  // A saved time ahead of the clock restores nothing, so the elapsed time below is never negative.
  if (then > now) return;
  const double e = std::chrono::duration<double>(now - then).count();
  const float period = Singleton<CommonValue>::Instance().bonus_switch_time_;
  // A zero period also returns here, before the division.
  if (e >= period * static_cast<float>(max_step_)) return;
  // Each whole period costs one step: with max_step_ at least 3, a combo of 3 saved 2.5 periods
  // ago gives k = 2 and restores step 1, while a combo of 2 leaves step_ alone.
  const auto k = static_cast<int32_t>(e / period);
  if (k < local.bonus_combo_) {
    step_ = local.bonus_combo_ - k;
    ApplayBuff(step_, true);
  }
}
