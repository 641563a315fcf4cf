#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Who is signed in; every field empty when nobody is.
struct GamesAccount {
  std::string id;
  std::string name;
  std::string email;
  std::string picture_url;
};

// A saved game as read: `ok` false when it could not be read.
struct CloudSave {
  bool ok = false;
  bool exists = false;  // written at least once
  std::string data;
  int64_t played_time_ms = 0;
  std::string description;
  std::string error;
};

// The end of a commit: `ok`, or refused because the stored version was
// played longer (`conflict`, the stored one kept), or failed.
struct CloudCommit {
  bool ok = false;
  bool conflict = false;
  std::string error;
};

// The games service: accounts and cloud saved games. Every answer arrives
// later on the engine's main thread; one that is never answered (the service
// gone) is not called.
class GamesService {
 public:
  using Done = std::function<void(bool ok, const std::string& error)>;

  virtual ~GamesService() = default;
  // "embedded" or "remote".
  virtual std::string_view Kind() const = 0;
  virtual bool IsSignedIn() const = 0;
  virtual const GamesAccount& Account() const = 0;

  // Signs this device in without asking the player.
  virtual void SignInDevice(Done done) = 0;
  // Signs in with an e-mail address and password linked earlier, and makes
  // this device sign in to that account from now on.
  virtual void SignInEmail(const std::string& email, const std::string& password, Done done) = 0;
  // Links an e-mail address and password to the signed-in account, so that
  // another install can sign in to it.
  virtual void LinkEmail(const std::string& email, const std::string& password, Done done) = 0;
  // Forgets the session at once and revokes it at the service.
  virtual void SignOut() = 0;

  virtual void ReadSave(const std::string& name, std::function<void(const CloudSave&)> done) = 0;
  virtual void CommitSave(const std::string& name, const std::string& data, int64_t played_time_ms,
                          const std::string& description, std::function<void(const CloudCommit&)> done) = 0;
};

}  // namespace platform
