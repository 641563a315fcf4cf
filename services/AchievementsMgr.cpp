/*
 * Follows the player's achievements and scores and reports them to the games service. The table is
 * loaded first, then the player's list is requested and kept for ids the table knows. Game events
 * only raise or set Current_Percent in memory; the FixedUpdate tick compares it with
 * Percent_Completed, the service's value, and sends what has grown. Reports go out one at a time,
 * and leaderboard scores follow in a coroutine once no achievement is waiting. The screens are
 * opened from here too, after a login if one is needed.
 */
#include "services/AchievementsMgr.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "board/Module_Manager.h"
#include "data/Game_Data_Manager.h"
#include "data/Game_Data.h"
#include "data/Settings.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "flow/Game_Manager.h"
#include "flow/Nix.h"
#include "services/AchievementTable.h"
#include "services/BadUserController.h"
#include "services/GameSvcMgr.h"
#include "services/Time_Manager.h"
#include "ui/AchievementsScreen.h"
#include "ui/LeaderboardScreen.h"
#include "ui/LocalizationManager.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/UI_Manager.h"

namespace {

using nlohmann::json;

// The types that advance by counting events. Both IncAchievement overloads ignore other types,
// which have their own update methods.
bool Counted(AchievementType type) {
  return type == AchievementType::Connection || type == AchievementType::Booster ||
         type == AchievementType::BreakDown || type == AchievementType::Booster_Battery ||
         type == AchievementType::Battery_Change;
}

bool Banned() {
  auto* bad = BadUserController::Existing();
  return bad && bad->IsBadUser;
}

bool SignedIn() {
  auto* svc = GameSvcMgr::Existing();
  return svc && svc->IsLogin();
}

// Shortest wait, in engine time, between the answer to one list request and the next automatic
// one.
constexpr double kListRetrySeconds = 60;

}  // namespace

void AchievementsMgr::LoadAchievements() {
  ++load_count_;
  if (achievements_loaded_) return;
  achievementdatas.clear();
  const auto text = engine::Resources::LoadText("Data/Achievements");
  if (!text) return;
  const auto rows = AchievementTable::Parse(*text);
  if (!rows) {
    engine::Log::Error("LoadAchievements load error");
    return;
  }
  uncompleted_achievements.clear();
  // The table must be filled before the list is requested, because the answer handler drops ids it
  // cannot find here. If two rows share a key, the later one wins.
  for (const AchievementData& d : *rows) achievementdatas[d.key_] = d;
  if (SignedIn()) RequestList();
}

void AchievementsMgr::RequestList() {
  auto* svc = GameSvcMgr::Existing();
  // loading_list_ allows one request at a time; it is released in the answer, whether that
  // succeeds or not.
  if (loading_list_ || !svc || !svc->Service()) return;
  loading_list_ = true;
  // The answer may come after this object is gone, so the callback holds a Ref and checks it
  // instead of capturing this.
  engine::Ref<AchievementsMgr> self(this);
  svc->Service()->Request("GET", "/v1/achievements", "", [self](int status, const std::string& body) {
    AchievementsMgr* me = self.Get();
    if (!me) return;
    me->loading_list_ = false;
    // Set before the answer is judged, so a failed or empty list also waits before it is asked for
    // again.
    me->next_list_try_ = engine::Time::time() + kListRetrySeconds;
    const json answer = json::parse(body, nullptr, false);
    if (status != 200 || !answer.is_object() || !answer.contains("achievements") ||
        !answer["achievements"].is_array()) {
      engine::Log::Warning("achievements: the player's list could not be read (status " + std::to_string(status) +
                           ")");
      return;
    }
    me->uncompleted_achievements.clear();
    for (const auto& a : answer["achievements"]) {
      if (!a.is_object() || !a.contains("id") || !a["id"].is_string()) continue;
      const std::string id = a["id"];
      // Only achievements of the game's own table can be followed.
      if (!me->achievementdatas.count(id)) continue;
      Achievement entry;
      entry.Completed = a.value("completed", false);
      entry.Hidden = a.value("hidden", false);
      entry.Percent_Completed = a.value("percent", 0.0);
      // Both percentages start equal, so nothing is reported until the game computes more than the
      // service already holds.
      entry.Current_Percent = entry.Percent_Completed;
      me->uncompleted_achievements[id] = entry;
    }
    // A list without a single known achievement does not count as loaded, so UpdateAchivements
    // keeps asking for it.
    if (!me->uncompleted_achievements.empty()) me->achievements_loaded_ = true;
  });
}

