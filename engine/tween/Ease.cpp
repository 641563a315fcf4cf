/*
 * Maps a fraction of time to a fraction of the value by closed formulas. The clamps come first and
 * make both ends exact, which the elastic formula alone would miss slightly at zero.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f * 1.525f;  // overshoot of the back curve
constexpr float kPeriod = 0.3f;             // of the elastic wobble
}  // namespace

float EaseValue(Ease ease, float t) {
  // The negated test also catches NaN and gives 0 for it.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InElastic: {
      float s = kPeriod / 4;
      float u = t - 1;
      return -std::pow(2.f, 10 * u) * std::sin((u - s) * 2 * kPi / kPeriod);
    }
    case Ease::InOutBack: {
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((kBack + 1) * u - kBack));
      u -= 2;
      return 0.5f * (u * u * ((kBack + 1) * u + kBack) + 2);
    }
  }
  return t;
}

}  // namespace engine
