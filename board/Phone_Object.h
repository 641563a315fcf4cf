#pragma once

#include <cstdint>

#include "board/Phone_Object_Type.h"
#include "engine/Component.h"
#include "engine/Routine.h"

// Base of every pooled object: its pool key and kind, and an optional life
// after which it returns itself to the pool.
class Phone_Object : public engine::Component {
 public:
  int32_t key_ = 0;
  Phone_Object_Type type_ = Phone_Object_Type::Object_MoveText;
  float life_time_ = -1;  // seconds after ActiveObject; -1: unlimited
  bool force_destory_ = false;

  // Called when the instance is parked.
  virtual void DisablePhoneObject() {}

  // Stops the life countdown and hands the instance back to the pool.
  void Delete();
  // Starts the life countdown when a life is set.
  void ActiveObject();
  // Destroys the instance's object 3 s from now.
  void Destory_Phone_Object();

 private:
  engine::Routine LifeRoutine();
  engine::RoutineHandle life_routine_;
};
