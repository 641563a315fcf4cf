/*
 * Reports gem counts to the gem server and collects gems it holds for the player. Reports wait in
 * a queue that one coroutine sends in order. Restored and event gems follow the same path: ask for
 * the amount, save a claim key with the progress, request the grant under that key, then clear the
 * key and pay out. Because the key is saved before the grant request, a lost answer can be asked
 * for again under the same key.
 */
#include "services/InAppPurchaser.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "board/MainBoard.h"
#include "data/Game_Data.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "events/Event_Manager.h"
#include "flow/Nix.h"
#include "services/GameSvcMgr.h"

namespace {

using nlohmann::json;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The answer as GemData's fields ("message", "jewel"); message empty when it is not one.
GemData ReadGemData(const std::string& body) {
  // Fields that are missing or of the wrong type keep their defaults, so jewel stays 0 unless the
  // answer holds an integer.
  GemData d;
  const json j = json::parse(body, nullptr, false);
  if (!j.is_object()) return d;
  if (auto it = j.find("message"); it != j.end() && it->is_string()) d.message = *it;
  if (auto it = j.find("jewel"); it != j.end() && it->is_number_integer()) d.jewel = it->get<int64_t>();
  return d;
}

bool SignedIn() {
  auto* svc = GameSvcMgr::Existing();
  return svc && svc->IsLogin() && svc->Service();
}

void SaveProgress() {
  if (auto* data = Game_Data_Manager::Existing()) data->SaveGameDataAll(false, false);
}

// The progress record, when the board is still there.
Game_Data* Progress() { return MainBoard::Current() ? &Game_Data_Manager::Instance()->current_game_data_ : nullptr; }

}  // namespace

// Reports live only in memory, so those still unsent are dropped here.
void InAppPurchaser::OnDestroy() { queue_.clear(); }

void InAppPurchaser::UpdateChangeGem(int64_t current_gem_count, const std::string& receipt) {
  if (!Nix::IsConnectedNetwork() || !SignedIn()) return;
  auto* svc = GameSvcMgr::Instance();
  GemData report;
  report.jewel = current_gem_count;
  report.uid = svc->GetIDGameSvc();
  report.email = svc->GetEMailGameSvc();
  report.receipt = receipt;
  report.date = engine().GetClocks().DeviceNow();
  queue_.push_back(std::move(report));
  // Only one uploader runs at a time; a report added while it is busy is picked up by its loop.
  if (!upload_routine_.Running()) upload_routine_ = StartCoroutine(UpdateGemCount());
}

// The path and fields are taken by value so that the coroutine owns them while it is suspended.
// The reply is shared with the handler, and callers read the outcome from it once the wait is
// over.
engine::Routine InAppPurchaser::Post(std::string path, std::vector<std::pair<std::string, std::string>> fields,
                                     std::shared_ptr<Reply> reply) {
  auto* svc = GameSvcMgr::Existing();
  if (!svc || !svc->Service()) {
    // Marked done without a service too; callers go on only with status 200.
    reply->done = true;
    co_return;
  }
  svc->Service()->Request("POST", path, engine::EncodeForm(fields), [reply](int status, const std::string& body) {
    reply->done = true;
    reply->status = status;
    reply->body = body;
  });
  while (!reply->done) co_await engine::NextFrame{};
}

engine::Routine InAppPurchaser::UpdateGemCount() {
  while (!queue_.empty()) {
    if (!Nix::IsConnectedNetwork()) {
      // Losing the network drops every queued report, not just the first.
      queue_.clear();
      co_return;
    }
    const GemData report = queue_.front();
    // Example: 4294967301 is 2^32 + 5, so "jewel" is sent as 5 and "jewel64" as 4294967301. A
    // count of 3000000000 goes out in "jewel" as -1294967296.
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(report.jewel) & 0xffffffffu);
    // Each attempt gets a fresh reply, so a retry cannot mistake the last attempt's done flag for
    // its own.
    auto reply = std::make_shared<Reply>();
    // "jewel" keeps the low 32 bits the server has always read; "jewel64" carries the whole count.
    Fields fields1 = {{"uid", report.receipt.empty() ? report.uid : report.receipt},
                   {"email", report.email.empty() ? report.uid : report.email},
                   {"jewel", std::to_string(static_cast<int32_t>(low))},
                   {"jewel64", std::to_string(report.jewel)}};
    co_await Post("/api/proc.asp", std::move(fields1), reply);
    if (reply->status == 200) {
      queue_.pop_front();
    } else if (reply->status == 400 || reply->status == 403) {
      // Refused for what it says, not for the network: sending it again cannot help.
      engine::Log::Warning("gem server: a gem report was refused (status " + std::to_string(reply->status) + ")");
      queue_.pop_front();
    }
    // After any other status the report is still at the front and is sent again after this pause,
    // ahead of later ones.
    co_await engine::WaitSeconds{1};
  }
}

// Unique per account: the clock to the tick and a count of this run's keys. It
// takes nothing from the game's random generator, so a seeded run plays the same.
std::string InAppPurchaser::NewClaimKey() {
  static uint64_t made = 0;
  char text[48];
  // Sixteen hex digits of the clock, then at least eight of the count: the first key of a run ends
  // in 00000001. At most 32 digits are written, which fits the buffer.
  std::snprintf(text, sizeof text, "%016llx%08llx",
                static_cast<unsigned long long>(engine().GetClocks().DeviceNow().time_since_epoch().count()),
                static_cast<unsigned long long>(++made));
  return text;
}

void InAppPurchaser::CheckRewardGem() {
  if (!Nix::IsConnectedNetwork()) return;
  // An older restore is stopped so that two cannot run side by side. If it had already saved its
  // key, the new one continues with that key.
  StopCoroutine(restore_routine_);
  restore_routine_ = StartCoroutine(GetRewardGemCount());
}

