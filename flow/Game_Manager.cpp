#include "flow/Game_Manager.h"

#include <chrono>

#include "data/Game_Data_Manager.h"
#include "data/Saturating.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "flow/GameStateIntro.h"
#include "services/SoundManager.h"
#include "services/Time_Manager.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"

double Game_Manager::ServerTimeSeconds() {
  return std::chrono::duration<double>(Game_Local_Save_Data::RealTime().time_since_epoch()).count();
}

void Game_Manager::Start() {
  StartCoroutine(PlayIntro());
  StartCoroutine(CheckPlayTime());
  // The desktop does not dim a running game; there is no sleep timeout to lift.
  need_save_last_connect_time_ = false;
}

void Game_Manager::Update() {
  if (engine::Input::GetBackKeyDown() && !UI_Manager::Instance()->ClosePopup()) OnExitGame();
}

engine::Routine Game_Manager::PlayIntro() {
  co_await engine::WaitSeconds{kIntroDelaySeconds};
  engine::GameObject* stage = intro_stage_.Get();
  if (auto* intro = stage ? stage->GetComponent<GameStateIntro>() : nullptr) intro->ExecuteBeginState();
}

engine::Routine Game_Manager::CheckPlayTime() {
  for (;;) {
    co_await engine::WaitSeconds{1.0};
    auto* data = Game_Data_Manager::Instance();
    Game_Data& record = data->current_game_data_;
    if (!record.vailde_data) continue;
    record.play_time_ = SaturatingAdd<int64_t>(record.play_time_, 1);
    record.accumulate_play_time_ = SaturatingAdd<int64_t>(record.accumulate_play_time_, 1);
    if (++play_time_counter_ >= kSaveEverySeconds) {
      play_time_counter_ = 0;
      data->SaveGameDataAll(false, false);
      UpdatePlayTime();
    }
  }
}

void Game_Manager::UpdatePlayTime() {
  if (!need_save_last_connect_time_) return;
  Game_Data& record = Game_Data_Manager::Instance()->current_game_data_;
  if (Time_Manager::IsReady()) {
    const double now = ServerTimeSeconds();
    if (now > record.last_connect_time_) record.last_connect_time_ = now;
  } else {
    record.last_connect_time_ = -1.0;
  }
}

void Game_Manager::OnExitGame() {
  UpdatePlayTime();
  Game_Data_Manager::Instance()->SaveGameDataAll(false, false);
  NormalPopup* popup = UI_Manager::Instance()->popup_normal.Get();
  if (!popup) return;
  popup->ad_onclicked_ = [self = engine::Ref<Game_Manager>(this)](bool ok) {
    if (Game_Manager* manager = self.Get()) manager->OnClickExitGame(ok);
  };
  auto* texts = LocalizationManager::Instance();
  popup->OpenPopup(texts->GetLocalizedValue("popup_exit_game"), texts->GetLocalizedValue("popup_exit_game_notice"),
                   Popup_Button_Type::Button_Two_No_Blue, "popup_yes", "popup_no", "");
}

void Game_Manager::OnApplicationQuit() {
  // However the game ends (the exit question, the window's close button, the
  // driver, a stop signal), the play since the last save is kept.
  auto* data = Game_Data_Manager::Existing();
  if (!data) return;
  UpdatePlayTime();
  data->SaveGameDataAll(false, false);
}

void Game_Manager::OnClickExitGame(bool ok) {
  if (!ok) return;
  SoundManager::Instance()->DestroyAudioSource();
  engine().Quit();
}

void Game_Manager::UpdateGameQulity() {
  // The engine draws one way only; there are no quality levels to choose from.
}

void Game_Manager::DormantCheck(double /*elapse_second*/) {}

void Game_Manager::OnReassemble() {
  ++reassemble_count_;
  engine::Log::Info("Game_Manager OnReassemble: not built yet");
}
