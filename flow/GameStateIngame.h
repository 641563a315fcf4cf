#pragma once

#include <map>
#include <string>

#include "engine/Handle.h"
#include "flow/GameState.h"
#include "platform/Messaging.h"

namespace engine {
class GameObject;
class UiImage;
}  // namespace engine
class MainBoard;

// The in-game screens: the epilogue after a reassemble, login, loading, the
// board-upgrade cartoon and play. Each state is entered by its Enable and
// left by its Disable operation; the object stays hidden until the intro
// hands over.
class GameStateIngame : public GameState {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> module_canvas_;
  engine::Ref<engine::GameObject> effect_canvas_;
  engine::Ref<engine::GameObject> main_cancas_;
  engine::Ref<engine::UiImage> fade_panel_;
  engine::Ref<engine::GameObject> upgrade_panel_;  // children "first" ("Tip" under it) and "second"

  int cartoon_bgm_ = -1;
  float time_check_ = 0;  // game time at which loading or the upgrade began
  bool joining_ = false;  // a sign-in is in flight
  Game_State old_gamestate_ = Game_State::State_None;
  engine::Ref<engine::GameObject> epilogue_obj_;
  engine::Ref<engine::GameObject> epilogue_upgrade_obj_;

  // Where the epilogue templates are registered.
  static constexpr const char* kEpilogueFolder = "Prefabs/Epilogue/";
  static constexpr double kLoadingSeconds = 5.0;
  static constexpr double kUpgradeFirstSeconds = 12.0;
  static constexpr double kUpgradeSecondSeconds = 8.0;
  static constexpr double kEpilogueUpgradeSeconds = 5.0;
  static constexpr double kFallbackSeconds = 1.0;
  static constexpr double kFadeSeconds = 5.0;
  static constexpr float kCartoonVolume = 0.2f;

  void ExecuteBeginState() override;
  void ChangeState(Game_State new_State) override;
  void ExecuteState() override;
  void ExecuteEndState() override;

  void ActiveLoginState();
  void ActiveEpilogueUpgrade();
  void RecvActiveLoading();
  void RequestLogin();
  void LoginCallBack(bool result);
  void RecvActiveInGame();
  void GuestLogin();

  using PushMessage = platform::PushMessage;
  // Messaging handlers; they only log.
  void OnTokenReceived(const std::string& sender, const std::string& token);
  void OnMessageReceived(const std::string& sender, const PushMessage& e);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void EnableEpilogue();
  void DisableEpilogue();
  void EnableEpilogueUpgrade();
  void DisableEpilogueUpgrade();
  void EnableLogin();
  void DisableLogin();
  void EnableLoading();
  void ExecuteStateLoading();
  void DisableLoading();
  void EnableUpgrade();
  void ExecuteStateUpgrade();
  void DisableUpgrade();
  void EnableGame();
  void DisableGame();

  // Signs in to the games service; the answer goes to LoginCallBack.
  void SignInGameService();
  // The epilogue template at path, placed last under this object; null when
  // it is missing.
  engine::GameObject* MakeEpilogue(const std::string& path);
  engine::GameObject* LoadingPanel() const;
  static MainBoard* Board();
  void LaterCall(void (GameStateIngame::*call)(), double seconds);
};
