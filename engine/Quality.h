#pragma once

#include <string>
#include <vector>

namespace engine {

// The engine's graphics quality levels, "Low" and "High", and what each
// changes in what is drawn. High is the level until the game picks one.
class Quality {
 public:
  struct Level {
    std::string name;
    // Share of the particles a particle system emits (1: every one).
    float particleShare = 1;
    // Pictures drawn at a size that has no kept copy (a scale animation, a
    // turned picture) are sampled bilinearly; otherwise the nearest texel.
    bool smoothSampling = true;
  };

  static const std::vector<Level>& Levels();
  static int Current();
  static const Level& CurrentLevel();
  // Out-of-range indices are ignored. Every change applies at once (the
  // engine has nothing it would have to rebuild later). The level is the
  // running engine's; without one, High.
  static void SetLevel(int index, bool applyExpensiveChanges = true);
};

}  // namespace engine
