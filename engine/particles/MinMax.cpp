/*
 * Turns particle settings into numbers and colours when a particle is born. The mode picks which
 * fields count, and only the two-value modes draw from the caller's Random, so changing a mode
 * also shifts the draws that follow.
 */
#include "engine/particles/MinMax.h"

#include <algorithm>

#include "engine/Random.h"

namespace engine {

MinMaxCurve MinMaxCurve::Between(float lo, float hi) {
  MinMaxCurve c;
  c.mode = Mode::TwoConstants;
  c.min = lo, c.max = hi;
  return c;
}

float MinMaxCurve::Evaluate(Random& random, float t) const {
  switch (mode) {
    case Mode::Constant:
      return constant;
    case Mode::TwoConstants:
      return min + (max - min) * static_cast<float>(random.Value());
    // Straight lines between keys, which must be in ascending time; before the first and after the
    // last key the value is held. With keys (0, 0) and (0.5, 2) and multiplier 3, t = 0.25 gives f
    // = 0.5, so 1 * 3 = 3.
    case Mode::Curve: {
      if (curve.empty()) return 0;
      t = Clamp01(t);
      if (t <= curve.front().x) return curve.front().y * multiplier;
      for (std::size_t i = 1; i < curve.size(); ++i)
        if (t <= curve[i].x) {
          float span = curve[i].x - curve[i - 1].x;
          float f = span > 0 ? (t - curve[i - 1].x) / span : 1;
          return Lerp(curve[i - 1].y, curve[i].y, f) * multiplier;
        }
      return curve.back().y * multiplier;
    }
  }
  return constant;
}

float MinMaxCurve::MaxValue() const {
  switch (mode) {
    case Mode::Constant:
      return constant;
    case Mode::TwoConstants:
      // Between() does not sort its arguments, so either end may be the larger.
      return std::max(min, max);
    case Mode::Curve: {
      if (curve.empty()) return 0;
      float most = curve.front().y * multiplier;
      // Keys are multiplied before they are compared, since a negative multiplier turns the lowest
      // key into the largest value.
      for (const Vec2& key : curve) most = std::max(most, key.y * multiplier);
      return most;
    }
  }
  return constant;
}

MinMaxCurve MinMaxCurve::Scaled(float factor) const {
  MinMaxCurve c = *this;
  c.constant *= factor;
  c.min *= factor;
  c.max *= factor;
  c.multiplier *= factor;
  return c;
}

MinMaxGradient MinMaxGradient::Between(Color lo, Color hi) {
  MinMaxGradient g;
  g.mode = Mode::TwoColors;
  g.min = lo, g.max = hi;
  return g;
}

Color MinMaxGradient::Evaluate(Random& random) const {
  if (mode == Mode::Color) return color;
  // One draw serves all four channels, so the result lies on the line between the two colours.
  float t = static_cast<float>(random.Value());
  return {Lerp(min.r, max.r, t), Lerp(min.g, max.g, t), Lerp(min.b, max.b, t), Lerp(min.a, max.a, t)};
}

}  // namespace engine