// Calls each for the entries of one type that are still below 100 percent. The callback may change
// the entry, but must not add or remove entries while the loop is running.
template <class F>
void AchievementsMgr::ForOpen(AchievementType type, F&& each) {
  if (!achievements_loaded_) return;
  for (auto& [id, a] : uncompleted_achievements) {
    if (a.Completed || a.Current_Percent >= 100) continue;
    auto data = achievementdatas.find(id);
    if (data == achievementdatas.end() || data->second.type_ != type) continue;
    each(id, a, data->second);
  }
}

void AchievementsMgr::AchivementProgress(const std::string& key, double current_value, double target_value) {
  if (!achievements_loaded_) return;
  auto it = uncompleted_achievements.find(key);
  if (it == uncompleted_achievements.end() || it->second.Completed || it->second.Current_Percent >= 100) return;
  // Sets the percentage from the totals rather than adding to it: 3 of 10 gives 30. Testing for a
  // reached target first caps the result at 100 and keeps a target of 0 from being divided by when
  // the current value is 0 or more.
  it->second.Current_Percent = target_value <= current_value ? 100.0 : current_value / target_value * 100.0;
}

void AchievementsMgr::AchivementCompare(const std::string& key, int64_t current_value, int64_t target_value) {
  if (!achievements_loaded_) return;
  auto it = uncompleted_achievements.find(key);
  if (it == uncompleted_achievements.end() || it->second.Completed || it->second.Current_Percent >= 100) return;
  // Only an exact match counts: a target of 777 is not met by 778. Once met it stays met, as the
  // check above turns away entries at 100.
  if (current_value == target_value) it->second.Current_Percent = 100;
}

void AchievementsMgr::IncAchievement(AchievementType type) {
  if (!Counted(type)) return;
  ForOpen(type, [&](const std::string& id, Achievement& a, const AchievementData& d) {
    const double target = static_cast<double>(d.value001_);
    // One more than the count its percentage stands for; rounded so that 30 % of 10 is 3, not 2.999.
    const double count = std::round(target * a.Current_Percent * 0.01 * 1e6) / 1e6;
    // At 30 percent of a target of 10 the count is 3, so 4 of 10 is passed on and the entry moves
    // to 40. No separate counter is kept; the percentage itself carries the count.
    AchivementProgress(id, count + 1, target);
  });
}

// Takes the total so far instead of adding one, so calling it again with the same count changes
// nothing.
void AchievementsMgr::IncAchievement(AchievementType type, int64_t current_count) {
  if (!Counted(type)) return;
  ForOpen(type, [&](const std::string& id, Achievement&, const AchievementData& d) {
    AchivementProgress(id, static_cast<double>(current_count), static_cast<double>(d.value001_));
  });
}

void AchievementsMgr::UpdateGold() {
  MainBoard* board = MainBoard::Current();
  if (!board || !achievements_loaded_) return;
  const int64_t gold = board->Current_Have_Gold();
  ForOpen(AchievementType::Have_Gold, [&](const std::string& id, Achievement&, const AchievementData& d) {
    AchivementProgress(id, static_cast<double>(gold), static_cast<double>(d.value001_));
  });
  // Have_Same_Gold needs the exact amount at the moment of an update, unlike Have_Gold, which is
  // met by reaching or passing its target.
  ForOpen(AchievementType::Have_Same_Gold, [&](const std::string& id, Achievement&, const AchievementData& d) {
    AchivementCompare(id, gold, d.value001_);
  });
}

void AchievementsMgr::UpdateTP() {
  if (!achievements_loaded_ || !MainBoard::Current()) return;
  const int64_t tp = Game_Data_Manager::Instance()->current_game_data_.accumulate_techinical_point;
  ForOpen(AchievementType::Have_TP, [&](const std::string& id, Achievement&, const AchievementData& d) {
    AchivementProgress(id, static_cast<double>(tp), static_cast<double>(d.value001_));
  });
}

void AchievementsMgr::UpdateMoudle(int32_t module_key, int32_t level) {
  if (!achievements_loaded_) return;
  auto* modules = Module_Manager::Instance();
  ForOpen(AchievementType::Enchant_Module, [&](const std::string& id, Achievement&, const AchievementData& d) {
    AchivementProgress(id, modules->TotalLevel(module_key, static_cast<uint8_t>(level)),
                       static_cast<double>(d.value001_));
  });
  // Here the target is the key of the module itself, so only a row naming exactly this module is
  // completed.
  ForOpen(AchievementType::Equip_Module, [&](const std::string& id, Achievement&, const AchievementData& d) {
    if (d.value001_ == module_key) Complete(id);
  });
}

