#pragma once

#include "engine/Component.h"

// The intro scene's own timing: once the game title has shown for
// kTitleSeconds, the story (or, on later starts, the game) follows.
class IntroSequence : public engine::Component {
 public:
  static constexpr double kTitleSeconds = 2.0;

 protected:
  void Update() override;

 private:
  double title_since_ = -1;
  bool done_ = false;
};
