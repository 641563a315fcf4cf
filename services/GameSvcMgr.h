#pragma once

#include <functional>
#include <memory>
#include <string>

#include "flow/SceneSingleton.h"
#include "platform/GamesService.h"

namespace platform {
class Messaging;
}

// Gateway to the games service: sign-in, who is signed in, and the two cloud
// saved games that mirror the progress. It only moves bytes; when a cloud
// copy is used is Game_Data_Manager's decision. Without a service (unit
// scenes) a sign-in fails at once and nothing reaches a cloud.
class GameSvcMgr : public SceneSingleton<GameSvcMgr> {
 public:
  static constexpr const char* kInfoSaveName = "zorvik_info_data";
  static constexpr const char* kModulesSaveName = "zorvik_modules_data";

  bool user_login_fail_ = false;        // the start-up sign-in failed
  platform::Messaging* auth = nullptr;  // the authentication service, from InitializeGameSvc

  // The app hands over the service before the scene starts.
  void UseService(std::unique_ptr<platform::GamesService> service);
  platform::GamesService* Service() const { return service_.get(); }

  // Once, when the in-game state starts, before any sign-in.
  void InitializeGameSvc();

  virtual bool IsLogin() const { return service_ && service_->IsSignedIn(); }
  // Signs in this device, silently; `callback` gets the result, at once with
  // true when already signed in.
  virtual void Login(std::function<void(bool)> callback);
  // The menu's sign-in: with the e-mail sign-in of the settings when there is
  // one, else as this device; a different account from the owner of the local
  // progress reloads the game with that account's progress. Nothing when
  // already signed in.
  void Login();
  void Logout();

  // Address of the signed-in player's picture; empty when there is none.
  std::string GetImageGameSvc() const;
  std::string GetNameGameSvc() const;
  virtual std::string GetIDGameSvc() const;
  std::string GetEMailGameSvc() const;
  // The code the authentication service's sign-in takes; empty when signed out.
  std::string GetServerAuthCode() const;

  // Write the progress / the modules text to the cloud and report the write
  // finished (and failed, when it did) in Game_Data_Manager's flags.
  virtual void SaveGameData();
  virtual void SaveModuleData();
  // Reads both cloud texts and hands them to Game_Data_Manager's callbacks.
  virtual void LoadSavedPhoneData();

 private:
  void LoginCompleted(bool ok);
  void CloudWrite(bool info);
  void CloudRead(bool info);
  // After a device sign-in: links the configured e-mail sign-in to the account.
  void LinkConfiguredEmail();

  std::unique_ptr<platform::GamesService> service_;
  bool linking_email_ = false;  // one link at a time, however many sign-ins joined
};
