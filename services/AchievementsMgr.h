#pragma once

#include "flow/SceneSingleton.h"

// Achievements of the games service. Until the service is connected there is
// nothing to load.
class AchievementsMgr : public SceneSingleton<AchievementsMgr> {
 public:
  // After a sign-in at the login step.
  void LoadAchievements() {}
};
