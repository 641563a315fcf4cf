#pragma once

#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A handle of relative size Size (0..1) sliding along a track; Value (0..1)
// is where it sits. Used for scroll areas and for gauges shown by the size.
class Scrollbar : public Selectable, public BeginDragHandler, public DragHandler {
 public:
  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float Size() const { return size_; }
  void SetSize(float size);
  int NumberOfSteps() const { return steps_; }
  void SetNumberOfSteps(int steps);
  SliderDirection Direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  RectTransform* HandleRect() const { return handle_.Get(); }
  void SetHandleRect(RectTransform* rect);
  UiEvent<float>& OnValueChanged() { return onValueChanged_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void Set(float value, bool notify);
  void UpdateVisuals();

  float value_ = 0, size_ = 0.2f;
  int steps_ = 0;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> handle_;
  UiEvent<float> onValueChanged_;
  float dragStartValue_ = 0;
};

}  // namespace engine
