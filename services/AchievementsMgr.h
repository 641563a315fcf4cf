#pragma once

#include "flow/SceneSingleton.h"

// Achievements of the games service. Until the service is connected there is
// nothing to load.
class AchievementsMgr : public SceneSingleton<AchievementsMgr> {
 public:
  // After a sign-in at the login step.
  void LoadAchievements() { ++load_count_; }

  // How often LoadAchievements ran (the flow's tests read it).
  int load_count_ = 0;
};
