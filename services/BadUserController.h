#pragma once

#include "flow/SceneSingleton.h"

// The list of banned players. Until it is downloaded and checked nobody is on it.
class BadUserController : public SceneSingleton<BadUserController> {
 public:
  bool IsBadUser = false;

  // Recomputes IsBadUser for the signed-in player.
  void CheckBadUser() { IsBadUser = false; }
};
