#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Math.h"
#include "flow/SceneSingleton.h"

// The route every signal of a board generation travels, in board-local
// coordinates (the space of the slot positions). Built into the game.
class Path_Manager : public SceneSingleton<Path_Manager> {
 public:
  // Generation (1 to 5) → points in travel order, z always 0.
  std::map<int32_t, std::vector<engine::Vec3>> waypoints_;

  void ReadPath();

 protected:
  void Start() override { ReadPath(); }
};
