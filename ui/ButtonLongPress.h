#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

// A press-and-hold button. It reports the press (OnDown) and the release
// (OnUp) a frame after they happen, a click at once, a long press after
// holdTime seconds held, and "pressed" at once on the press and then about
// every 0.01 s (checked once a frame) while held. Moving off it ends the hold.
class ButtonLongPress : public engine::Component,
                        public engine::PointerDownHandler,
                        public engine::PointerUpHandler,
                        public engine::PointerExitHandler,
                        public engine::PointerClickHandler {
 public:
  float holdTime = 1;
  engine::UiEvent<> onLongPress;
  engine::UiEvent<> onPressed;
  engine::UiEvent<> OnDown;
  engine::UiEvent<> OnUp;
  engine::UiEvent<> OnClick;
  bool hold_ = false;
  engine::Vec2 last_position_{};  // screen pixels

  static constexpr double kPressedSeconds = 0.01;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;

  void OnLongPress();
  void OnMouseDown();
  void OnMouseUp();

 private:
  engine::Routine OnMousePressed();
  void Release();

  uint64_t long_press_call_ = 0;
  engine::RoutineHandle pressed_routine_;
};
