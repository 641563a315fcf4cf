#pragma once

#include "engine/Handle.h"
#include "flow/GameState.h"

namespace engine {
class GameObject;
}
class GameStateIngame;
class Prolog;

// The intro: the game title while the settings and tables load, on the very
// first start the story pages, then the hand-over to the in-game object.
class GameStateIntro : public GameState {
 public:
  engine::Ref<Prolog> prolog_;  // the story viewer
  engine::Ref<engine::GameObject> company_img_;
  engine::Ref<engine::GameObject> game_img_;
  engine::Ref<engine::GameObject> loding_effect_;
  engine::Ref<GameStateIngame> ingame_;
  int cartoon_bgm_ = -1;

  // Seconds between the end of the intro and its object going.
  static constexpr double kDestroyDelaySeconds = 1.0;
  static constexpr float kCartoonVolume = 0.2f;

  void ExecuteBeginState() override;
  void ChangeState(Game_State new_State) override;
  void ExecuteEndState() override;

  // Called by the intro scene.
  void ActiveIntroGame();
  void ActiveProlog();
  // The story viewer's end callback.
  void PrologEndCallback();

 protected:
  void Start() override;
};
