#pragma once

#include <cstdint>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "flow/Game_State.h"
#include "flow/SceneSingleton.h"

namespace engine {
class GameObject;
}

// The application object: starts the intro a second after the game starts,
// counts play time, keeps the last-seen time and the screen awake, handles
// the back key with its exit question, pause and resume, saves when the
// application quits, carries out reset, reload and reassemble, and pays the
// offline earnings (flow/OfflineEarnings.cpp).
class Game_Manager : public SceneSingleton<Game_Manager> {
 public:
  // Pending offline earnings.
  int64_t rest_reward_gold_ = 0;
  int64_t level_reward_gold_ = 0;
  int64_t booster_reward_gold_ = 0;

  engine::Ref<engine::GameObject> intro_stage_;  // carries the GameStateIntro
  engine::Ref<engine::GameObject> ingame_stage_;

  bool game_paused_ = false;
  double paused_start_time_ = 0;
  double paused_boot_time_ = 0;  // the boot clock at the pause
  int max_check_minute_ = 2880;
  bool active_play_game_ = false;  // the game state is entered

  static constexpr double check_time_value_ = 60.0;
  static constexpr int min_check_second_ = 300;
  // Play seconds between two local saves.
  static constexpr int kSaveEverySeconds = 61;
  static constexpr double kIntroDelaySeconds = 1.0;

  bool NeedSaveLastConnectTime() const { return need_save_last_connect_time_; }
  void NeedSaveLastConnectTime(bool value) { need_save_last_connect_time_ = value; }

  engine::Routine PlayIntro();
  engine::Routine CheckPlayTime();
  void UpdatePlayTime();
  void OnExitGame();
  void OnClickExitGame(bool ok);
  void UpdateGameQulity();

  // A new game / the saved progress again / back to the first generation with a bonus.
  void OnReset();
  void OnReload();
  void OnReassemble();
  // The reassemble with a given draw r (0 to 9,999) of the random number.
  void Reassemble(int32_t r);
  // Runs count breakdown checks at once; for development, nothing in the
  // game calls it.
  void AppleyBreakDown(int32_t count);

  // Offline earnings for an absence of elapse_second.
  void DormantCheck(double elapse_second);
  void DormantGoldCalculate(int32_t signal_cycle_count);
  void OnClickRewardPopup(bool ad_ok);

  // Seconds on the time source's clock as pause and resume measure them.
  static double SpanSeconds();

  // Seconds since 1970 on the game's real-time clock (the server's once it is
  // known, never ahead of its answer plus the time really passed since).
  static double ServerTimeSeconds();
  // The engine's boot clock: time really passed, suspends included.
  static double BootSeconds();

 protected:
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  // The running boosters' flags belong to the board being cleared; play on
  // the next board picks them up again from the stored times.
  static void ForgetBoosterFlags();
  void ChangeInGameState(Game_State state);

  bool need_save_last_connect_time_ = false;
  int play_time_counter_ = 0;
};
