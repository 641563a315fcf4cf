/*
 * Runs the in-game screens as a chain of states, in which ChangeState closes the old state's
 * screen and then opens the new one's. Sign-in answers, delayed calls, the epilogue viewer and the
 * polling in FixedUpdate ask for the next state. Login goes on to loading whether or not the
 * sign-in worked, and loading goes on to play once the save data and the board are ready. The
 * epilogue cartoon leads through its upgrade scene to loading, while a board upgrade leads
 * straight to play. Loading and board upgrade share time_check_ as their clock, and cartoon_bgm_
 * holds the key of the cartoon music across states.
 */
#include "flow/GameStateIngame.h"

#include <string>

#include "board/Board_Manager.h"
#include "board/GenerationImage.h"
#include "board/MainBoard.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TextFormat.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "flow/Game_Manager.h"
#include "flow/Nix.h"
#include "platform/Messaging.h"
#include "services/AchievementsMgr.h"
#include "services/AdvertManager.h"
#include "services/BadUserController.h"
#include "services/GameSvcMgr.h"
#include "services/SoundManager.h"
#include "services/Time_Manager.h"
#include "ui/Epilogue.h"
#include "ui/LocalizationManager.h"
#include "ui/UI_Manager.h"

namespace {

constexpr const char* kNoBoardLoading = "phone_board_ invalid data ";
constexpr const char* kNoBoardGame = "invalide phone_board ";

void Show(const engine::Ref<engine::GameObject>& object, bool show) {
  if (engine::GameObject* o = object.Get()) o->SetActive(show);
}

Game_Local_Save_Data& LocalSettings() { return Game_Data_Manager::Instance()->local_save_data_; }

}  // namespace

// ---- start-up ----

void GameStateIngame::Awake() {
  // Portrait is the window's own shape; the frame rate is the engine's.
  engine().SetTargetFrameRate(30);
}

void GameStateIngame::Start() {
  // Hidden until ExecuteBeginState shows the object and enters the login state.
  gameObject().SetActive(false);
  auto* games = GameSvcMgr::Instance();
  games->InitializeGameSvc();
  // Signed in early; the login state's own request joins this one.
  games->Login([](bool ok) {
    engine::Log::Info(std::string("games service: start-up sign-in ") + (ok ? "succeeded" : "failed"));
  });
  platform::Messaging& messaging = platform::Messaging::Get();
  messaging.SetTokenRegistrationOnInitEnabled(true);
  // The callbacks hold a Ref, not a bare this, because a token or message may arrive after this
  // object is gone; Get() then gives null and the call is dropped.
  messaging.SubscribeTokenReceived(
      [self = engine::Ref<GameStateIngame>(this)](const std::string& s, const std::string& t) {
        if (GameStateIngame* me = self.Get()) me->OnTokenReceived(s, t);
      });
  messaging.SubscribeMessageReceived(
      [self = engine::Ref<GameStateIngame>(this)](const std::string& s, const PushMessage& m) {
        if (GameStateIngame* me = self.Get()) me->OnMessageReceived(s, m);
      });
  messaging.CheckDependencies([](const std::string& status) {
    if (status != "Available")
      engine::Log::Error("messaging: could not resolve all dependencies: " + status);
    else
      engine::Log::Info("messaging: dependencies available");
  });
  // Closes the screens directly, without ChangeState, so current_gamestate_ stays as it is and no
  // state is entered.
  DisableLogin();
  DisableLoading();
  DisableGame();
  DisableUpgrade();
}

void GameStateIngame::FixedUpdate() {
  const auto state = static_cast<int32_t>(current_gamestate_);
  // Relies on the order of Game_State: the states to be stepped must lie between InGame_Login and
  // InGame_End.
  if (state >= static_cast<int32_t>(Game_State::InGame_Login) && state <= static_cast<int32_t>(Game_State::InGame_End))
    ExecuteState();
}

// ---- the chain ----

void GameStateIngame::ExecuteBeginState() {
  ActiveState(true);
  gameObject().SetActive(true);
  ChangeState(Game_State::InGame_Login);
}

void GameStateIngame::ExecuteEndState() { ActiveState(false); }