// Completes what the saved game already shows as reached, for progress made before the list was
// loaded. UpdateAchivements runs it once, before it sends its first report.
void AchievementsMgr::CheckAchivementUncompleted() {
  if (!MainBoard::Current()) return;
  const Game_Data& data = Game_Data_Manager::Instance()->current_game_data_;
  auto* boards = Board_Manager::Instance();
  auto* modules = Module_Manager::Instance();
  ForOpen(AchievementType::Equip_Module, [&](const std::string& id, Achievement&, const AchievementData& d) {
    std::shared_ptr<const Board_Info> board;
    // The target of an Equip_Module row can be a board or a battery key. If a board has that key,
    // the saved board is compared, otherwise the battery; a higher key than the target also
    // counts.
    if (boards->GetBoardInfo(static_cast<int32_t>(d.value001_), board)) {
      if (data.board_key_ >= d.value001_) Complete(id);
    } else if (data.battery_key_ >= d.value001_) {
      Complete(id);
    }
  });
  ForOpen(AchievementType::Enchant_Module, [&](const std::string& id, Achievement&, const AchievementData& d) {
    std::shared_ptr<const Module_Info> wanted;
    if (!modules->GetModuleInfo(d.value002_, wanted)) return;
    for (const auto& [slot, saved] : data.save_module_map_) {
      std::shared_ptr<const Module_Info> info;
      // A saved module of the same type with a higher key than the wanted one shows that the
      // wanted one has been surpassed. Holding the wanted module itself is not enough.
      if (saved && modules->GetModuleInfo(saved->module_key_, info) && info->module_type_ == wanted->module_type_ &&
          info->module_key_ > wanted->module_key_) {
        Complete(id);
        // Leaves the callback for this achievement only; ForOpen goes on with the next one.
        return;
      }
    }
  });
}

void AchievementsMgr::FixedUpdate() { UpdateAchivements(); }

void AchievementsMgr::UpdateAchivements() {
  auto* game = Game_Manager::Existing();
  if (!game || !game->active_play_game_ || !Time_Manager::IsReady() || !SignedIn()) return;
  if (!achievements_loaded_) {
    // Signed in later than the login step, or the list failed: ask again now and then.
    if (!loading_list_ && engine::Time::time() >= next_list_try_) {
      if (achievementdatas.empty())
        LoadAchievements();
      else
        RequestList();
    }
    return;
  }
  // One report is in flight at a time. Its answer clears the flag, and a later tick picks up the
  // next entry.
  if (UpdatingReportProgress) return;
  if (!checked_uncompleted_achievements) {
    checked_uncompleted_achievements = true;
    CheckAchivementUncompleted();
    return;
  }
  for (auto& [id, a] : uncompleted_achievements) {
    if (a.Completed || a.UpdateFail || a.Current_Percent <= a.Percent_Completed) continue;
    // Hidden achievements are not reported in part, only when they are complete.
    if (a.Hidden && a.Current_Percent < 100) continue;
    // Reports only when a whole percent is crossed: from 30.2 to 30.9 nothing is sent, at 31 it
    // is. Percent_Completed moves only with an accepted report, so small steps add up.
    if (std::floor(a.Current_Percent) == std::floor(a.Percent_Completed)) continue;
    UpdateAhievement(id, a.Current_Percent);
    return;
  }
  if (leaderboard_update_) return;
  const auto now = Time_Manager::Instance()->GetRealTime();
  // The minute is counted from the end of the previous round, since UpdateAllScore stores the time
  // when it finishes.
  if (now - last_update_leaderboard_ > std::chrono::seconds(60)) {
    leaderboard_update_ = true;
    score_routine_ = StartCoroutine(UpdateAllScore());
  }
}

bool AchievementsMgr::CanReport() const {
  return SignedIn() && Time_Manager::IsReady() && achievements_loaded_ && !Banned();
}

void AchievementsMgr::UpdateAhievement(const std::string& id, double progress) {
  if (!CanReport() || UpdatingReportProgress) return;
  // Looked up again in the answer as well, so no reference into the map is held while the request
  // is under way.
  auto it = uncompleted_achievements.find(id);
  if (it == uncompleted_achievements.end() || it->second.Completed) return;
  UpdatingReportProgress = true;
  ++achievement_reports_;
  engine::Ref<AchievementsMgr> self(this);
  const double percent = std::min(progress, 100.0);
  GameSvcMgr::Instance()->Service()->Request(
      "POST", "/v1/achievements/" + id, json{{"percent", percent}}.dump(),
      [self, id, progress](int status, const std::string&) {
        AchievementsMgr* me = self.Get();
        if (!me) return;
        me->UpdatingReportProgress = false;
        auto entry = me->uncompleted_achievements.find(id);
        if (entry == me->uncompleted_achievements.end()) return;
        // Percent_Completed stays as it was after a failure, so the entry still looks unsent and
        // the tick sends it again.
        if (status != 200) {
          engine::Log::Warning("achievements: the report of " + id + " failed (status " + std::to_string(status) +
                               "); it is sent again later");
          return;
        }
        entry->second.Percent_Completed = progress;
        if (progress >= 100) entry->second.Completed = true;
      });
}

