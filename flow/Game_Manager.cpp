#include "flow/Game_Manager.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "board/Battery.h"
#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "data/Game_Data_Manager.h"
#include "data/Saturating.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Quality.h"
#include "engine/ScreenSleep.h"
#include "engine/input/Input.h"
#include "events/BonusSwitch.h"
#include "events/Event_Manager.h"
#include "flow/GameStateIngame.h"
#include "flow/GameStateIntro.h"
#include "platform/AdService.h"
#include "services/GameSvcMgr.h"
#include "services/SoundManager.h"
#include "services/Time_Manager.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"
#include "ui/UiHud.h"

double Game_Manager::ServerTimeSeconds() {
  const double real = std::chrono::duration<double>(Game_Local_Save_Data::RealTime().time_since_epoch()).count();
  // A device clock moved forward since the server answered moves the real
  // time with it; what really passed since the answer is the limit.
  if (auto* time = Time_Manager::Existing())
    if (auto best = time->BestKnownTime())
      return std::min(real, std::chrono::duration<double>(best->time_since_epoch()).count());
  return real;
}

double Game_Manager::BootSeconds() {
  auto* e = engine::Engine::CurrentOrNull();
  return e ? e->GetClocks().BootSeconds() : 0.0;
}

void Game_Manager::Start() {
  StartCoroutine(PlayIntro());
  StartCoroutine(CheckPlayTime());
  engine::ScreenSleep::SetNeverSleep(true);
  need_save_last_connect_time_ = false;
  // The saved last-seen time is the last good answer of the time source.
  Time_Manager::SetLastGoodSource([]() -> std::optional<Time_Manager::DateTime> {
    auto* data = Game_Data_Manager::Existing();
    if (!data || !data->current_game_data_.vailde_data) return std::nullopt;
    const double seen = data->current_game_data_.last_connect_time_;
    if (!(seen > 0) || seen > engine::Clocks::kDeviceRangeSeconds) return std::nullopt;
    return Time_Manager::UnixEpoch +
           std::chrono::duration_cast<Time_Manager::TimeSpan>(std::chrono::duration<double>(seen));
  });
  // Sounds asked for while the game is paused wait for the resume.
  SoundManager::SetGamePausedSource([] {
    auto* manager = Existing();
    return manager && manager->game_paused_;
  });
}

// Without a Time_Manager the device clock is converted to local time and measured from the same
// epoch, so pause and resume still have a clock to compare. Without an engine either, a default
// time point stands in for the present.
double Game_Manager::SpanSeconds() {
  if (auto* time = Time_Manager::Existing()) return std::chrono::duration<double>(time->GetSpanTime()).count();
  auto* e = engine::Engine::CurrentOrNull();
  const auto now = e ? e->GetClocks().DeviceNow() : std::chrono::system_clock::time_point{};
  return std::chrono::duration<double>(Time_Manager::LocalClock(now) - Time_Manager::UnixEpoch).count();
}

void Game_Manager::Update() {
  if (!engine::Input::GetBackKeyDown()) return;
  // An advertisement on screen takes the key, as it does on a phone.
  if (auto* ads = platform::AdService::Current(); ads && ads->TakeBackKey()) return;
  if (!UI_Manager::Instance()->ClosePopup()) OnExitGame();
}

engine::Routine Game_Manager::PlayIntro() {
  co_await engine::WaitSeconds{kIntroDelaySeconds};
  engine::GameObject* stage = intro_stage_.Get();
  // GameStateIntro::Start hides the pictures that ExecuteBeginState shows, so it has to have run
  // before this call. The delay above leaves time for it.
  if (auto* intro = stage ? stage->GetComponent<GameStateIntro>() : nullptr) intro->ExecuteBeginState();
}

engine::Routine Game_Manager::CheckPlayTime() {
  for (;;) {
    co_await engine::WaitSeconds{1.0};
    auto* data = Game_Data_Manager::Instance();
    Game_Data& record = data->current_game_data_;
    // Seconds without a valid record are not counted, and they do not bring the next save nearer
    // either.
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
    // A last-seen time ahead of the best known time (a clock that lied
    // before) is pulled back, or honest absences would never count again.
    if (record.last_connect_time_ > now)
      engine::Log::Warning("UpdatePlayTime the last-seen time lies in the future; pulled back to now");
    record.last_connect_time_ = now;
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
  // Progress the disk would not take is lost by quitting: the question says so.
  const char* notice = engine::PrefStore::Instance().Unsaved() ? "save_msg_quit_unsaved" : "popup_exit_game_notice";
  popup->OpenPopup(texts->GetLocalizedValue("popup_exit_game"), texts->GetLocalizedValue(notice),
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
  const char* wanted = Game_Data_Manager::Instance()->local_save_data_.qulity_high_ ? "High" : "Low";
  const auto& levels = engine::Quality::Levels();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].name != wanted) continue;
    engine::Quality::SetLevel(static_cast<int>(i), true);
    return;
  }
}

