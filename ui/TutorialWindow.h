#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// The tutorial pages shown when the first game starts.
// So far it only shows and hides.
class TutorialWindow : public engine::Component {
 public:
  bool opened_ = false;

  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  void OpenTutorial() {
    gameObject().SetActive(true);
    opened_ = true;
  }
  void HideTutorial() { gameObject().SetActive(false); }
};
