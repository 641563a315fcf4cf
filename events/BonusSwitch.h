#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/render/Rect.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// The bonus switch: shown at a random place on the board every 30 s of play
// (the event manager's countdown) for 10 s. Caught, the combo step rises by
// one (up to 20); missed, it falls by one. Each step grants the buffs the
// event table lists for it. The step lives only here; the local settings
// keep the last one applied and its time, from which RestoreCombo rebuilds it.
class BonusSwitch : public engine::Component {
 public:
  int32_t step_ = 0;
  float elapsed_ = 0;  // seconds since shown
  float blink_ = 0;    // seconds since the last blink
  int32_t max_step_ = 20;
  std::vector<engine::Ref<engine::GameObject>> imgs_;  // the two images shown in turn
  // The area it shows in; the switch is a child of it, placed from its centre.
  engine::Ref<engine::RectTransform> appear_rect;
  bool is_ready_ = false;

  static constexpr float kShowSeconds = 10;
  static constexpr float kBlinkSeconds = 0.5f;
  static constexpr float kEdgeMargin = 200;
  static constexpr float kPlaceStep = 40;  // the spacing of the places tried when the drawn one covers a control

  bool Appear_State() const { return appear_state_; }
  void Appear();
  void DisAppear();
  void UpdatePostion();
  void OnClick();
  void ApplayBuff(int32_t step, bool view_popup);
  void MinusStep(int32_t minus);
  void RestoreCombo();

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  // Out of reach (a cracked screen), its looks take the disabled tint as the board's other controls do.
  void ShowReach();
  engine::Vec2 ClearOfControls(const engine::Rect& area, engine::Vec2 drawn);
  void CollectControlAreas(const engine::GameObject& object, const engine::Affine2D& to_area);

  bool appear_state_ = false;
  bool in_reach_ = true;
  std::vector<engine::Rect> control_areas_;  // in the appear area's space; kept for the next showing
};
