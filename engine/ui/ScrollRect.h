#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Scrollbar;

// A scroll area: the content (a child of the viewport) is dragged or wheeled
// inside the viewport, which clips it, and is kept from leaving it: a content
// taller than the viewport stays over it, a shorter one stays at its top.
// After a drag the content glides on and slows down.
class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler,
                   public LayoutController {
 public:
  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  // The clipping area; the scroll area's own rectangle unless set.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Fraction of the speed kept after one second.
  void SetDecelerationRate(float rate) { deceleration_ = rate; }
  // Canvas units per wheel step.
  void SetScrollSensitivity(float units) { sensitivity_ = units; }
  Scrollbar* VerticalScrollbar() const { return scrollbar_.Get(); }
  void SetVerticalScrollbar(Scrollbar* bar);

  // 1 with the content's top at the viewport's top, 0 at the bottom.
  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  UiEvent<Vec2>& OnValueChanged() { return onValueChanged_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;
  void ApplyLayout() override;

 protected:
  void Update() override;

 private:
  // How far the content must move to be back in bounds (viewport units).
  Vec2 Overshoot() const;
  void MoveContent(Vec2 delta);
  void Clamp();
  void SyncScrollbar();
  float ScrollRange() const;
  float ContentTopOffset() const;

  Ref<RectTransform> content_, viewport_;
  Ref<Scrollbar> scrollbar_;
  bool vertical_ = true, horizontal_ = false, inertia_ = true, dragging_ = false;
  float deceleration_ = 0.135f, sensitivity_ = 40;
  Vec2 velocity_{};
  Vec2 dragStep_{};
  UiEvent<Vec2> onValueChanged_;
  uint64_t scrollbarListener_ = 0;
};

}  // namespace engine
