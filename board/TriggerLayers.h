#pragma once

#include "engine/physics/Collider2D.h"

// The board's trigger layers. A signal only ever needs the modules it runs
// through; signals never touch each other, however many a delayed module
// holds in one place, and modules never touch each other.
namespace TriggerLayers {

inline constexpr int kSignal = 1;
inline constexpr int kModule = 2;

inline void SetSignal(engine::Collider2D& collider) {
  collider.SetLayer(kSignal);
  collider.SetTouchMask(engine::Collider2D::LayerBit(kModule));
}

inline void SetModule(engine::Collider2D& collider) {
  collider.SetLayer(kModule);
  collider.SetTouchMask(engine::Collider2D::LayerBit(kSignal));
}

}  // namespace TriggerLayers