void GameStateIngame::ChangeState(Game_State new_State) {
  // Asking for the current state again does nothing, so a repeated request does not restart its
  // screen.
  if (new_State == current_gamestate_) return;
  old_gamestate_ = current_gamestate_;

  switch (current_gamestate_) {
    case Game_State::InGame_Epilogue_Cartoon:
      DisableEpilogue();
      break;
    case Game_State::InGame_Epilogue_Upgrade:
      DisableEpilogueUpgrade();
      break;
    case Game_State::InGame_Login:
      DisableLogin();
      break;
    case Game_State::InGame_Loading:
      DisableLoading();
      break;
    case Game_State::InGame_Board_Upgrade:
      DisableUpgrade();
      break;
    case Game_State::InGame_Game:
      DisableGame();
      break;
    default:
      break;
  }

  // Must be set between the two switches. EnableLogin can call ChangeState itself when there is no
  // network, and that inner call has to find InGame_Login here in order to close the lobby.
  current_gamestate_ = new_State;

  // Entering a state may already have moved on to another one by the time this switch ends, so
  // code added after it cannot count on new_State still being current.
  switch (new_State) {
    case Game_State::InGame_Epilogue_Cartoon:
      EnableEpilogue();
      break;
    case Game_State::InGame_Epilogue_Upgrade:
      EnableEpilogueUpgrade();
      break;
    case Game_State::InGame_Login:
      EnableLogin();
      break;
    case Game_State::InGame_Loading:
      EnableLoading();
      break;
    case Game_State::InGame_Board_Upgrade:
      EnableUpgrade();
      break;
    case Game_State::InGame_Game:
      EnableGame();
      break;
    case Game_State::InGame_End:
      ExecuteEndState();
      break;
    default:
      break;
  }
}

// Only these two states wait by polling; the others move on through callbacks, delayed calls or
// requests from outside.
void GameStateIngame::ExecuteState() {
  if (current_gamestate_ == Game_State::InGame_Board_Upgrade)
    ExecuteStateUpgrade();
  else if (current_gamestate_ == Game_State::InGame_Loading)
    ExecuteStateLoading();
}

void GameStateIngame::ActiveLoginState() { ChangeState(Game_State::InGame_Login); }
void GameStateIngame::ActiveEpilogueUpgrade() { ChangeState(Game_State::InGame_Epilogue_Upgrade); }

// The common way into loading, for a finished, failed or skipped sign-in, for a guest and for the
// end of the epilogue.
void GameStateIngame::RecvActiveLoading() {
  ChangeState(Game_State::InGame_Loading);
  AdvertManager::Instance()->LoadAd();
}

void GameStateIngame::RecvActiveInGame() { ChangeState(Game_State::InGame_Game); }
void GameStateIngame::GuestLogin() { RecvActiveLoading(); }

void GameStateIngame::LaterCall(void (GameStateIngame::*call)(), double seconds) {
  // Delayed calls run while this object is hidden and die with it.
  Invoke([this, call] { (this->*call)(); }, seconds);
}

// Null while there is no board manager or it has no board, so each caller has to check.
MainBoard* GameStateIngame::Board() {
  auto* boards = Board_Manager::Existing();
  return boards ? boards->main_board_.Get() : nullptr;
}

engine::GameObject* GameStateIngame::LoadingPanel() const { return gameObject().Find("LoadingPanel"); }

// ---- epilogue ----

engine::GameObject* GameStateIngame::MakeEpilogue(const std::string& path) {
  // A missing template gives null, which both epilogue states answer with the delayed change to
  // login.
  if (!engine::Resources::HasTemplate(path)) return nullptr;
  engine::GameObject* object = engine::Resources::Instantiate(scene(), path, &gameObject());
  if (!object) return nullptr;
  object->SetParent(&gameObject());
  object->SetAsLastSibling();
  object->transform().localPosition = {};
  object->transform().localScale = {1, 1};
  return object;
}

