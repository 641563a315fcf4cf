#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Engine;
class GameObject;
class Graphic;
class Scrollbar;
class Slider;
class SpriteRenderer;

struct PathOptions {
  // Turn the object (about z) to face along the path.
  bool orientToPath = false;
  // How far ahead (fraction of the path) the facing looks.
  float lookAhead = 0.001f;
};

// Values changed over time, stepped once a frame after the routines. Every
// tween has a target object and dies with it; the ease is out-quad unless
// set. Start values are read when a tween starts (after its delay), so a
// value set right after making the tween is where it starts from. While the
// target is inactive a tween's time runs but it sets nothing before its end.
class Tweens {
 public:
  // Any float, read and written through the two functions.
  static Tween Float(GameObject* target, std::function<float()> get, std::function<void(float)> set, float to,
                     double duration);
  static Tween Color(Graphic* graphic, engine::Color to, double duration);
  static Tween Color(SpriteRenderer* sprite, engine::Color to, double duration);
  static Tween Alpha(Graphic* graphic, float to, double duration);
  static Tween Alpha(SpriteRenderer* sprite, float to, double duration);
  static Tween Alpha(CanvasGroup* group, float to, double duration);
  // Local position (for UI objects: the anchored position).
  static Tween LocalMove(GameObject* object, Vec3 to, double duration);
  static Tween Move(GameObject* object, Vec3 worldTo, double duration);
  static Tween Scale(GameObject* object, Vec3 to, double duration);
  static Tween Rotate(GameObject* object, float degreesTo, double duration);
  static Tween Value(Slider* slider, float to, double duration);
  static Tween Size(Scrollbar* bar, float to, double duration);
  // Through the points (local positions) from where the object is, in
  // straight segments at one speed, in `duration` seconds.
  static Tween LocalPath(GameObject* object, std::vector<Vec3> points, double duration, PathOptions options = {});

  // Operations on all tweens of a target; each answers how many it touched.
  static int Kill(GameObject* target, bool complete = false);
  static int Complete(GameObject* target);
  static int Pause(GameObject* target);
  static int Play(GameObject* target);
  static int Count(GameObject* target);
  // All tweens of an engine.
  static int KillAll(Engine& engine);
  static int ActiveCount(Engine& engine);

  // Hands out the handle of a new tween (for the makers).
  static Tween Handle(std::shared_ptr<TweenState> state) { return Tween(std::move(state)); }
};

}  // namespace engine