// Tells the callback whether the score was accepted; when reporting is not possible it hears false
// before this returns. The callback is called unchecked, so it must not be empty.
void AchievementsMgr::UpdateScore(const std::string& leaderboard_id, int64_t score,
                                  std::function<void(bool)> callback) {
  if (Banned() || !SignedIn() || !Time_Manager::IsReady()) {
    callback(false);
    return;
  }
  ++score_reports_;
  GameSvcMgr::Instance()->Service()->Request(
      "POST", "/v1/leaderboards/" + leaderboard_id + "/scores", json{{"score", score}}.dump(),
      [callback = std::move(callback)](int status, const std::string&) { callback(status == 200); });
}

engine::Routine AchievementsMgr::UpdateAllScore() {
  leaderboard_update_ = true;
  const Settings& settings = Settings::Get();
  for (int step = 0; step <= 6; ++step) {
    // Fetched anew at each step, because the board can disappear while the coroutine waits for an
    // answer. Without a board the round ends early, but the flag and the time below are still set.
    MainBoard* board = MainBoard::Current();
    if (!board) break;
    const Game_Data& data = Game_Data_Manager::Instance()->current_game_data_;
    int64_t value = 0;
    int64_t* last = nullptr;
    const std::string* leaderboard = nullptr;
    switch (step) {
      case 0:
        // Steps 0 and 1 set no leaderboard, so their values are only remembered and nothing is
        // sent.
        value = board->level_data_ ? board->level_data_->key_ : 0;
        last = &last_update_level_;
        break;
      case 1:
        // Counts whole millions: 2,500,000 gives 2, and anything below a million gives 0, which
        // the check below skips.
        value = static_cast<int64_t>(static_cast<float>(data.accumulate_gold_) * 1e-6f);
        last = &last_update_gold_;
        break;
      case 2:
        value = data.total_accumulate_techinical_point_;
        last = &last_update_tp_;
        leaderboard = &settings.leaderboard_1;
        break;
      case 3:
        value = data.play_time_ * 1000;
        last = &last_update_playtime_;
        leaderboard = &settings.leaderboard_2;
        break;
      case 4:
        value = data.active_booster_count_;
        last = &last_update_booster_;
        leaderboard = &settings.leaderboard_3;
        break;
      case 5:
        value = data.active_booster_signal_;
        last = &last_update_booster_signal_;
        leaderboard = &settings.leaderboard_4;
        break;
      default:
        value = data.active_repair_count_;
        last = &last_update_repair_;
        leaderboard = &settings.leaderboard_5;
        break;
    }
    if (value <= *last || (step == 1 && value <= 0)) continue;
    *last = value;
    if (!leaderboard) continue;
    // Shared with the callback, so the flag stays valid even if the coroutine is destroyed before
    // the answer comes. A refused score sets it too, which lets the round go on.
    auto answered = std::make_shared<bool>(false);
    UpdateScore(*leaderboard, value, [answered](bool) { *answered = true; });
    while (!*answered) co_await engine::WaitSeconds{1};
  }
  leaderboard_update_ = false;
  if (auto* time = Time_Manager::Existing()) last_update_leaderboard_ = time->GetRealTime();
}

void AchievementsMgr::ShowAhievementsBoard() {
  ++board_shows_;
  ShowScreen(false);
}
void AchievementsMgr::ShowLeaderboardUI() {
  ++leaderboard_shows_;
  ShowScreen(true);
}

// Offline, a notice appears instead of the screen. Without a login the screen waits for a
// successful one, and a failed login opens nothing.
void AchievementsMgr::ShowScreen(bool leaderboard) {
  if (!Nix::IsConnectedNetwork()) {
    auto* ui = UI_Manager::Existing();
    if (NoticeAutoHidePopup* notice = ui ? ui->popup_notice_.Get() : nullptr)
      notice->OpenPopup(LocalizationManager::Instance()->GetLocalizedValue("network_fail"), 3.f, {0, 0, 0});
    return;
  }
  auto open = [leaderboard] {
    if (leaderboard)
      LeaderboardScreen::Open();
    else
      AchievementsScreen::Open();
  };
  auto* svc = GameSvcMgr::Instance();
  if (svc->IsLogin()) {
    open();
    return;
  }
  // open and leaderboard are captured by value, because the answer may come after this method has
  // returned.
  svc->Login([open, leaderboard](bool ok) {
    if (!ok) return;
    open();
    if (leaderboard) BadUserController::Instance()->CheckBadUser();
  });
}
