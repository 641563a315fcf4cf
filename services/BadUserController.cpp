/*
 * Merges the shipped and the downloaded ban lists into one map and looks up the signed-in player's
 * id and e-mail among its keys. Start loads the shipped list before asking for the download, so a
 * check need not wait for the network. The download clears ready_ while it runs, then sets it and
 * checks the player again.
 */
#include "services/BadUserController.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "data/Settings.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/WebRequest.h"
#include "flow/Nix.h"
#include "services/GameSvcMgr.h"

void BadUserController::Awake() {
  if (!instance) instance = this;
  const std::string& host = Settings::Get().content_host_url;
  // One trailing slash is dropped because kListPath begins with one. Without a host url_ stays
  // empty, which makes DownloadBadUsers ask the games service.
  if (!host.empty()) url_ = (host.back() == '/' ? host.substr(0, host.size() - 1) : host) + kListPath;
}

void BadUserController::Start() {
  IsBadUser = false;
  LoadBadUsers();
  Patch();
}

bool BadUserController::AddList(const std::string& text) {
  // With exceptions turned off, unreadable text gives a discarded value, which is not an object
  // and is refused below.
  const auto list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_object() || !list.contains("badusers_") || !list["badusers_"].is_array()) return false;
  for (const auto& record : list["badusers_"]) {
    if (!record.is_object()) continue;
    auto text_of = [&](const char* key) {
      auto it = record.find(key);
      return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string uid = text_of("uid_"), eid = text_of("eid_");
    if (uid.empty() && eid.empty()) continue;
    baduser_map_.emplace(uid, eid);  // a uid_ already listed keeps its first eid_
  }
  return true;
}

void BadUserController::LoadBadUsers() {
  const auto text = engine::Resources::LoadText("Data/BadUsers_AOS");
  if (!text || text->empty() || !AddList(*text)) return;
  ready_ = true;
  CheckBadUser();
}

void BadUserController::Patch() {
  // A finished download blocks further ones even when it brought no list.
  if (badusers_downloaded_ || downloading_ || !Nix::IsConnectedNetwork()) return;
  download_ = StartCoroutine(DownloadBadUsers());
}

engine::Routine BadUserController::DownloadBadUsers() {
  downloading_ = true;
  ready_ = false;
  std::string body;
  if (!url_.empty()) {
    engine::WebResponse answer = co_await engine::WebRequest::Get(url_);
    if (!answer.IsNetworkError() && !answer.IsHttpError()) body = answer.body;
  } else {
    // The games service (embedded or a zorvik-server) serves the list itself.
    auto* svc = GameSvcMgr::Existing();
    if (svc && svc->Service()) {
      auto answer = std::make_shared<std::pair<bool, std::string>>(false, "");
      // The handler shares ownership of answer, so it can still write there if this coroutine has
      // gone.
      svc->Service()->Request("GET", kListPath, "", [answer](int status, const std::string& text) {
        answer->first = true;
        if (status == 200) answer->second = text;
      });
      while (!answer->first) co_await engine::NextFrame{};
      body = answer->second;
    }
  }
  if (!body.empty() && !AddList(body)) engine::Log::Warning("bad users: the downloaded list is not readable");
  // The shipped list is loaded again beside it: the download cleared ready_.
  if (auto shipped = engine::Resources::LoadText("Data/BadUsers_AOS"); shipped && !shipped->empty()) AddList(*shipped);
  // Must be set before CheckBadUser, which would otherwise take its not-ready branch.
  ready_ = true;
  badusers_downloaded_ = true;
  CheckBadUser();
  downloading_ = false;
}

void BadUserController::CheckBadUser() {
  IsBadUser = false;
  auto* svc = GameSvcMgr::Existing();
  if (!svc || !svc->IsLogin()) return;
  // LoadBadUsers sets ready_ before it calls back into this method, so the recursion ends. If the
  // shipped text cannot be read there is no call back and IsBadUser stays false.
  if (!ready_) {
    Patch();
    LoadBadUsers();
    return;
  }
  const std::string id = svc->GetIDGameSvc(), email = svc->GetEMailGameSvc();
  IsBadUser = (!id.empty() && baduser_map_.count(id)) || (!email.empty() && baduser_map_.count(email));
}
