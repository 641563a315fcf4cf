/*
 * Answers the signed-in player's gem requests: reporting a count, asking for and taking a reserved
 * amount, and checking and claiming the connection event. ServeGem checks the method, the form and
 * uid, then picks the handler by path. The handlers compare the ids in the form with the account
 * before they touch that player's data. Outcomes such as an empty reservation or a changed event
 * are answered with 200 and a message; malformed or foreign requests get a 4xx.
 */
#include "service/GemRequests.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "service/Answers.h"
#include "service/Form.h"
#include "service/Limits.h"
#include "service/Secrets.h"

namespace service {
namespace {

using nlohmann::json;
using Fields = std::map<std::string, std::string>;

constexpr const char* kSuccess = "sucess";  // spelled as the game's clients read it

std::string Field(const Fields& f, const char* name) {
  auto it = f.find(name);
  return it == f.end() ? std::string() : it->second;
}

Response NotYours() { return Error(403, "forbidden", "a gem request may name only the signed-in player"); }

// The first test matters for accounts without an e-mail: text that normalizes to nothing would
// otherwise equal their empty address.
bool IsOwnEmail(const AccountRecord& account, const std::string& uid) {
  return !account.email.empty() && NormalizeEmail(uid) == account.email;
}

// A client's claim key: 1 to 64 of A-Z a-z 0-9 _ -; empty when none was sent.
bool ClaimKey(const Fields& f, std::string* key) {
  *key = Field(f, "claim");
  // No key is valid too; the callers then make up a random one.
  if (key->empty()) return true;
  return key->size() <= 64 && std::all_of(key->begin(), key->end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
         });
}

Response RecordCount(const Fields& f, const AccountRecord& account, RewardStore& store, std::int64_t now) {
  const std::string uid = Field(f, "uid"), email = Field(f, "email");
  // In these two reports uid holds a word in place of the account id, so only the email field ties
  // them to the player. The word is stored with the report.
  const bool tagged = uid == "RESTORE" || uid == "EVENT_GEM";
  if (uid != account.id && !tagged) return NotYours();
  if (email != account.id && !IsOwnEmail(account, email)) return NotYours();
  const auto low = ParseWhole(Field(f, "jewel"));
  if (!low || *low < INT32_MIN || *low > INT32_MAX) return Error(400, "bad_request", "jewel: a 32-bit whole number");
  std::int64_t jewel = *low;
  // Clients that know the whole count send it beside the low 32 bits.
  if (const std::string whole = Field(f, "jewel64"); !whole.empty()) {
    const auto full = ParseWhole(whole);
    // The low half is compared as a signed number, the way jewel carries it: a whole count of
    // 3000000000 goes with jewel -1294967296, and 4294967301 with 5.
    if (!full || *full < 0 || static_cast<std::int32_t>(static_cast<std::uint32_t>(*full & 0xffffffffLL)) != *low)
      return Error(400, "bad_request", "jewel64: the whole count whose low 32 bits are jewel");
    jewel = *full;
  }
  store.RecordGemReport(account.id, jewel, *low, tagged ? uid : "", now);
  return Answer(200, {{"message", kSuccess}});
}

Response AskReserved(const Fields& f, const AccountRecord& account, RewardStore& store) {
  const std::string uid = Field(f, "uid");
  // The event is the same for every player, so this question needs no check against the account.
  if (uid == "event") {
    const GemEvent event = store.CurrentEvent();
    return Answer(200, {{"message", kSuccess}, {"uid", "event"}, {"jewel", event.jewel}});
  }
  if (!IsOwnEmail(account, uid)) return NotYours();
  return Answer(200, {{"message", kSuccess}, {"uid", uid}, {"email", account.email}, {"jewel", store.Reservation(account.email)}});
}

Response ConsumeReserved(const Fields& f, const AccountRecord& account, RewardStore& store, std::int64_t now) {
  if (!IsOwnEmail(account, Field(f, "uid"))) return NotYours();
  std::string claim;
  if (!ClaimKey(f, &claim)) return Error(400, "bad_request", "claim: 1 to 64 of A-Z a-z 0-9 _ -");
  // The same claim again (its answer was lost): the same answer again, nothing taken twice.
  if (!claim.empty())
    if (auto paid = store.Granted(account.id, claim, "restore"))
      return Answer(200, {{"message", kSuccess}, {"jewel", *paid}});
  // A random key makes a request without a claim a grant of its own, which no later request can
  // repeat. The player gets what the store actually took, not an amount named by the client.
  const std::int64_t jewel =
      store.ConsumeReservation(account.id, account.email, claim.empty() ? RandomHex(16) : claim, now);
  if (jewel <= 0) return Answer(200, {{"message", "empty"}, {"jewel", 0}});
  return Answer(200, {{"message", kSuccess}, {"jewel", jewel}});
}

Response HasClaimed(const Fields& f, const AccountRecord& account, RewardStore& store) {
  if (Field(f, "uid") != account.id) return NotYours();
  const GemEvent event = store.CurrentEvent();
  // An amount of 0 means that no event is running, so the answer is then "false" whatever was
  // claimed before.
  const bool claimed = event.jewel > 0 && store.HasClaimed(account.id, event.event_id);
  return Answer(200, {{"message", claimed ? "true" : "false"}});
}

Response ClaimEvent(const Fields& f, const AccountRecord& account, RewardStore& store, std::int64_t now) {
  if (Field(f, "uid") != account.id) return NotYours();
  const auto jewel = ParseWhole(Field(f, "jewel"));
  if (!jewel || *jewel <= 0) return Error(400, "bad_request", "jewel: the event's amount, a whole number above 0");
  std::string claim;
  if (!ClaimKey(f, &claim)) return Error(400, "bad_request", "claim: 1 to 64 of A-Z a-z 0-9 _ -");
  // Looked up before the current event, so a repeated claim still gets its first answer after the
  // event has changed or ended.
  if (!claim.empty())
    if (auto paid = store.Granted(account.id, claim, "event"))
      return Answer(200, {{"message", kSuccess}, {"jewel", *paid}});
  GemEvent event;
  // The client names the amount it was shown, and the store decides on it. If the event now has
  // another amount, the answer carries the current one so the client can ask again; a granted
  // claim can therefore echo the client's number.
  switch (store.ClaimEvent(account.id, claim.empty() ? RandomHex(16) : claim, *jewel, now, &event)) {
    case ClaimOutcome::kGranted:
      return Answer(200, {{"message", kSuccess}, {"jewel", *jewel}});
    case ClaimOutcome::kAlreadyClaimed:
      return Answer(200, {{"message", "already"}});
    case ClaimOutcome::kAmountChanged:
      return Answer(200, {{"message", "changed"}, {"jewel", event.jewel}});
    case ClaimOutcome::kNoEvent:
      break;
  }
  return Answer(200, {{"message", "no_event"}});
}

}  // namespace

