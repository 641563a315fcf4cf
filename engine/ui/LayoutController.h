#pragma once

namespace engine {

// A component that arranges rectangles (a vertical list, a scroll area's
// bounds). The scene view runs every active one, children before parents,
// before a frame is drawn and before touches are tested.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void ApplyLayout() = 0;
};

}  // namespace engine
