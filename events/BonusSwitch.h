#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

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
  bool appear_state_ = false;
};
