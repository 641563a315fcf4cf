#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class GameObject;
struct TweenState;

enum class LoopType {
  Restart,  // each loop runs from the start value again
  Yoyo,     // every other loop runs backwards
};

// Handle to a running tween (see Tweens). Copies refer to the same tween; a
// handle of a tween that completed, was killed or lost its target is inactive
// and every call on it does nothing.
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  bool IsPlaying() const;
  GameObject* Target() const;
  double Duration() const;
  double Elapsed() const;

  Tween& SetEase(Ease ease);
  // Seconds before it starts; the start value is read when it starts.
  Tween& SetDelay(double seconds);
  // Number of runs; -1 runs forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Called once when the tween completes (on its own or by Complete), in the
  // order added; never when it is killed.
  Tween& OnComplete(std::function<void()> callback);

  void Pause();
  void Play();
  // Stops it where it is; with complete, jumps to the end first (callbacks run).
  void Kill(bool complete = false);
  // Jumps to the end value at once and completes.
  void Complete();

 private:
  friend class Tweens;
  explicit Tween(std::shared_ptr<TweenState> state) : state_(state) {}
  std::weak_ptr<TweenState> state_;
};

}  // namespace engine
