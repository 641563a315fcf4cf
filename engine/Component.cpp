/*
 * Forwards a component's requests to its scene and to the engine's routine scheduler, and keeps
 * OnEnable and OnDisable paired. SetEnabled stores the wish at once but delivers a hook only to an
 * awoken component on an active object, with enableCalled_ telling which hook went last. Apart
 * from the destructor, SetEnabled and IsActiveAndEnabled, the methods follow object_ unchecked, so
 * they need an attached component.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

// life_ is shared, so a holder can still see that the component is gone after its memory is freed.
Component::~Component() { life_->alive = false; }

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || !awoken_ || destroying_ || !object_->ActiveInHierarchy()) return;
  if (enabled && !enableCalled_)
    DeliverEnable();
  else if (!enabled && enableCalled_)
    DeliverDisable();
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroying_ && object_ && object_->ActiveInHierarchy();
}

// The flag is set before the hook runs, so an OnEnable that disables its own component gets the
// matching OnDisable at once.
void Component::DeliverEnable() {
  enableCalled_ = true;
  object_->scene().Enabled(this);
  OnEnable();
}

void Component::DeliverDisable() {
  enableCalled_ = false;
  object_->scene().Disabled(this);
  OnDisable();
}

void Component::FixedUpdate() {
  stepsFixed_ = false;
  object_->scene().FixedList(this).Remove(this, serial_);
}

void Component::Update() {
  stepsFrame_ = false;
  object_->scene().FrameList(this).Remove(this, serial_);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!object_->ActiveInHierarchy() || destroying_) {
    Log::Warning("routine not started: " + object_->Name() + " is inactive");
    return {};
  }
  return engine().Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) { engine().Routines().Stop(handle); }
void Component::StopAllCoroutines() { engine().Routines().StopAll(this); }

uint64_t Component::Invoke(std::function<void()> call, double seconds) {
  return engine().Routines().Delay(this, seconds, std::move(call));
}
void Component::CancelInvoke(uint64_t id) { engine().Routines().Cancel(id); }
void Component::CancelInvoke() { engine().Routines().CancelAll(this); }
bool Component::IsInvoking() const { return engine().Routines().AnyPending(this); }

}  // namespace engine
