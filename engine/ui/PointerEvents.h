#pragma once

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class GameObject;

// What a pointer handler is told. Positions are screen pixels, y down.
struct PointerEventData {
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;             // since the previous pointer event
  float scrollDelta = 0;  // wheel steps, positive away from the player
  Ref<GameObject> hit;    // topmost object under the pointer that blocks touches
  Ref<GameObject> pressed;
  bool dragging = false;
};

// Components implement the handlers they care about; an event goes to the
// first object from the hit upwards that has a handler for it.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};
// Keyboard focus (input fields).
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};
// Text typed while the object holds the focus.
class TextInputHandler {
 public:
  virtual ~TextInputHandler() = default;
  virtual void OnTextInput(const char* utf8) = 0;
  virtual void OnBackspace() = 0;
  virtual void OnSubmit() = 0;
};

}  // namespace engine
