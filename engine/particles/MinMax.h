#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

class Random;

// A particle setting that is one value, a random pick between two, or a
// curve over the system's duration (keys of time 0..1 and value, times a
// multiplier).
struct MinMaxCurve {
  enum class Mode { Constant, TwoConstants, Curve };
  Mode mode = Mode::Constant;
  float constant = 1;
  float min = 0, max = 1;
  std::vector<Vec2> curve;
  float multiplier = 1;

  MinMaxCurve() = default;
  MinMaxCurve(float value) : constant(value) {}
  static MinMaxCurve Between(float lo, float hi);
  // `t` is the position in the system's cycle (0..1).
  float Evaluate(Random& random, float t) const;
  // The largest value Evaluate can give.
  float MaxValue() const;
  // The same setting scaled (a halved start size).
  MinMaxCurve Scaled(float factor) const;
};

// A particle colour that is one colour or a random blend of two.
struct MinMaxGradient {
  enum class Mode { Color, TwoColors };
  Mode mode = Mode::Color;
  Color color{};
  Color min{}, max{};

  MinMaxGradient() = default;
  MinMaxGradient(Color c) : color(c) {}
  static MinMaxGradient Between(Color lo, Color hi);
  Color Evaluate(Random& random) const;
};

}  // namespace engine
