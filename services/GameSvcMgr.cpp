/*
 * Passes sign-ins and cloud saves between the game and the games service, whose answers arrive
 * through callbacks. A menu sign-in ends in LoginCompleted, which records the connection, compares
 * the account with the owner of the local progress and renews the ban check. Writes and reads each
 * go through one method with a flag that picks the info or the modules copy, and they report to
 * Game_Data_Manager even when nobody is signed in.
 */
#include "services/GameSvcMgr.h"

#include <cstdint>
#include <ctime>

#include "data/Game_Data_Manager.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "flow/Game_Manager.h"
#include "platform/Messaging.h"
#include "services/BadUserController.h"

namespace {

// "Saved game at " and the local date and time.
std::string SaveDescription() {
  const std::time_t now = std::chrono::system_clock::to_time_t(engine::Time::Now());
  std::tm local{};
  char text[32] = "";
  // If the local time cannot be worked out, text stays empty and the description ends after "at ".
  if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string("Saved game at ") + text;
}

}  // namespace

// Takes ownership; a service held before is destroyed, so pointers obtained from Service() do not
// survive a second call.
void GameSvcMgr::UseService(std::unique_ptr<platform::GamesService> service) { service_ = std::move(service); }

void GameSvcMgr::InitializeGameSvc() {
  auth = &platform::Messaging::Get();
  if (service_)
    engine::Log::Info("games service: " + std::string(service_->Kind()) + ", saved games on");
  else
    engine::Log::Info("games service: none; sign-in and cloud saves are off");
}

void GameSvcMgr::Login(std::function<void(bool)> callback) {
  if (IsLogin()) {
    callback(true);
    return;
  }
  if (!service_) {
    callback(false);
    return;
  }
  service_->SignInDevice([this, callback = std::move(callback)](bool ok, const std::string& error) {
    if (ok) {
      engine::Log::Info("games service: signed in as " + service_->Account().id);
      // The link is started but not waited for: callback below reports the device sign-in alone,
      // whatever becomes of the link.
      LinkConfiguredEmail();
    } else {
      engine::Log::Warning("games service: sign-in failed: " + error);
    }
    callback(ok);
  });
}

// Needs a service with an account signed in, as it dereferences service_ unchecked; both callers
// run it after a successful device sign-in.
void GameSvcMgr::LinkConfiguredEmail() {
  const Settings& settings = Settings::Get();
  if (settings.games_service_email.empty() || settings.games_service_password.empty()) return;
  // An account that already has an e-mail is left as it is.
  if (!service_->Account().email.empty() || linking_email_) return;
  // Set before the call because the handler clears it; set afterwards, an answer given inside
  // LinkEmail would leave the flag on and block later links.
  linking_email_ = true;
  service_->LinkEmail(settings.games_service_email, settings.games_service_password,
                      [this](bool ok, const std::string& error) {
                        linking_email_ = false;
                        if (ok)
                          engine::Log::Info("games service: the configured e-mail sign-in is linked to this account");
                        else
                          engine::Log::Warning("games service: the configured e-mail sign-in was not linked: " + error);
                      });
}

void GameSvcMgr::Login() {
  if (IsLogin() || !service_) return;
  const Settings& settings = Settings::Get();
  // Both sign-in routes end here, so LoginCompleted sees one final result. It is copied into the
  // handlers because they may run after this method has returned.
  auto done = [this](bool ok, const std::string& error) {
    if (!ok) engine::Log::Warning("games service: sign-in failed: " + error);
    LoginCompleted(ok);
  };
  if (settings.games_service_email.empty() || settings.games_service_password.empty()) {
    service_->SignInDevice(done);
    return;
  }
  service_->SignInEmail(
      settings.games_service_email, settings.games_service_password, [this, done](bool ok, const std::string& error) {
        if (ok) {
          done(true, {});
          return;
        }
        // Not linked anywhere yet: this device's account, which then takes it.
        engine::Log::Warning("games service: e-mail sign-in failed (" + error + "); signing in as this device");
        // The e-mail failure is only logged; what counts for done is the result of this second
        // attempt.
        service_->SignInDevice([this, done](bool device_ok, const std::string& device_error) {
          if (device_ok) LinkConfiguredEmail();
          done(device_ok, device_error);
        });
      });
}

