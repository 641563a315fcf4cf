#pragma once

#include "engine/Component.h"

namespace engine {

// Clips the drawing and the touches of its object's children to its rectangle
// (on screen, axis-aligned). The viewport of a scroll area carries one.
class RectMask : public Component {};

}  // namespace engine
