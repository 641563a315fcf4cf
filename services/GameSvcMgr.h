#pragma once

#include <functional>
#include <optional>
#include <string>

#include "flow/SceneSingleton.h"

// Gateway to the games service (sign-in, cloud saved games). For now nobody
// is ever signed in in the game: a sign-in fails at once, the cloud saves do
// nothing and a cloud read answers at once as a failed read. The operations
// are virtual so that the service client can take their place.
class GameSvcMgr : public SceneSingleton<GameSvcMgr> {
 public:
  virtual bool IsLogin() const { return signed_in_; }
  virtual std::string GetIDGameSvc() const { return signed_in_ ? test_account_->id : std::string(); }

  // Signs in; `callback` gets the result, at once with true when already
  // signed in.
  virtual void Login(std::function<void(bool)> callback);
  // Signs out; the next sign-in asks the service again.
  virtual void Logout() { signed_in_ = false; }

  // Writes the progress text / the modules text to the cloud and reports
  // the write finished (and failed, when it did) in Game_Data_Manager's flags.
  // Signed out, a write fails at once.
  virtual void SaveGameData();
  virtual void SaveModuleData();
  // Reads both cloud texts and hands them to Game_Data_Manager's callbacks.
  virtual void LoadSavedPhoneData();

  // For tests of the callers only; the game never sets one. With an account,
  // a sign-in succeeds as that account, answered `sign_in_seconds` of game
  // time later, a cloud read answers `cloud_read_seconds` later with the
  // account's two texts (0: at once), and a cloud write answers
  // `cloud_write_seconds` later, failed when `cloud_write_fails`.
  struct TestAccount {
    std::string id = {};
    double sign_in_seconds = 0;
    double cloud_read_seconds = 0;
    std::string info_text = {};
    std::string modules_text = {};
    double cloud_write_seconds = 0;
    bool cloud_write_fails = false;
  };
  void UseTestAccount(std::optional<TestAccount> account);
  int sign_in_requests_ = 0;  // sign-ins that reached the service
  int cloud_reads_ = 0;
  int cloud_writes_ = 0;

 private:
  // Runs `call` `seconds` of game time from now; at once for 0.
  void Later(std::function<void()> call, double seconds);
  // One cloud write: of the progress text (info) or of the modules text.
  void CloudWrite(bool info);

  std::optional<TestAccount> test_account_;
  bool signed_in_ = false;
};
