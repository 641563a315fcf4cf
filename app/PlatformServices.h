#pragma once

#include <cstdint>

namespace engine {
class Scene;
}

// Which desktop implementations of the platform's services a run gets.
struct PlatformChoice {
  uint64_t seed = 1;    // the run's seed: the house ads draw from their own generator seeded by it
  bool window = false;  // a player's window (user timers may be used) or a headless run
};

// The advertising service (house ads) and the local notifications, each on a
// scene object that installs it for the game's managers; configured from the
// settings. Also reports the house ad in the driver's state.
void AddPlatformServices(engine::Scene& scene, const PlatformChoice& choice);