void Game_Manager::OnApplicationPause(bool paused) {
  if (paused == game_paused_ || !active_play_game_) return;
  const double now = SpanSeconds();
  const double boot = BootSeconds();
  UpdatePlayTime();
  MainBoard* board = MainBoard::Current();
  UiHud* hud = board ? board->ui_hud_.Get() : nullptr;
  if (paused) {
    if (hud) hud->UpdateBooster();
    paused_start_time_ = now;
    paused_boot_time_ = boot;
    Game_Data_Manager::Instance()->SaveGameDataAll(false, false);
    if (board)
      if (Battery* battery = board->battery_.Get()) battery->BatteryBoostOff();
    if (auto* sound = SoundManager::Existing()) sound->DisableAudio();
  } else {
    // Only time that really passed counts: the boot clock runs on through a
    // suspend and ignores a device clock moved forward, the wall clock
    // ignores nothing; the smaller of the two gains nothing from a clock move.
    const double elapsed = std::min(now - paused_start_time_, boot - paused_boot_time_);
    // Measured before the boosters are redrawn: a booster that ended while
    // away is erased by the redraw, and would earn no share of the absence.
    if (elapsed >= min_check_second_) DormantCheck(elapsed);
    if (hud) hud->UpdateBooster();
    const double minutes = elapsed / check_time_value_;
    if (minutes >= 4.0 && board)
      if (BonusSwitch* bonus = board->bonus_switch_.Get()) bonus->MinusStep(minutes - 3.0);
    if (auto* sound = SoundManager::Existing()) sound->EnableAudio();
  }
  game_paused_ = paused;
}

void Game_Manager::ForgetBoosterFlags() {
  if (auto* events = Event_Manager::Existing()) events->ad_booster_value_ = 0;
}

void Game_Manager::ChangeInGameState(Game_State state) {
  engine::GameObject* stage = ingame_stage_.Get();
  GameState* flow = stage ? stage->GetComponent<GameStateIngame>() : nullptr;
  // Falls back to whichever GameState exists when the stage is unset or carries no
  // GameStateIngame. With neither, the request is dropped.
  if (!flow) flow = GameState::Existing();
  if (flow) flow->ChangeState(state);
}

void Game_Manager::OnReset() {
  if (MainBoard* board = MainBoard::Current()) board->ClearBoard();
  ForgetBoosterFlags();
  auto* data = Game_Data_Manager::Instance();
  data->current_game_data_.Reset();
  data->local_save_data_.Reset();
  // The new game is the signed-in account's: the load that follows takes it
  // from here, not the longer-played copy the cloud keeps.
  if (auto* games = GameSvcMgr::Existing(); games && games->IsLogin())
    data->local_save_data_.owner_id_ = games->GetIDGameSvc();
  data->current_game_data_.vailde_data = true;
  data->SaveGameDataAll(true, false);
  ChangeInGameState(Game_State::InGame_Login);
}

void Game_Manager::OnReload() {
  if (MainBoard* board = MainBoard::Current()) board->ClearBoard();
  ForgetBoosterFlags();
  auto* data = Game_Data_Manager::Instance();
  data->LoadDataClear();
  // This device's settings (sound, language, hints seen) stay what they
  // were; a new player's defaults would be saved over them otherwise.
  data->local_save_data_.LoadData();
  ChangeInGameState(Game_State::InGame_Loading);
}

void Game_Manager::AppleyBreakDown(int32_t count) {
  auto* events = Event_Manager::Existing();
  if (!events) return;
  for (int32_t i = 0; i < count; ++i) events->UpdateBreakDown();
}

void Game_Manager::OnReassemble() { Reassemble(engine().GetRandom().Range(0, 10'000)); }

// The draw decides the starting gold of the next generation: 0 to 6,000 gives none, 6,001 to 9,500
// the smaller bonus and 9,501 to 9,999 the larger one. The same choice selects the epilogue type
// 0, 2 or 1.
void Game_Manager::Reassemble(int32_t r) {
  auto* data = Game_Data_Manager::Instance();
  Game_Data& record = data->current_game_data_;
  // The points and the reward below are read before record.Reassemble() changes the record they
  // come from.
  const int64_t tp = record.accumulate_techinical_point;
  int64_t bonus = 0;
  int32_t epilogue = 0;
  if (r >= 9'501) {
    // 100,000 points give 20,000,000 gold; 150,000 would give 30,000,000 and are held at the cap
    // of 24,000,000. The product saturates, so a huge count ends at the cap instead of wrapping
    // round.
    bonus = std::min<int64_t>(SaturatingMul<int64_t>(tp, 200), 24'000'000);
    epilogue = 1;
  } else if (r >= 6'001) {
    bonus = std::min<int64_t>(SaturatingMul<int64_t>(tp, 40), 800'000);
    epilogue = 2;
  }
  const int32_t reward = Board_Manager::GetCurrentReassembleRewardValue();

  if (MainBoard* board = MainBoard::Current()) board->ClearBoard();
  ForgetBoosterFlags();
  record.Reassemble();
  record.reassemble_add_gold_ = SaturatingAdd<int32_t>(record.reassemble_add_gold_, reward);
  record.reassemble_count_ = SaturatingAdd<int32_t>(record.reassemble_count_, 1);
  // The bonus replaces the gold instead of being added to it, so a draw without a bonus starts the
  // new generation at 0.
  record.gold_ = bonus;

  // Stored before the state change below, so the type and amount are in place when the epilogue
  // state is entered.
  data->local_save_data_.epilogue_type_ = epilogue;
  data->local_save_data_.reassemble_reward_gold_ = bonus;
  data->SaveGameDataAll(true, false);
  ChangeInGameState(Game_State::InGame_Epilogue_Cartoon);
}