engine::Routine InAppPurchaser::GetRewardGemCount() {
  auto* svc = GameSvcMgr::Existing();
  const std::string email = svc && svc->IsLogin() ? svc->GetEMailGameSvc() : std::string();
  Game_Data* data = Progress();
  if (email.empty() || !data) co_return;
  // A grant asked for earlier whose answer was lost is asked again under its key first.
  std::string claim = data->gem_restore_claim_;
  // No saved key means nothing is pending, so the server is first asked whether gems are held for
  // this e-mail.
  if (claim.empty()) {
    auto asked = std::make_shared<Reply>();
    Fields fields2 = {{"uid", email}};
    co_await Post("/api/jewel.asp", std::move(fields2), asked);
    const GemData reserved = ReadGemData(asked->body);
    if (asked->status != 200 || reserved.message != "sucess" || reserved.jewel <= 0) co_return;
    reward_jem_ = reserved.jewel;
    // Looked up again after the wait, because the board may have gone while the coroutine was
    // suspended.
    if (!(data = Progress())) co_return;
    claim = NewClaimKey();
    // Stored and saved before the grant is requested; the other order could lose the key together
    // with the answer.
    data->gem_restore_claim_ = claim;
    SaveProgress();
  }
  auto taken = std::make_shared<Reply>();
  Fields fields3 = {{"uid", email}, {"claim", claim}};
    co_await Post("/api/jewel_del.asp", std::move(fields3), taken);
  if (!(data = Progress()) || taken->status != 200) co_return;  // the key stays: the next start asks again
  const GemData answer = ReadGemData(taken->body);
  // Any answer with status 200 settles the claim, a refusal included, so the next start asks
  // afresh.
  data->gem_restore_claim_.clear();
  if (answer.message != "sucess") {
    SaveProgress();
    co_return;
  }
  // The grant's own figure wins; if it is 0 after 50 were announced, 50 is used.
  const int64_t amount = answer.jewel > 0 ? answer.jewel : reward_jem_;
  UpdateChangeGem(amount, "RESTORE");
  Event_Manager::Instance()->RewardGem(RewardGem::restore, amount);  // saves, with the key gone
  reward_jem_ = 0;
}

void InAppPurchaser::CheckEventRewardGem() {
  if (!Nix::IsConnectedNetwork()) return;
  StopCoroutine(event_routine_);
  event_routine_ = StartCoroutine(GetEventRewardGem());
}

engine::Routine InAppPurchaser::GetEventRewardGem() {
  // Event gems wait until the restore has ended and then ten seconds more; with no restore running
  // they start at once.
  if (restore_routine_.Running()) {
    while (restore_routine_.Running()) co_await engine::WaitSeconds{1};
    co_await engine::WaitSeconds{10};
  }
  auto* svc = GameSvcMgr::Existing();
  if (!Nix::IsConnectedNetwork() || !svc || !svc->IsLogin() || svc->GetIDGameSvc().empty()) co_return;
  const std::string id = svc->GetIDGameSvc();
  Game_Data* data = Progress();
  if (!data) co_return;
  std::string claim;
  int64_t amount = 0;
  // The saved text is the key, a colon and the amount: "k:30" gives claim "k" and amount 30. Keys
  // hold only hex digits, so the first colon is the separator. Without a colon the amount stays 0
  // and the server is asked again below.
  if (const std::string& pending = data->gem_event_claim_; !pending.empty()) {
    const auto colon = pending.find(':');
    claim = pending.substr(0, colon);
    if (colon != std::string::npos) amount = std::atoll(pending.c_str() + colon + 1);
  }
  if (claim.empty() || amount <= 0) {
    auto asked = std::make_shared<Reply>();
    Fields fields4 = {{"uid", "event"}};
    // The fixed uid "event" asks for the event's amount; the player's own id is used in the next
    // request.
    co_await Post("/api/jewel.asp", std::move(fields4), asked);
    const GemData event = ReadGemData(asked->body);
    if (asked->status != 200 || event.message != "sucess" || event.jewel <= 0) co_return;
    amount = event.jewel;
    auto counted = std::make_shared<Reply>();
    Fields fields5 = {{"uid", id}};
    co_await Post("/api/eventJewelCnt.asp", std::move(fields5), counted);
    if (counted->status != 200) co_return;
    const json cnt = json::parse(counted->body, nullptr, false);
    // Only the text "false" lets the claim go on; a missing message reads as empty and ends the
    // routine.
    if (!cnt.is_object() || cnt.value("message", std::string()) != "false") co_return;
    if (!(data = Progress())) co_return;
    claim = NewClaimKey();
    // The amount is saved beside the key because the grant request sends both, and a repeat skips
    // the questions above.
    data->gem_event_claim_ = claim + ":" + std::to_string(amount);
    SaveProgress();
  }
  auto claimed = std::make_shared<Reply>();
  Fields fields6 = {{"uid", id}, {"jewel", std::to_string(amount)}, {"claim", claim}};
    co_await Post("/api/eventJewelProc.asp", std::move(fields6), claimed);
  if (!(data = Progress()) || claimed->status != 200) co_return;  // the key stays: the next start asks again
  const GemData answer = ReadGemData(claimed->body);
  data->gem_event_claim_.clear();
  if (answer.message != "sucess") {
    // Saved here so that the settled key does not come back at the next start.
    SaveProgress();
    co_return;
  }
  // As with a restore, the announced amount stands in when the grant names none above 0.
  const int64_t granted = answer.jewel > 0 ? answer.jewel : amount;
  UpdateChangeGem(granted, "EVENT_GEM");
  Event_Manager::Instance()->RewardGem(RewardGem::connect_event, granted);
}
