#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/LayoutController.h"

namespace engine {
class Text;
}

// Draws the image on its object (a plate behind a text) only while that text
// has something to say, so an empty box never shows.
class PlateForText : public engine::Component, public engine::LayoutController {
 public:
  engine::Ref<engine::Text> text_;

  void ApplyLayout() override;
};
