/*
 * Answers sign-ins, cloud reads and cloud writes from a test account, or as failures when there is
 * none. Results reach the Login callback or Game_Data_Manager, either inside the call or after a
 * delay through Later, so callers must be ready for an answer before the call returns.
 */
#include "services/GameSvcMgr.h"

#include "data/Game_Data_Manager.h"

void GameSvcMgr::Login(std::function<void(bool)> callback) {
  if (IsLogin()) {
    callback(true);
    return;
  }
  ++sign_in_requests_;
  // There is no service to ask yet: it cannot be reached.
  if (!test_account_) {
    callback(false);
    return;
  }
  Later(
      [this, callback = std::move(callback)] {
        signed_in_ = true;
        callback(true);
      },
      test_account_->sign_in_seconds);
}

void GameSvcMgr::LoadSavedPhoneData() {
  ++cloud_reads_;
  if (!IsLogin()) {
    auto* data = Game_Data_Manager::Instance();
    data->PhoneInfoDataCallback(std::string(), false);
    data->PhoneModulesDataCallback(std::string(), false);
    return;
  }
  Later(
      [this] {
        auto* data = Game_Data_Manager::Instance();
        data->PhoneInfoDataCallback(test_account_->info_text, true);
        data->PhoneModulesDataCallback(test_account_->modules_text, true);
      },
      test_account_->cloud_read_seconds);
}

void GameSvcMgr::SaveGameData() { CloudWrite(true); }
void GameSvcMgr::SaveModuleData() { CloudWrite(false); }

void GameSvcMgr::CloudWrite(bool info) {
  ++cloud_writes_;
  auto finish = [info](bool failed) {
    // Existing is used so that a late answer does not create a data manager just to set flags on
    // it.
    auto* data = Game_Data_Manager::Existing();
    if (!data) return;
    if (failed) data->saved_data_fail_ = true;
    (info ? data->saved_info_data_ : data->saved_modules_data_) = true;
  };
  // IsLogin can be overridden, so the account is checked separately before it is read below.
  if (!IsLogin() || !test_account_) {
    finish(true);
    return;
  }
  Later([finish, fails = test_account_->cloud_write_fails] { finish(fails); }, test_account_->cloud_write_seconds);
}

// Changing the account also signs out, so the next Login asks again under the new one.
void GameSvcMgr::UseTestAccount(std::optional<TestAccount> account) {
  test_account_ = std::move(account);
  signed_in_ = false;
}

void GameSvcMgr::Later(std::function<void()> call, double seconds) {
  if (seconds <= 0)
    call();
  else
    Invoke(std::move(call), seconds);
}
