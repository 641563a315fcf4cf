/*
 * Fetches the five leaderboards and lays them out as rows on the service board popup. Open shows a
 * loading page and sends one request per board; the replies share one Pending record, and the last
 * to arrive passes all the answers to Show. Show reopens the page and has AddBoard turn each
 * answer into a heading, entries, gaps and notes. A board's position in the array ties its
 * request, name and score format together, so the order must match throughout.
 */
#include "ui/LeaderboardScreen.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "data/Settings.h"
#include "engine/JsonFields.h"
#include "engine/TextFormat.h"
#include "flow/Nix.h"
#include "services/GameSvcMgr.h"
#include "ui/LeaderboardRow.h"
#include "ui/LocalizationManager.h"
#include "ui/RowList.h"
#include "ui/ServiceBoardPopup.h"
#include "ui/UI_Manager.h"

namespace {

using nlohmann::json;

std::string L(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

ServiceBoardPopup* Page() {
  auto* ui = UI_Manager::Existing();
  return ui ? ui->popup_service_board_.Get() : nullptr;
}

struct Entry {
  std::string name;
  int64_t score = 0;
  bool me = false;
};

// An entry of the answer, or nothing when it lacks a rank.
bool Read(const json& e, int64_t* rank, Entry* out) {
  *rank = engine::JsonInteger(e, "rank");
  // Ranks start at 1, which lets AddBoard use 0 for "no row yet". On false, out is untouched but
  // *rank has been overwritten.
  if (*rank < 1) return false;
  out->name = engine::JsonText(e, "display_name");
  out->score = engine::JsonInteger(e, "score");
  return true;
}

// A missing or mistyped list reads as empty, so the callers' loops simply do nothing.
json Array(const json& answer, const char* key) {
  auto it = answer.find(key);
  return it != answer.end() && it->is_array() ? *it : json::array();
}

// The play-time board holds milliseconds.
std::string Score(int board, int64_t score) {
  // Whole seconds only: 61999 ms becomes 61.
  if (board == 1) return Nix::ConvertTime(static_cast<double>(score / 1000), Nix::ConvertTimeType::simple);
  return engine::GroupThousands(score);
}

// One board's part of the list: its heading, the top entries, and the player
// with the nearest neighbour on each side, a gap row where ranks jump.
void AddBoard(RowList& list, int board, const json& answer) {
  const std::string name = L("leaderboard_name_" + std::to_string(board + 1));
  int64_t my_rank = 0;
  Entry me;
  // The contains check must come first: indexing a const json object with an absent key is
  // undefined.
  const bool ranked = answer.is_object() && answer.contains("player") && Read(answer["player"], &my_rank, &me);
  list.Add<LeaderboardRow>([&](LeaderboardRow& row) {
    row.ShowHeading(name, ranked ? engine::FormatIndexed(L("leaderboard_your_rank"), {std::to_string(my_rank)}) : "");
  });
  if (!answer.is_object()) {
    list.Add<LeaderboardRow>([&](LeaderboardRow& row) { row.ShowNote(L("ui_board_fail")); });
    return;
  }
  // Keyed by rank, the map sorts the rows and merges the top with the neighbours. For a player
  // ranked 7 it may hold 1, 2, 3, 6, 7, 8, giving one gap row between 3 and 6; at rank 5, 4
  // follows 3 and there is none.
  std::map<int64_t, Entry> shown;
  int top = 0;
  for (const json& e : Array(answer, "top")) {
    int64_t rank = 0;
    Entry entry;
    if (top < LeaderboardScreen::kTopShown && Read(e, &rank, &entry)) {
      shown.emplace(rank, entry);
      ++top;
    }
  }
  if (ranked) {
    me.me = true;
    // Assigned, not emplaced, so a player already among the top entries replaces that row and gets
    // the highlight.
    shown[my_rank] = me;
    for (const json& e : Array(answer, "around")) {
      int64_t rank = 0;
      Entry entry;
      if (Read(e, &rank, &entry) && (rank == my_rank - 1 || rank == my_rank + 1)) shown.emplace(rank, entry);
    }
  }
  int64_t last = 0;
  bool odd = false;
  for (const auto& [rank, entry] : shown) {
    if (last && rank > last + 1) list.Add<LeaderboardRow>([](LeaderboardRow& row) { row.ShowGap(); });
    list.Add<LeaderboardRow>(
        [&](LeaderboardRow& row) { row.ShowEntry(rank, entry.name, Score(board, entry.score), entry.me, odd); });
    odd = !odd;
    last = rank;
  }
  if (!ranked) list.Add<LeaderboardRow>([&](LeaderboardRow& row) { row.ShowNote(L("leaderboard_not_ranked")); });
}

}  // namespace

void LeaderboardScreen::Open() {
  // Counts calls, including those that return below without opening anything.
  ++open_count_;
  ServiceBoardPopup* popup = Page();
  auto* games = GameSvcMgr::Existing();
  if (!popup || !games || !games->Service()) return;
  popup->OpenPopup(L("ui_leaderboards"), L("ui_board_loading"));
  const Settings& s = Settings::Get();
  const std::vector<std::string> boards = {s.leaderboard_1, s.leaderboard_2, s.leaderboard_3, s.leaderboard_4,
                                           s.leaderboard_5};
  struct Pending {
    // Null marks a board as unread until a good reply replaces it.
    json answers = json::array({nullptr, nullptr, nullptr, nullptr, nullptr});
    int left = kBoards;
  };
  auto pending = std::make_shared<Pending>();
  engine::Ref<ServiceBoardPopup> page(popup);
  // Read after OpenPopup, so replies are dropped if the popup's count has moved on by the time
  // they are all in.
  const int opening = popup->Openings();
  for (int i = 0; i < kBoards; ++i) {
    games->Service()->Request("GET", "/v1/leaderboards/" + boards[i], "",
                              [page, pending, i, opening](int status, const std::string& body) {
                                // Parsing without exceptions turns a malformed body into a
                                // discarded value, which fails the object test and leaves the
                                // null.
                                json answer = json::parse(body, nullptr, false);
                                if (status == 200 && answer.is_object()) pending->answers[i] = std::move(answer);
                                // Failed replies count down too; otherwise one failure would leave
                                // the page loading forever.
                                if (--pending->left > 0) return;
                                ServiceBoardPopup* p = page.Get();
                                if (p && p->IsShown() && p->Openings() == opening) Show(pending->answers);
                              });
  }
}

void LeaderboardScreen::Show(const json& boards) {
  ServiceBoardPopup* popup = Page();
  if (!popup) return;
  popup->OpenPopup(L("ui_leaderboards"), "");
  RowList* list = popup->ShowList(popup->leaderboard_list_);
  if (!list) return;
  // A short or non-array input gives the remaining boards null, which AddBoard shows as a failure
  // note.
  for (int i = 0; i < kBoards; ++i)
    AddBoard(*list, i, boards.is_array() && i < int(boards.size()) ? boards[i] : json());
}
