#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

// Tints a control's graphic for its state.
struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the controls a player can touch. Not interactable (its own flag, or
// an enclosing canvas group's) means it ignores the pointer and shows the
// disabled tint; it still blocks touches. The tint is worked out again only
// when something it depends on may have changed, so idle controls cost a
// comparison a frame.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) {
    interactable_ = on;
    seen_ = 0;
  }
  bool IsInteractable() const;
  // The graphic that shows the state; the object's own graphic unless set.
  Graphic* TargetGraphic() const { return target_.Get(); }
  void SetTargetGraphic(Graphic* graphic) {
    target_ = graphic;
    seen_ = 0;
  }
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors) {
    colors_ = colors;
    seen_ = 0;
  }
  bool IsPressed() const { return pressed_; }
  bool IsHovered() const { return hovered_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

  // Some canvas group changed: every control looks at its tint again.
  static void GroupsChanged() { ++groupsVersion_; }

 protected:
  // Its steps only tint (an input field's blink its caret).
  Selectable() { SetVisualOnly(); }
  void Awake() override;
  void OnEnable() override { seen_ = 0; }
  void Update() override;
  void OnDisable() override;

 private:
  bool interactable_ = true;
  Ref<Graphic> target_;
  ColorBlock colors_;
  bool pressed_ = false;
  bool hovered_ = false;
  // The tint was set for these versions of the canvas groups and the tree
  // (0: look again).
  uint64_t seen_ = 0, seenTree_ = 0;
  static inline uint64_t groupsVersion_ = 1;
};

}  // namespace engine
