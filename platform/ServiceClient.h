#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceCredential.h"
#include "platform/GamesService.h"
#include "platform/ServiceTransport.h"

namespace platform {

// The games service's client: the v1 requests (docs/server.md) over a
// transport, the same for the service in this process and a remote
// zorvik-server. Keeps the session token in memory only; the device
// credential lives in a file of its own.
class ServiceClient : public GamesService {
 public:
  ServiceClient(std::unique_ptr<ServiceTransport> transport, std::filesystem::path credential_file,
                DeviceCredential::RandomHex random = {});
  ~ServiceClient() override;

  std::string_view Kind() const override { return transport_->Kind(); }
  bool IsSignedIn() const override { return !token_.empty(); }
  const GamesAccount& Account() const override { return account_; }

  void SignInDevice(Done done) override;
  void SignInEmail(const std::string& email, const std::string& password, Done done) override;
  void LinkEmail(const std::string& email, const std::string& password, Done done) override;
  void SignOut() override;

  void ReadSave(const std::string& name, std::function<void(const CloudSave&)> done) override;
  void CommitSave(const std::string& name, const std::string& data, int64_t played_time_ms,
                  const std::string& description, std::function<void(const CloudCommit&)> done) override;

 private:
  // Sends `call` and hands its answer to `then` unless this client is gone by then.
  void Call(ServiceCall call, std::function<void(ServiceAnswer)> then);
  // A sign-in answered with a token: fetches the account, then ends the sign-in.
  void TakeSession(const ServiceAnswer& answer, std::function<void(bool, const std::string&)> then);
  // Ends a sign-in for everyone waiting on it.
  void FinishSignIn(bool ok, const std::string& error);
  // After an e-mail sign-in: a new device credential attached to that
  // account; `then` runs whatever the outcome.
  void AttachThisDevice(std::function<void()> then);
  // A 401 on a session request: the token is no longer good.
  void SessionRefused(const ServiceAnswer& answer);

  std::unique_ptr<ServiceTransport> transport_;
  std::filesystem::path credential_file_;
  DeviceCredential::RandomHex random_;
  std::string token_;
  GamesAccount account_;
  std::vector<Done> signing_in_;  // waiting for the sign-in in flight
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The text of a failed answer: the service's own message when it gave one.
std::string DescribeFailure(const ServiceAnswer& answer);

}  // namespace platform
