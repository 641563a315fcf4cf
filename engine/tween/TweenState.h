#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

// One running tween, owned by its engine's tween list. `begin` reads the
// start value when the tween starts; `apply` sets the value for an eased
// progress. Tweens with a target stop, silently, once it is destroyed, and
// so do those whose component (an image, a slider) is. While its target is
// inactive (a hidden spinner's endless turn) its time runs and nothing is set
// until it is shown again or ends.
struct TweenState {
  Ref<GameObject> target;
  bool hasTarget = false;
  std::shared_ptr<const Liveness> component;
  std::function<void()> begin;
  std::function<void(float)> apply;
  std::vector<std::function<void()>> onComplete;
  double duration = 0, delay = 0, elapsed = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool started = false, paused = false, done = false;
  // Only what is drawn changes (a colour, a gauge): while nobody looks its
  // time runs and its callbacks come on time, but nothing is set before the end.
  bool visual = false;

  bool TargetGone() const { return (hasTarget && !target) || (component && !component->alive); }
  // Moves on by dt seconds of frame time.
  void Advance(double dt, bool observed = true);
  // Jumps to the end and runs the callbacks, once.
  void Finish();
  void Start();
};

}  // namespace engine