// Plays the cartoon chosen by epilogue_type_, whose viewer calls back to start the upgrade scene.
// With type -1, or when the cartoon can't be built, the login state follows after
// kFallbackSeconds, so the chain does not stop here.
void GameStateIngame::EnableEpilogue() {
  const int32_t type = LocalSettings().epilogue_type_;
  if (type != -1) {
    // Type 0 gives Epilogue_01, 1 gives Epilogue_02, and any other value except -1 gives
    // Epilogue_03.
    const char* name = type == 0 ? "Epilogue_01" : type == 1 ? "Epilogue_02" : "Epilogue_03";
    if (engine::GameObject* object = MakeEpilogue(std::string(kEpilogueFolder) + name)) {
      if (Epilogue* viewer = object->GetComponentInChildren<Epilogue>(true)) {
        viewer->callback_ = [self = engine::Ref<GameStateIngame>(this)] {
          if (GameStateIngame* ingame = self.Get()) ingame->ActiveEpilogueUpgrade();
        };
        epilogue_obj_ = object;
        cartoon_bgm_ = SoundManager::Instance()->PlaySound(AudioType::cartoon_bgm, true, kCartoonVolume);
        return;
      }
      // Without a viewer nothing would ever call back, so the object is removed and the fallback
      // below takes over.
      scene().Destroy(object);
    }
  }
  LaterCall(&GameStateIngame::ActiveLoginState, kFallbackSeconds);
}

// The music is left running on purpose of the chain: it carries on into the upgrade scene, and
// DisableEpilogueUpgrade stops it.
void GameStateIngame::DisableEpilogue() {
  if (engine::GameObject* object = epilogue_obj_.Get()) scene().Destroy(object);
  epilogue_obj_.Reset();
  // Back to -1, so that the same cartoon is not picked again on the next entry.
  LocalSettings().epilogue_type_ = -1;
}

void GameStateIngame::EnableEpilogueUpgrade() {
  if (engine::GameObject* object = MakeEpilogue(std::string(kEpilogueFolder) + "Epilogue_upgrade")) {
    epilogue_upgrade_obj_ = object;
    LaterCall(&GameStateIngame::RecvActiveLoading, kEpilogueUpgradeSeconds);
    return;
  }
  LaterCall(&GameStateIngame::ActiveLoginState, kFallbackSeconds);
}

void GameStateIngame::DisableEpilogueUpgrade() {
  if (engine::GameObject* object = epilogue_upgrade_obj_.Get()) scene().Destroy(object);
  epilogue_upgrade_obj_.Reset();
  if (cartoon_bgm_ > 0) {
    SoundManager::Instance()->StopSound(cartoon_bgm_);
    // The key is forgotten once stopped, so that a later state does not stop it a second time.
    cartoon_bgm_ = -1;
  }
}

// ---- login ----

void GameStateIngame::EnableLogin() {
  // The lobby must be shown before the request. Without a network RequestLogin leaves this state
  // at once and hides the lobby, and showing it afterwards would put it over the loading screen.
  UI_Manager::Instance()->ActiveLobbyUI();
  RequestLogin();
}

void GameStateIngame::DisableLogin() { UI_Manager::Instance()->DisableLobbyUI(); }

void GameStateIngame::RequestLogin() {
  if (joining_) {
    LoginCallBack(true);
    return;
  }
  if (!Nix::IsConnectedNetwork()) {
    RecvActiveLoading();
    return;
  }
  // Set before the sign-in starts, because LoginCallBack clears it; if the answer came at once,
  // setting it afterwards would leave it true.
  joining_ = true;
  SignInGameService();
}

void GameStateIngame::SignInGameService() {
  GameSvcMgr::Instance()->Login([self = engine::Ref<GameStateIngame>(this)](bool result) {
    if (GameStateIngame* ingame = self.Get()) ingame->LoginCallBack(result);
  });
}

void GameStateIngame::LoginCallBack(bool result) {
  joining_ = false;
  if (!result) {
    // A failed sign-in does not block play: it is only remembered, and loading goes on.
    GameSvcMgr::Instance()->user_login_fail_ = true;
    RecvActiveLoading();
    return;
  }
  platform::Messaging::Get().LogLoginEvent();
  LocalSettings().connected_longin_ = true;
  AchievementsMgr::Instance()->LoadAchievements();
  RecvActiveLoading();
  BadUserController::Instance()->CheckBadUser();
}

void GameStateIngame::OnTokenReceived(const std::string& /*sender*/, const std::string& /*token*/) {
  // The token itself is a credential: only its arrival is logged.
  engine::Log::Info("Received a registration token");
}

