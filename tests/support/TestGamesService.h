#pragma once

// A games service for tests of its callers: one account whose sign-in,
// cloud reads and cloud writes answer a given number of seconds of game time
// later (0: at once), as the real client does, joining a sign-in already in
// flight.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/GamesService.h"
#include "services/GameSvcMgr.h"

class TestGamesService : public platform::GamesService {
 public:
  struct TestAccount {
    std::string id = {};
    double sign_in_seconds = 0;
    double cloud_read_seconds = 0;
    std::string info_text = {};
    std::string modules_text = {};
    double cloud_write_seconds = 0;
    bool cloud_write_fails = false;
    bool sign_in_fails = false;
    bool cloud_read_fails = false;
  };

  // `later` runs a call that many seconds of game time from now.
  using Later = std::function<void(std::function<void()>, double)>;
  TestGamesService(Later later, TestAccount account) : later_(std::move(later)), account_(std::move(account)) {}

  int sign_in_requests_ = 0;  // sign-ins that reached the service
  int cloud_reads_ = 0;       // reads of the progress text (one per cloud load)
  int cloud_writes_ = 0;      // writes of either text
  std::vector<int64_t> written_played_ms_;
  std::vector<std::string> written_descriptions_;

  std::string_view Kind() const override { return "test"; }
  bool IsSignedIn() const override { return signed_in_; }
  const platform::GamesAccount& Account() const override { return signed_in_ ? shown_ : empty_; }

  void SignInDevice(Done done) override {
    waiting_.push_back(std::move(done));
    if (waiting_.size() > 1) return;
    ++sign_in_requests_;
    After(account_.sign_in_seconds, [this] {
      signed_in_ = !account_.sign_in_fails;
      shown_ = {account_.id, "Player " + account_.id, account_.id + "@example.org", ""};
      auto waiting = std::move(waiting_);
      waiting_.clear();
      for (auto& d : waiting) d(signed_in_, signed_in_ ? std::string() : std::string("refused"));
    });
  }
  void SignInEmail(const std::string&, const std::string&, Done done) override { SignInDevice(std::move(done)); }
  void LinkEmail(const std::string&, const std::string&, Done done) override { done(true, {}); }
  void SignOut() override { signed_in_ = false; }

  void ReadSave(const std::string& name, std::function<void(const platform::CloudSave&)> done) override {
    const bool info = name == GameSvcMgr::kInfoSaveName;
    if (info) ++cloud_reads_;
    platform::CloudSave save;
    save.ok = signed_in_ && !account_.cloud_read_fails;
    save.data = info ? account_.info_text : account_.modules_text;
    save.exists = save.ok && !save.data.empty();
    After(account_.cloud_read_seconds, [done = std::move(done), save] { done(save); });
  }
  void CommitSave(const std::string&, const std::string&, int64_t played_ms, const std::string& description,
                  std::function<void(const platform::CloudCommit&)> done) override {
    ++cloud_writes_;
    written_played_ms_.push_back(played_ms);
    written_descriptions_.push_back(description);
    platform::CloudCommit commit;
    commit.ok = !account_.cloud_write_fails;
    if (!commit.ok) commit.error = "refused";
    After(account_.cloud_write_seconds, [done = std::move(done), commit] { done(commit); });
  }

 private:
  void After(double seconds, std::function<void()> call) {
    if (seconds <= 0)
      call();
    else
      later_(std::move(call), seconds);
  }

  Later later_;
  TestAccount account_;
  bool signed_in_ = false;
  platform::GamesAccount shown_;
  platform::GamesAccount empty_;
  std::vector<Done> waiting_;
};

// Gives `manager` a test service with this account, answering through the
// manager's own timed calls; the service stays the manager's.
inline TestGamesService* UseTestService(GameSvcMgr& manager, TestGamesService::TestAccount account) {
  auto service = std::make_unique<TestGamesService>(
      [&manager](std::function<void()> call, double seconds) { manager.Invoke(std::move(call), seconds); },
      std::move(account));
  TestGamesService* raw = service.get();
  manager.UseService(std::move(service));
  return raw;
}
