#pragma once

#include <cstdint>

namespace engine {

// One generator for everything, so a seed replays a run exactly. The
// algorithm (xoshiro256**) is fixed here rather than borrowed from the
// standard library, whose distributions differ between implementations.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }

  void Seed(uint64_t seed);
  uint64_t NextU64();
  // Integer in [min, max); min when max <= min.
  int Range(int min, int max);
  // Float in [min, max].
  float Range(float min, float max);
  // Float in [0, 1].
  float Value();

 private:
  uint64_t s_[4]{};
};

}  // namespace engine