void GameStateIngame::OnMessageReceived(const std::string& sender, const PushMessage& e) {
  engine::Log::Info("Received a new message from: " + sender);
  if (!e.title.empty()) engine::Log::Info("title: " + e.title);
  if (!e.body.empty()) engine::Log::Info("body: " + e.body);
  for (const auto& [key, value] : e.data) engine::Log::Info(key + ": " + value);
}

// ---- loading ----

void GameStateIngame::EnableLoading() {
  SoundManager::Instance()->PlayBGM();
  MainBoard* board = Board();
  if (!board) {
    engine::Log::Error(kNoBoardLoading);
    return;
  }
  // Starts the clock for the shortest time the loading screen stays up.
  time_check_ = static_cast<float>(engine().GameTime());
  if (engine::GameObject* panel = LoadingPanel()) {
    panel->SetActive(true);
    if (auto* tip = panel->GetComponentInChildren<engine::Text>(true)) {
      // The number picks the tip's text key: 2 gives save_info_loading_2.
      const int number = engine().GetRandom().Range(0, 4);
      tip->SetText(LocalizationManager::Instance()->GetLocalizedValue(
          engine::FormatIndexed("save_info_loading_{0}", {std::to_string(number)})));
    }
  }
  Game_Data_Manager::Instance()->LoadSavedGameData();
  board->gameObject().SetActive(true);
}

// Runs on each fixed step and returns until the next condition holds: the save data read, a board
// present, the board no longer loading and the minimum time over.
void GameStateIngame::ExecuteStateLoading() {
  auto* data = Game_Data_Manager::Instance();
  if (!data->IsLoadedSaveData()) return;
  MainBoard* board = Board();
  if (!board) return;
  // Keeps the load to one pass, provided that LoadGameData sets vailde_data; while that is false,
  // each step would load the data and the board again.
  if (!data->current_game_data_.vailde_data) {
    data->LoadGameData();
    board->BoardLoad();
  }
  if (board->IsLoading()) return;
  // A quick load still shows the tip for kLoadingSeconds, while a slower one moves on at the first
  // step after it ends.
  if (engine().GameTime() - time_check_ >= kLoadingSeconds) ChangeState(Game_State::InGame_Game);
}

void GameStateIngame::DisableLoading() {
  if (engine::GameObject* panel = LoadingPanel()) panel->SetActive(false);
  SoundManager::Instance()->StopBGM();
}

// ---- board upgrade ----

void GameStateIngame::EnableUpgrade() {
  MainBoard* board = Board();
  if (!board) {
    engine::Log::Error(kNoBoardLoading);
    return;
  }
  // Music that is still running is stopped before its key is overwritten; otherwise the loop could
  // no longer be stopped through cartoon_bgm_.
  if (cartoon_bgm_ > 0) SoundManager::Instance()->StopSound(cartoon_bgm_);
  cartoon_bgm_ = SoundManager::Instance()->PlaySound(AudioType::cartoon_bgm, true, kCartoonVolume);
  Show(upgrade_panel_, true);

  engine::GameObject* panel = upgrade_panel_.Get();
  engine::GameObject* first = panel ? panel->Find("first") : nullptr;
  engine::GameObject* second = panel ? panel->Find("second") : nullptr;
  // Without both pages the tip is skipped, but the board still loads, and ExecuteStateUpgrade
  // later goes straight to play.
  if (first && second) {
    first->SetActive(true);
    second->SetActive(false);
    std::shared_ptr<const Board_Info> info;
    engine::GameObject* tip = first->Find("Tip");
    if (tip &&
        Board_Manager::Instance()->GetBoardInfo(Game_Data_Manager::Instance()->current_game_data_.board_key_, info)) {
      // Text and picture count from different bases: generation 3 uses the key cartoon_change_02
      // and picture index 1.
      const int32_t generation = info->generation_;
      if (auto* text = tip->GetComponentInChildren<engine::Text>(true))
        text->SetText(LocalizationManager::Instance()->GetLocalizedValue(
            engine::FormatIndexed("cartoon_change_{0}", {engine::ZeroPad(generation - 1, 2)})));
      if (auto* picture = tip->GetComponentInChildren<GenerationImage>(true))
        picture->DrawImage(generation - 2, false, false);
    }
  }
  // The clock starts before the load, so loading time counts towards kUpgradeFirstSeconds.
  time_check_ = static_cast<float>(engine().GameTime());
  board->gameObject().SetActive(true);
  board->BoardLoad();
}

