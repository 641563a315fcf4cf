/*
 * Ends a pooled object's use, by request or when its life runs out, through the manager's
 * DeleteObject.
 */
#include "board/Phone_Object.h"

#include "board/Object_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

void Phone_Object::Delete() {
  StopCoroutine(life_routine_);
  life_routine_ = {};
  if (auto* manager = Object_Manager::Existing()) manager->DeleteObject(key_, force_destory_);
}

void Phone_Object::ActiveObject() {
  if (life_time_ <= 0) return;
  StopCoroutine(life_routine_);
  life_routine_ = StartCoroutine(LifeRoutine());
}

void Phone_Object::Destory_Phone_Object() { scene().Destroy(&gameObject(), 3.0); }

engine::Routine Phone_Object::LifeRoutine() {
  co_await engine::WaitSeconds{life_time_};
  // Cleared first so that Delete doesn't try to stop the routine it is running in.
  life_routine_ = {};
  Delete();
}
