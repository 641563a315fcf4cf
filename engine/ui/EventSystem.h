#pragma once

#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class GameObject;
class Scene;

// Routes one pointer (the mouse, the driver's taps) and the keyboard focus to
// the UI. The pointer hits the topmost graphic that blocks touches — later
// canvases and later siblings are on top — and each event goes to the first
// object from there upwards with a handler for it. A release over the object
// that took the press is a click; moving further than the drag threshold
// while pressed starts a drag, which cancels the click unless the dragged
// object is the pressed one. The most recently made one is the current.
class EventSystem {
 public:
  explicit EventSystem(Scene& scene);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;
  static EventSystem* Current();

  Scene& GetScene() const { return *scene_; }
  // The topmost object under `screen` that blocks touches (before bubbling).
  GameObject* Raycast(Vec2 screen) const;

  void PointerDown(Vec2 screen);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen);
  // The pointer left the window: hovered objects get their exit.
  void PointerLeave();
  void Scroll(Vec2 screen, float steps);
  bool IsPressed() const { return pressed_; }
  Vec2 PointerPosition() const { return data_.position; }
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // Who took the last press and release: the graphic hit, the object whose
  // down handler ran, and the object that got the click (each may be empty).
  struct Outcome {
    Ref<GameObject> hit, down, click;
  };
  const Outcome& LastOutcome() const { return outcome_; }

  // Keyboard focus.
  GameObject* Selected() const { return selected_.Get(); }
  void SetSelected(GameObject* object);
  bool WantsTextInput() const;
  void TextInput(std::string_view utf8);
  void Backspace();
  void Submit();

 private:
  void UpdateHover(GameObject* hit);

  Scene* scene_;
  EventSystem* previous_ = nullptr;
  PointerEventData data_;
  bool pressed_ = false;
  bool eligibleForClick_ = false;
  Ref<GameObject> pressTarget_;
  Ref<GameObject> dragTarget_;
  std::vector<Ref<GameObject>> hovered_;
  Ref<GameObject> selected_;
  Outcome outcome_;
  float dragThreshold_ = 10;
};

}  // namespace engine