// Holds the first page until the board has loaded and its time is over, then swaps to the second
// page, whose tween ends the state.
void GameStateIngame::ExecuteStateUpgrade() {
  MainBoard* board = Board();
  if (!board || !board->IsLoaded()) return;
  if (engine().GameTime() - time_check_ < kUpgradeFirstSeconds) return;

  engine::GameObject* panel = upgrade_panel_.Get();
  engine::GameObject* first = panel ? panel->Find("first") : nullptr;
  engine::GameObject* second = panel ? panel->Find("second") : nullptr;
  engine::UiImage* image = second ? second->GetComponent<engine::UiImage>() : nullptr;
  if (!first || !image) {
    ChangeState(Game_State::InGame_Game);
    return;
  }
  first->SetActive(false);
  second->SetActive(true);
  image->SetColor({1, 1, 1, 1});
  // A tween from white to white changes nothing on screen: it serves as a timer that keeps the
  // second page up for kUpgradeSecondSeconds and then starts play.
  engine::Tweens::Color(image, {1, 1, 1, 1}, kUpgradeSecondSeconds)
      .OnComplete([self = engine::Ref<GameStateIngame>(this)] {
        if (GameStateIngame* ingame = self.Get()) ingame->ChangeState(Game_State::InGame_Game);
      });
  // Restarting the clock keeps the following steps from coming back here and starting another
  // tween. This holds as long as the second page lasts no longer than kUpgradeFirstSeconds.
  time_check_ = static_cast<float>(engine().GameTime());
}

void GameStateIngame::DisableUpgrade() {
  Show(upgrade_panel_, false);
  if (cartoon_bgm_ > 0) {
    SoundManager::Instance()->StopSound(cartoon_bgm_);
    cartoon_bgm_ = -1;
  }
}

// ---- play ----

void GameStateIngame::EnableGame() {
  UI_Manager::Instance()->ActiveIngameUI();
  if (engine::UiImage* fade = fade_panel_.Get()) {
    // An earlier fade that is still running would work against this one, so it is ended before the
    // panel is set to full black and faded out.
    engine::Tweens::Kill(&fade->gameObject());
    fade->SetColor({0, 0, 0, 1});
    engine::Tweens::Alpha(fade, 0, kFadeSeconds).SetEase(engine::Ease::Linear);
  }
  MainBoard* board = Board();
  if (!board) {
    engine::Log::Error(kNoBoardGame);
    return;
  }
  if (!board->gameObject().ActiveSelf()) board->gameObject().SetActive(true);

  auto* manager = Game_Manager::Instance();
  const bool server_time = Time_Manager::IsReady();
  // Seconds since the last connection, taken before PlayBoard so that nothing done there can alter
  // the gap. With 1,000 stored and a server time of 1,600 it is 600; without server time it stays
  // 0 and is not used.
  const double elapsed = server_time ? Game_Manager::ServerTimeSeconds() -
                                           Game_Data_Manager::Instance()->current_game_data_.last_connect_time_
                                     : 0.0;
  // True only when play follows a board upgrade, which ChangeState has noted in old_gamestate_.
  board->PlayBoard(old_gamestate_ == Game_State::InGame_Board_Upgrade);
  Show(module_canvas_, true);
  Show(effect_canvas_, true);
  if (server_time) {
    // A gap shorter than min_check_second_ is not handled as time away, but the connect time is
    // marked for saving either way.
    if (elapsed >= Game_Manager::min_check_second_) manager->DormantCheck(elapsed);
    manager->NeedSaveLastConnectTime(true);
  }
  // Set last, once the board is playing and the time away has been dealt with; DisableGame clears
  // it first.
  manager->active_play_game_ = true;
}

void GameStateIngame::DisableGame() {
  Game_Manager::Instance()->active_play_game_ = false;
  UI_Manager::Instance()->DisableIngameUI();
  MainBoard* board = Board();
  if (!board) {
    engine::Log::Error(kNoBoardGame);
    return;
  }
  // Development is stopped while the board is still active, before the object is switched off.
  board->StopDevelopment();
  board->gameObject().SetActive(false);
  Show(module_canvas_, false);
  Show(effect_canvas_, false);
  if (engine::GameObject* panel = LoadingPanel()) panel->SetActive(false);
}
