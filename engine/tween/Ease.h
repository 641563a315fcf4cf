#pragma once

namespace engine {

// How a tween's progress (0..1 of its time) turns into progress of its value.
enum class Ease {
  Linear,
  OutQuad,    // fast start, gentle stop; the default
  InElastic,  // winds up with growing wobbles, then snaps to the end
  InOutBack,  // backs off a little at both ends
};

// Eased progress for t in 0..1 (t outside is clamped); 0 → 0 and 1 → 1 for every ease.
float EaseValue(Ease ease, float t);

}  // namespace engine