void GameSvcMgr::LoginCompleted(bool ok) {
  if (!ok) return;
  engine::Log::Info("games service: signed in as " + GetIDGameSvc());
  auto* data = Game_Data_Manager::Instance();
  Game_Local_Save_Data& settings = data->local_save_data_;
  settings.connected_longin_ = true;
  const std::string id = GetIDGameSvc();
  // The first account to sign in becomes the owner of the local progress. With owner "" and id "A"
  // the owner becomes "A" and the test below finds no difference; with owner "A" and id "B" the
  // game reloads, and owner_id_ is not changed here.
  if (settings.owner_id_.empty()) settings.owner_id_ = id;
  // Another account than the one whose progress is kept here: its own progress is loaded.
  if (settings.owner_id_ != id) {
    if (auto* manager = Game_Manager::Existing()) manager->OnReload();
  }
  // The ban result belongs to whoever is signed in, so a new sign-in has to recompute it.
  if (auto* bad = BadUserController::Existing()) bad->CheckBadUser();
}

void GameSvcMgr::Logout() {
  if (!IsLogin()) return;
  service_->SignOut();
  // owner_id_ is kept, so that a later sign-in with another account is still recognised as a
  // different one.
  Game_Data_Manager::Instance()->local_save_data_.connected_longin_ = false;
  engine::Log::Info("games service: signed out");
}

// IsLogin comes first in these getters: as defined in this class it is false without a service,
// which keeps a null service_ from being dereferenced.
std::string GameSvcMgr::GetImageGameSvc() const { return IsLogin() ? service_->Account().picture_url : std::string(); }
std::string GameSvcMgr::GetNameGameSvc() const { return IsLogin() ? service_->Account().name : std::string(); }
std::string GameSvcMgr::GetIDGameSvc() const { return IsLogin() ? service_->Account().id : std::string(); }
std::string GameSvcMgr::GetEMailGameSvc() const { return IsLogin() ? service_->Account().email : std::string(); }
std::string GameSvcMgr::GetServerAuthCode() const {
  return IsLogin() ? "zorvik:" + service_->Account().id : std::string();
}

void GameSvcMgr::SaveGameData() { CloudWrite(true); }
void GameSvcMgr::SaveModuleData() { CloudWrite(false); }

void GameSvcMgr::CloudWrite(bool info) {
  // Looks up the data manager when the answer arrives instead of capturing it, since it may be
  // gone by then.
  auto finish = [info](bool failed, const std::string& why) {
    auto* data = Game_Data_Manager::Existing();
    if (!data) return;
    // A failure sets saved_data_fail_ and then the finished flag as well, so code waiting for the
    // write to finish is released either way. A success does not clear an earlier failure.
    if (failed) {
      data->saved_data_fail_ = true;
      if (!why.empty())
        engine::Log::Warning(std::string("games service: the cloud copy of ") +
                             (info ? kInfoSaveName : kModulesSaveName) + " was not written: " + why);
    }
    (info ? data->saved_info_data_ : data->saved_modules_data_) = true;
  };
  if (!IsLogin()) {
    // The empty reason keeps this case out of the log.
    finish(true, {});
    return;
  }
  auto* data = Game_Data_Manager::Instance();
  const auto text = info ? data->GameDataToJoson() : data->ModuleDataToJson();
  if (!text || text->empty()) {
    finish(true, "there is no progress to write");
    return;
  }
  // The progress's own play time, so that the longest-played version wins
  // whatever the time of day it was written at.
  const int64_t seconds = data->current_game_data_.accumulate_play_time_;
  // Seconds become milliseconds within the range of int64_t: 3600 gives 3600000, a negative time
  // gives 0, and a value whose product would overflow is held at INT64_MAX.
  const int64_t played_ms = seconds > INT64_MAX / 1000 ? INT64_MAX : (seconds < 0 ? 0 : seconds * 1000);
  service_->CommitSave(info ? kInfoSaveName : kModulesSaveName, *text, played_ms, SaveDescription(),
                       [finish](const platform::CloudCommit& commit) { finish(!commit.ok, commit.error); });
}

// The two reads are independent: each is answered by its own callback, and one can fail while the
// other succeeds.
void GameSvcMgr::LoadSavedPhoneData() {
  CloudRead(true);
  CloudRead(false);
}

void GameSvcMgr::CloudRead(bool info) {
  auto deliver = [info](const std::string& text, bool ok) {
    auto* data = Game_Data_Manager::Existing();
    if (!data) return;
    if (info)
      data->PhoneInfoDataCallback(text, ok);
    else
      data->PhoneModulesDataCallback(text, ok);
  };
  // The loader asks only while signed in; answered as a failed read all the
  // same, so that it never waits for nothing.
  if (!IsLogin()) {
    deliver(std::string(), false);
    return;
  }
  service_->ReadSave(info ? kInfoSaveName : kModulesSaveName, [deliver, info](const platform::CloudSave& save) {
    if (!save.ok)
      engine::Log::Warning(std::string("games service: the cloud copy of ") +
                           (info ? kInfoSaveName : kModulesSaveName) + " was not read: " + save.error);
    // A failed read hands over empty text with false, never partial data.
    deliver(save.ok ? save.data : std::string(), save.ok);
  });
}
