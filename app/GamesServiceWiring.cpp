/*
 * Picks the backend for accounts and cloud saves, builds it, and connects it to the scene's
 * managers and the driver. WireGamesService is the way in: it passes the result of
 * MakeGamesService to GameSvcMgr, gives Game_Data_Manager its notice function and registers the
 * driver's states and requests. The managers must exist by then, because a missing one is skipped
 * here and not tried again. The account and achievement handlers hold no pointers: they look the
 * managers up on each call and answer with a fallback or a refusal when one is absent.
 */
#include "app/GamesServiceWiring.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/DriverRequests.h"
#include "app/DriverState.h"
#include "app/EmbeddedServiceTransport.h"
#include "board/MainBoard.h"
#include "data/Game_Data_Manager.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/ServiceClient.h"
#include "platform/WebServiceTransport.h"
#include "services/AchievementsMgr.h"
#include "services/BadUserController.h"
#include "services/GameSvcMgr.h"
#include "services/InAppPurchaser.h"
#include "ui/GemShopScreen.h"
#include "ui/LocalizationManager.h"
#include "ui/MenuButtonType.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/UI_Manager.h"

namespace {

// `key` is a localization key, not the text itself. The notice is dropped silently when the UI
// manager, its popup or the localization manager is absent, so a save can report at any time.
void Notice(const std::string& key, float seconds, engine::Vec3 at) {
  auto* ui = UI_Manager::Existing();
  NoticeAutoHidePopup* popup = ui ? ui->popup_notice_.Get() : nullptr;
  auto* texts = LocalizationManager::Existing();
  if (!popup || !texts) return;
  popup->OpenPopup(texts->GetLocalizedValue(key), seconds, at);
}

nlohmann::json AccountState() {
  auto* games = GameSvcMgr::Existing();
  // This becomes JSON null, which a reader can tell apart from the object of a signed-out account.
  if (!games) return nullptr;
  platform::GamesService* service = games->Service();
  auto* data = Game_Data_Manager::Existing();
  // nlohmann::json turns a braced list of pairs that each start with a string into an object. An
  // entry of another shape would turn the whole value into an array.
  return {{"signed_in", games->IsLogin()},
          {"id", games->GetIDGameSvc()},
          {"name", games->GetNameGameSvc()},
          {"email", games->GetEMailGameSvc()},
          {"service", service ? std::string(service->Kind()) : std::string("none")},
          {"user_login_fail", games->user_login_fail_},
          {"cloud_saving", data && data->saving_cloud_data_},
          {"cloud_save_failed", data && data->saved_data_fail_},
          {"banned", BadUserController::Existing() && BadUserController::Existing()->IsBadUser}};
}

// Every achievement the games service listed: id, percent, completed, hidden.
nlohmann::json AchievementsState() {
  // Made an array explicitly, so that an empty result reads [] and not null.
  nlohmann::json list = nlohmann::json::array();
  auto* manager = AchievementsMgr::Existing();
  if (!manager) return list;
  for (const auto& [id, a] : manager->uncompleted_achievements)
    list.push_back({{"id", id},
                    {"percent", a.Percent_Completed},
                    {"current_percent", a.Current_Percent},
                    {"completed", a.Completed},
                    {"hidden", a.Hidden}});
  return list;
}

nlohmann::json AccountRequest(const nlohmann::json& request) {
  auto it = request.find("action");
  // A missing or non-string action, such as {"action": 3}, becomes an empty string and ends in the
  // refusal below instead of a JSON type error.
  const std::string action = it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
  auto* games = GameSvcMgr::Existing();
  if (!games) throw DriverRequests::Refused("no games service in this scene");
  if (action == "login")
    games->Login();
  else if (action == "logout")
    games->Logout();
  else if (action == "save")
    MenuButtonType::SaveWithCloud();
  else if (action == "load")
    MenuButtonType::LoadWithCloud();
  else
    throw DriverRequests::Refused("action must be \"login\", \"logout\", \"save\" or \"load\"");
  // A snapshot taken as soon as the call returns; an outcome that arrives later has to be read
  // from the "account" state.
  return AccountState();
}

}  // namespace

std::unique_ptr<platform::GamesService> MakeGamesService(engine::Engine& engine, const Settings& settings,
                                                         bool simulated) {
  std::unique_ptr<platform::ServiceTransport> transport;
  if (settings.games_service_url.empty()) {
    const std::filesystem::path db = settings.GamesServiceDatabase();
    std::error_code error;
    // The error_code overload does not throw. Its return value is also false when the folder
    // already exists, so only `error` tells a failure.
    std::filesystem::create_directories(db.parent_path(), error);
    if (error) {
      engine::Log::Error("games service: cannot make " + db.parent_path().string() + ": " + error.message() +
                         "; sign-in and cloud saves are off");
      return nullptr;
    }
    // A database at saves/service.db gives "sqlite:saves/service.db". Only this transport receives
    // `simulated`.
    transport = std::make_unique<EmbeddedServiceTransport>(engine, "sqlite:" + db.string(), simulated);
  } else {
    transport = std::make_unique<platform::WebServiceTransport>(settings.games_service_url,
                                                                settings.games_service_timeout_seconds);
  }
  // The client takes ownership of whichever transport was chosen.
  return std::make_unique<platform::ServiceClient>(std::move(transport), settings.DeviceCredentialFile());
}

void WireGamesService(engine::Engine& engine, bool simulated) {
  // Without a GameSvcMgr nothing is built, so no database folder is created either. A null service
  // is passed on as it is.
  if (auto* games = GameSvcMgr::Existing()) games->UseService(MakeGamesService(engine, Settings::Get(), simulated));
  if (auto* data = Game_Data_Manager::Existing()) data->show_save_notice_ = Notice;
  DriverState::Add("account", AccountState);
  DriverState::Add("achievements", AchievementsState);
  // Gives 0 both for an empty queue and when there is no board or purchaser.
  DriverState::Add("gem_reports_queued", [] {
    MainBoard* board = MainBoard::Current();
    InAppPurchaser* purchaser = board ? board->inapp_purchaser_.Get() : nullptr;
    return nlohmann::json(purchaser ? purchaser->QueuedReports() : 0);
  });
  DriverRequests::Add("account", AccountRequest);
  // The menu's achievement and ranking buttons, and the gem shop.
  DriverRequests::Add("open_screen", [](const nlohmann::json& request) {
    auto it = request.find("open");
    const std::string open = it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
    if (open == "achievements")
      AchievementsMgr::Instance()->ShowAhievementsBoard();
    else if (open == "leaderboards")
      AchievementsMgr::Instance()->ShowLeaderboardUI();
    else if (open == "gem_shop")
      GemShopScreen::Open();
    else
      throw DriverRequests::Refused("open must be \"achievements\", \"leaderboards\" or \"gem_shop\"");
    // Reached only for the three known names, as others throw above. It confirms that the call was
    // made, not that a screen is showing.
    return nlohmann::json{{"opened", open}};
  });
}
