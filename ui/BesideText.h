#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/LayoutController.h"

namespace engine {
class Text;
}

// A row's name beside its value, a text right-aligned at the row's right end:
// the value's box shrinks to its words (it stays right-aligned where it was)
// and the name, on this object, stretches across the row up to a gap short of
// them. A short value leaves the name the room it does not use, so names
// wrap only when they must. Measured again when the value or the scale it is
// drawn at changes.
class BesideText : public engine::Component, public engine::LayoutController {
 public:
  engine::Ref<engine::Text> text_;
  // The name's insets in the row; the right one is its largest.
  float left_ = 0, bottom_ = 0, top_ = 0, max_right_ = 0;
  float value_right_ = 0;  // the value's right end, in from the row's right edge
  float value_width_ = 0;  // the value's widest box
  float gap_ = 20;

  void ApplyLayout() override;
  // The name's right inset beside a value whose words are `width` wide.
  float RightInset(float width) const;

 private:
  std::string seen_;
  float seen_scale_ = -1;
};
