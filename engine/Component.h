#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Scene;
class Collider2D;

// Base of every behaviour attached to a scene object. The engine calls the
// virtual hooks in this order: Awake (when the object is first active), OnEnable,
// Start (before the first step), FixedUpdate / Update, OnDisable, OnDestroy.
// Only components that override FixedUpdate or Update are stepped: the base
// versions take the component off the step lists the first time they run, so
// an override must not call Component::FixedUpdate() or Component::Update().
class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not yet destroyed.
  bool IsActiveAndEnabled() const;

  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Calls `call` after `seconds` of game time, even while the object is inactive.
  uint64_t Invoke(std::function<void()> call, double seconds);
  void CancelInvoke(uint64_t id);
  void CancelInvoke();
  bool IsInvoking() const;

  const std::shared_ptr<Liveness>& Life() const { return life_; }

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Marks a component whose steps only change what is drawn (nothing the
  // game reads or keeps): while nobody looks at the scene the loop skips its
  // steps. Call it in the constructor.
  void SetVisualOnly() { visualOnly_ = true; }
  bool VisualOnly() const { return visualOnly_; }
  // A visual-only component missed `skipped` seconds of steps while nobody
  // looked; it may catch up here before it is stepped again.
  virtual void OnVisualsResumed(double /*skipped*/) {}

 public:
  // Called by the 2D trigger system; public so that colliders can dispatch.
  // The base version tells the trigger system that this component does not
  // listen, so it is not asked again (an override must not call it).
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) { hearsTriggers_ = false; }
  bool HearsTriggers() const { return hearsTriggers_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;

  // OnEnable and OnDisable with the bookkeeping that goes with them.
  void DeliverEnable();
  void DeliverDisable();

  GameObject* object_ = nullptr;
  uint64_t serial_ = 0;  // creation order in the scene
  std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroying_ = false;
  bool stepsFixed_ = true;     // until the base FixedUpdate runs
  bool stepsFrame_ = true;     // until the base Update runs
  bool hearsTriggers_ = true;  // until the base OnTriggerEnter2D runs
  bool visualOnly_ = false;
};

}  // namespace engine
