#pragma once

#include "engine/Component.h"
#include "engine/ui/LayoutController.h"

namespace engine {

// Stacks the active children top to bottom with spacing and padding, each at
// its own height; children fill the width unless told otherwise. Optionally
// the object's height follows its content (the content of a scroll list).
class VerticalLayoutGroup : public Component, public LayoutController {
 public:
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing) { spacing_ = spacing; }
  const Padding& GetPadding() const { return padding_; }
  void SetPadding(Padding padding) { padding_ = padding; }
  bool ControlChildWidth() const { return controlWidth_; }
  void SetControlChildWidth(bool on) { controlWidth_ = on; }
  bool FitHeight() const { return fitHeight_; }
  void SetFitHeight(bool on) { fitHeight_ = on; }
  // Height of the stacked content, padding included, after the last layout.
  float ContentHeight() const { return contentHeight_; }

  void ApplyLayout() override;

 private:
  float spacing_ = 0;
  Padding padding_;
  bool controlWidth_ = true;
  bool fitHeight_ = false;
  float contentHeight_ = 0;
};

}  // namespace engine
