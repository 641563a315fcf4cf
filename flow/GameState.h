#pragma once

#include "flow/Game_State.h"
#include "flow/SceneSingleton.h"

// Base of the two objects that carry the screen flow. Everything outside the
// flow reaches the running one through SceneSingleton<GameState> and moves it
// on with ChangeState.
class GameState : public SceneSingleton<GameState> {
 public:
  bool ActiveState() const { return current_active_state; }
  void ActiveState(bool active) { current_active_state = active; }
  Game_State CurrentState() const { return current_gamestate_; }

  virtual void ChangeState(Game_State /*new_State*/) {}
  virtual void ExecuteBeginState() {}
  virtual void ExecuteState() {}
  virtual void ExecuteEndState() {}

 protected:
  bool current_active_state = false;
  Game_State current_gamestate_ = Game_State::State_None;
};
