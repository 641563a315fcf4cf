/*
 * Runs the opening, from the title picture to the hand-over to play. Start hides the pictures and
 * connects the story viewer's end callback; ExecuteBeginState then shows the title and loads
 * settings and tables, and later ChangeState calls lead to the story and the end. When there is no
 * story to show, that step passes straight on to the end. Reaching Intro_End runs ExecuteEndState,
 * which hides the pictures, schedules this object's destruction and begins the in-game object.
 */
#include "flow/GameStateIntro.h"

#include "board/Board_Manager.h"
#include "board/Module_Manager.h"
#include "data/Game_Data_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "flow/GameStateIngame.h"
#include "flow/Game_Manager.h"
#include "services/SoundManager.h"
#include "ui/Prolog.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool show) {
  if (engine::GameObject* o = object.Get()) o->SetActive(show);
}
}  // namespace

void GameStateIntro::Start() {
  Show(company_img_, false);
  Show(game_img_, false);
  Show(loding_effect_, false);
  if (Prolog* viewer = prolog_.Get()) {
    viewer->gameObject().SetActive(false);
    // The callback holds a Ref instead of this, so a call that comes after the intro object is
    // gone does nothing.
    viewer->callback_ = [self = engine::Ref<GameStateIntro>(this)] {
      if (GameStateIntro* intro = self.Get()) intro->PrologEndCallback();
    };
  }
}

void GameStateIntro::ExecuteBeginState() {
  ActiveState(true);
  ChangeState(Game_State::Intro_Game);

  auto& settings = Game_Data_Manager::Instance()->local_save_data_;
  // Loaded first because the sound choice just below is read from these settings.
  settings.LoadData();
  auto* sound = SoundManager::Instance();
  if (settings.play_sound_ != 0) {
    sound->Enbale_Sound(true);
    sound->PlayBGM();
  } else {
    sound->Enbale_Sound(false);
  }
  Game_Manager::Instance()->UpdateGameQulity();
  Board_Manager::Instance()->LoadData();
  Module_Manager::Instance()->ReadModuleData();
}

void GameStateIntro::ChangeState(Game_State new_State) {
  // Asking for the current state again does nothing; otherwise a second Intro_End would run
  // ExecuteEndState again and begin the in-game object twice.
  if (new_State == current_gamestate_) return;

  if (current_gamestate_ == Game_State::Intro_Prolog)
    if (Prolog* viewer = prolog_.Get()) scene().Destroy(&viewer->gameObject());

  // The new state is current before it is entered: entering the story on a
  // later start goes straight on to the end, and that must stay the last state.
  current_gamestate_ = new_State;

  switch (new_State) {
    case Game_State::Intro_Company:
      Show(company_img_, true);
      Show(loding_effect_, true);
      break;
    case Game_State::Intro_Game:
      Show(game_img_, true);
      Show(loding_effect_, true);
      break;
    case Game_State::Intro_Prolog: {
      Show(loding_effect_, false);
      Prolog* viewer = prolog_.Get();
      // Without a story to show there is nothing to wait for either.
      if (Game_Data_Manager::Instance()->local_save_data_.first_connect_ && viewer) {
        viewer->gameObject().SetActive(true);
        cartoon_bgm_ = SoundManager::Instance()->PlaySound(AudioType::cartoon_bgm, true, kCartoonVolume);
      } else {
        ChangeState(Game_State::Intro_End);
      }
      break;
    }
    case Game_State::Intro_End:
      ExecuteEndState();
      break;
    default:
      break;
  }
}

void GameStateIntro::ExecuteEndState() {
  Show(company_img_, false);
  Show(game_img_, false);
  Show(loding_effect_, false);
  ActiveState(false);
  // Destruction waits kDestroyDelaySeconds, while the in-game object begins at once on the next
  // line.
  scene().Destroy(&gameObject(), kDestroyDelaySeconds);
  if (GameStateIngame* ingame = ingame_.Get()) ingame->ExecuteBeginState();
}

void GameStateIntro::ActiveIntroGame() { ChangeState(Game_State::Intro_Game); }
void GameStateIntro::ActiveProlog() { ChangeState(Game_State::Intro_Prolog); }

void GameStateIntro::PrologEndCallback() {
  // The starting value of -1 means that no story music was started, so there is nothing to stop.
  if (cartoon_bgm_ > 0) SoundManager::Instance()->StopSound(cartoon_bgm_);
  ChangeState(Game_State::Intro_End);
}
