#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

// The client of the makers' gem server. Not connected yet: the board calls
// it when one is set in the scene, and none is.
class InAppPurchaser : public engine::Component {
 public:
  void CheckRewardGem() {}
  void CheckEventRewardGem() {}
  void UpdateChangeGem(int64_t /*current_gem_count*/, const std::string& /*receipt*/) {}
};