// Has to list the same paths as ServeGem, which does not check for an unknown one: a path added
// only here would end up in ClaimEvent.
bool IsGemPath(std::string_view path) {
  return path == "/api/proc.asp" || path == "/api/jewel.asp" || path == "/api/jewel_del.asp" ||
         path == "/api/eventJewelCnt.asp" || path == "/api/eventJewelProc.asp";
}

Response ServeGem(const Request& r, const AccountRecord& account, RewardStore& store, std::int64_t now_ms) {
  if (r.method != "POST") return Error(405, "method_not_allowed", "use POST");
  auto fields = ParseForm(r.body);
  if (!fields) return Error(400, "bad_request", "the body must be URL-encoded form fields");
  // Field gives an empty string for a missing field, so a missing and an empty uid are refused
  // alike, before any handler compares it.
  if (Field(*fields, "uid").empty()) return Error(400, "bad_request", "uid is required");
  const std::string_view path = r.path;
  if (path == "/api/proc.asp") return RecordCount(*fields, account, store, now_ms);
  if (path == "/api/jewel.asp") return AskReserved(*fields, account, store);
  if (path == "/api/jewel_del.asp") return ConsumeReserved(*fields, account, store, now_ms);
  if (path == "/api/eventJewelCnt.asp") return HasClaimed(*fields, account, store);
  return ClaimEvent(*fields, account, store, now_ms);
}

}  // namespace service
