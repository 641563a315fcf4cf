#include "data/Game_Data_Manager.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "board/Board_Manager.h"
#include "board/Module_Manager.h"
#include "data/CommonValue.h"
#include "data/EncryptedPrefStore.h"
#include "data/RejectedEntry.h"
#include "data/Save_Modules.h"
#include "data/TableLoader.h"
#include "engine/Engine.h"
#include "engine/JsonRecord.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "flow/Singleton.h"
#include "services/GameSvcMgr.h"
#include "services/Time_Manager.h"

namespace {
// Experience of saves from before new_exp_ is capped lower than new_exp_ itself.
constexpr int32_t kOldExpCap = 247'000;
// The most experience kept as it is; LoadGameData sets anything above it to one more than this.
constexpr int32_t kExpCap = 1'247'000;

// A saved text whose digest does not match reads as empty, like none at all;
// unlike none, it is announced (never its contents) and a copy is kept, so
// the save that follows destroys nothing.
std::string ReadSavedText(const std::string& key, const std::string& what, const std::string& instead) {
  const std::string text = EncryptedPrefStore::GetString(key);
  // Three cases return the text unchanged: it has content, the key does not exist, or the entry is
  // empty but its raw stored string passes the check, meaning an empty text really was saved. Only
  // an existing entry that fails the check goes on to be kept and announced.
  if (!text.empty() || !EncryptedPrefStore::HasKey(key) ||
      EncryptedPrefStore::CheckEncryption(key, "string", engine::PrefStore::Instance().GetString(key)))
    return text;
  const auto copy = KeepRejectedEntry(key);
  engine::Log::Warning("LoadSavedGameData the " + what + " was rejected: its check does not match (edited outside " +
                       "the game?); " + instead + "; " +
                       (copy ? "the rejected entry is kept in " + copy->string()
                             : std::string("no copy of the rejected entry could be kept")));
  return text;
}

// A value loaded outside what the game can reach is pulled into its range
// with a warning, whatever its digest says: an edited or damaged save must
// not give a negative purse, an overflowing one, or a module past its table.
template <class T>
void Clamp(T& value, T low, T high, const char* name) {
  if (value >= low && value <= high) return;
  const T was = value;
  value = value < low ? low : high;
  engine::Log::Warning(std::string("LoadGameData saved ") + name + " " + std::to_string(was) + " is out of range; " +
                       "using " + std::to_string(value));
}

void ClampLoadedValues(Game_Data& data, const Default_Game_Data& defaults) {
  const CommonValue& common = Singleton<CommonValue>::Instance();
  Clamp<int64_t>(data.gold_, 0, common.max_gold_, "gold_");
  Clamp<int64_t>(data.accumulate_gold_, 0, common.max_accumulate_gold_, "accumulate_gold_");
  Clamp<int64_t>(data.total_gold_, 0, common.max_accumulate_gold_, "total_gold_");
  Clamp<int64_t>(data.loan_gold_, 0, common.max_gold_, "loan_gold_");
  Clamp<int64_t>(data.gem_, 0, Game_Data::kMaxGem, "gem_");
  Clamp<int32_t>(data.have_technical_point_, 0, std::numeric_limits<int32_t>::max(), "have_technical_point_");
  Clamp<int64_t>(data.accumulate_techinical_point, 0, std::numeric_limits<int64_t>::max(),
                 "accumulate_techinical_point");
  Clamp<int64_t>(data.total_accumulate_techinical_point_, 0, std::numeric_limits<int64_t>::max(),
                 "total_accumulate_techinical_point_");
  Clamp<int32_t>(data.new_exp_, 0, kExpCap + 1, "new_exp_");
  Clamp<int64_t>(data.play_time_, 0, std::numeric_limits<int64_t>::max(), "play_time_");
  Clamp<int64_t>(data.accumulate_play_time_, 0, std::numeric_limits<int64_t>::max(), "accumulate_play_time_");
  auto* boards = Board_Manager::Instance();
  std::shared_ptr<const Battery_Info> battery;
  if (!boards->GetBatteryInfo(data.battery_key_, battery) && data.battery_key_ != defaults.battery_key_ &&
      boards->GetBatteryInfo(defaults.battery_key_, battery)) {
    engine::Log::Warning("LoadGameData saved battery_key_ " + std::to_string(data.battery_key_) +
                         " is not in the battery table; using the default battery " +
                         std::to_string(defaults.battery_key_));
    data.battery_key_ = defaults.battery_key_;
  }
  if (battery) Clamp<int32_t>(data.remain_battery_, 0, std::max(0, battery->battery_capacity_), "remain_battery_");
}

// A saved module's level and gauge within its row of the table.
void ClampModule(Save_Module_Data& module, const Module_Info& info) {
  int32_t level = module.current_level_;
  // A row without a top level (a table under construction) bounds only from below.
  Clamp<int32_t>(level, 1, info.lv_max_ > 0 ? info.lv_max_ : 255, "module current_level_");
  module.current_level_ = static_cast<uint8_t>(level);
  if (info.supply_gauge_ > 0) {
    int32_t gauge = module.current_supply_gauge_;
    Clamp<int32_t>(gauge, 0, info.supply_gauge_ - 1, "module current_supply_gauge_");
    module.current_supply_gauge_ = static_cast<uint8_t>(gauge);
  }
}

// The saved modules as the loader reads them: an object whose "modules_" is an
// array of objects. Anything else would read as no modules without a word.
bool ModulesWellFormed(const std::string& text) {
  // With exceptions turned off, bad JSON yields a discarded value, which is not an object, so the
  // next line rejects it.
  const auto json = engine::JsonRecord::Json::parse(text, nullptr, false);
  if (!json.is_object()) return false;
  const auto modules = json.find("modules_");
  // An empty array passes, since all_of is true for no elements; LoadGameData then finds its
  // module map empty and adds the defaults.
  return modules != json.end() && modules->is_array() &&
         std::all_of(modules->begin(), modules->end(), [](const auto& m) { return m.is_object(); });
}
}  // namespace

void Game_Data_Manager::Start() {
  LoadLevelUpData();
  LoadDefaultGameData();
}

// ---- tables ----

void Game_Data_Manager::LoadLevelUpData() {
  LoadTable<Level_Datas, Level_Data>("Data/LevelData", "level_", &Level_Datas::level_, "",
                                     [this](const Level_Data& row) {
                                       // Add refuses a key that is already there, so the first row
                                       // of a level wins and a repeated one does not touch
                                       // max_level_.
                                       if (!level_map_.Add(row.key_, std::make_shared<const Level_Data>(row)))
                                         return false;
                                       max_level_ = std::max(max_level_, row.key_);
                                       return true;
                                     });
}

bool Game_Data_Manager::LoadDefaultGameData() {
  // The text is cached only once it has loaded, so a failed read is tried again on the next call.
  if (!loaded_default_data_json) loaded_default_data_json = engine::Resources::LoadText("Data/SaveData");
  if (!loaded_default_data_json) return false;
  // Parsed anew every time, so no two games share their starting modules.
  auto parsed = engine::JsonRecord::FromJson<Default_Game_Data>(*loaded_default_data_json);
  // On a parse failure default_game_data_ keeps whatever an earlier call put there.
  if (!parsed) return false;
  default_game_data_ = std::make_shared<Default_Game_Data>(std::move(*parsed));
  return true;
}

// Takes an experience value, unlike the overload below, which takes a level key. Rows must stand
// in rising exp_ order. With exp_ values 100 and 250, exp 100 gives the first row, 101 the second,
// and 300 also the second, because data is set before the test and keeps the last row when the
// loop runs out.
bool Game_Data_Manager::GetLevelData(int32_t exp, std::shared_ptr<const Level_Data>& data) const {
  data = nullptr;
  for (const auto& [key, row] : level_map_) {
    data = row;
    if (row->exp_ >= exp) break;
  }
  return data != nullptr;
}

// Looks up the exact level key; an unknown level gives null rather than the nearest row.
std::shared_ptr<const Level_Data> Game_Data_Manager::GetLevelData(int32_t level) const {
  auto* found = level_map_.Find(level);
  return found ? *found : nullptr;
}

// ---- loading ----

void Game_Data_Manager::LoadSavedGameData() {
  current_game_data_.vailde_data = false;
  LoadDefaultGameData();
  unowned_load_.reset();

  auto* service = GameSvcMgr::Instance();
  if (service->IsLogin()) {
    const std::string id = service->GetIDGameSvc();
    if (local_save_data_.owner_id_.empty()) {
      // Progress that no account owns yet (a first sign-in here): the
      // account's cloud copy is taken when it has one, the local texts stay
      // otherwise, so a first sign-in never throws away what was played.
      unowned_load_ = UnownedLoad{};
      unowned_load_->local_info = ReadSavedText(save_game_common_data_key_, "saved progress", "a new game starts");
      unowned_load_->local_modules =
          ReadSavedText(save_game_module_data_key_, "saved modules", "the default modules are used");
      loaded_info_data_ = loaded_modules_data_ = false;
      service->LoadSavedPhoneData();
      return;
    }
    if (local_save_data_.owner_id_ != id) {
      // Another account's progress: its cloud copy replaces what is kept here.
      local_save_data_.Reset();
      loaded_info_data_ = loaded_modules_data_ = false;
      service->LoadSavedPhoneData();
      return;
    }
  }
  game_info_data_ = ReadSavedText(save_game_common_data_key_, "saved progress", "a new game starts");
  game_modules_data_ = ReadSavedText(save_game_module_data_key_, "saved modules", "the default modules are used");
  loaded_info_data_ = true;
  loaded_modules_data_ = true;
}

void Game_Data_Manager::PhoneInfoDataCallback(const std::string& data, bool success) {
  if (unowned_load_) {
    unowned_load_->info = {data, success};
    SettleUnownedLoad();
    return;
  }
  // A failed read is an empty text: a new game.
  game_info_data_ = data;
  loaded_info_data_ = true;
  auto* service = GameSvcMgr::Instance();
  local_save_data_.owner_id_ = service->IsLogin() ? service->GetIDGameSvc() : std::string();
}

void Game_Data_Manager::PhoneModulesDataCallback(const std::string& data, bool success) {
  if (unowned_load_) {
    unowned_load_->modules = {data, success};
    SettleUnownedLoad();
    return;
  }
  game_modules_data_ = data;
  loaded_modules_data_ = true;
}

void Game_Data_Manager::SettleUnownedLoad() {
  if (!unowned_load_ || !unowned_load_->info || !unowned_load_->modules) return;
  UnownedLoad load = std::move(*unowned_load_);
  unowned_load_.reset();
  auto* service = GameSvcMgr::Instance();
  const std::string id = service->IsLogin() ? service->GetIDGameSvc() : std::string();
  if (load.info->second && !load.info->first.empty()) {
    // The account's own progress, with a new player's settings on this device.
    local_save_data_.Reset();
    game_info_data_ = std::move(load.info->first);
    game_modules_data_ = load.modules->second ? std::move(load.modules->first) : std::string();
    local_save_data_.owner_id_ = id;
  } else {
    game_info_data_ = std::move(load.local_info);
    game_modules_data_ = std::move(load.local_modules);
    // Read and found empty: the local progress is now this account's. Not
    // read at all: nobody owns it yet, and the next load asks again.
    if (load.info->second) local_save_data_.owner_id_ = id;
  }
  loaded_info_data_ = loaded_modules_data_ = true;
}

// Puts a copy of each default module under its module type, leaving out keys the module table does
// not know. Types already in the map keep their entry, because Add never replaces.
void Game_Data_Manager::AddDefaultModules() {
  if (!default_game_data_) return;
  auto* modules = Module_Manager::Instance();
  for (const auto& saved : default_game_data_->modules_) {
    std::shared_ptr<const Module_Info> info;
    if (!modules->GetModuleInfo(saved.module_key_, info)) continue;
    current_game_data_.save_module_map_.Add(info->module_type_, std::make_shared<Save_Module_Data>(saved));
  }
}

bool Game_Data_Manager::LoadGameData() {
  LoadDefaultGameData();
  const Default_Game_Data defaults = default_game_data_ ? *default_game_data_ : Default_Game_Data{};
  Game_Data& data = current_game_data_;

  if (!game_info_data_.empty()) {
    if (auto parsed = engine::JsonRecord::FromJson<Game_Data>(game_info_data_)) {
      data = std::move(*parsed);
    } else {
      engine::Log::Error("LoadGameData saved progress is unreadable; starting a new game");
      data = Game_Data{};
    }
  }

  if (data.gold_ == -1) data.gold_ = data.accumulate_gold_ = defaults.gold_;
  // Unset beside a set purse: at least what the purse holds.
  if (data.accumulate_gold_ == -1) data.accumulate_gold_ = std::max<int64_t>(data.gold_, 0);
  if (data.total_gold_ == -1) data.total_gold_ = data.accumulate_gold_;
  if (data.gem_ == -1) data.gem_ = defaults.gem_;
  if (data.have_technical_point_ == -1) {
    data.have_technical_point_ = defaults.technical_point_;
    data.accumulate_techinical_point = defaults.technical_point_;
    data.total_accumulate_techinical_point_ = defaults.technical_point_;
  } else if (data.total_accumulate_techinical_point_ == -1) {
    data.total_accumulate_techinical_point_ = data.accumulate_techinical_point;
  }
  if (data.board_key_ == -1) data.board_key_ = defaults.board_key_;
  // A board the table does not know could never load; the rest stays.
  auto* boards = Board_Manager::Instance();
  std::shared_ptr<const Board_Info> board;
  if (!boards->GetBoardInfo(data.board_key_, board) && data.board_key_ != defaults.board_key_ &&
      boards->GetBoardInfo(defaults.board_key_, board)) {
    engine::Log::Warning("LoadGameData saved board_key_ " + std::to_string(data.board_key_) +
                         " is not in the board table; using the default board " + std::to_string(defaults.board_key_));
    data.board_key_ = defaults.board_key_;
  }
  if (data.remain_battery_ == -1) data.remain_battery_ = defaults.remain_battery_;
  if (data.battery_key_ == -1) data.battery_key_ = defaults.battery_key_;
  if (data.last_connect_time_ <= 0) {
    data.last_connect_time_ = CurrentServerTimeSeconds();
  } else if (Time_Manager::IsReady() && data.last_connect_time_ > CurrentServerTimeSeconds()) {
    // Stored by a clock that lied: left there, no honest absence would count
    // for as long as it lies ahead.
    engine::Log::Warning("LoadGameData the saved last-seen time lies in the future; pulled back to now");
    data.last_connect_time_ = CurrentServerTimeSeconds();
  }

  if (data.exp_ > 0) {
    data.new_exp_ = std::min(data.exp_, kOldExpCap);
    data.exp_ = 0;
  }
  if (data.new_exp_ > kExpCap) data.new_exp_ = kExpCap + 1;
  ClampLoadedValues(data, defaults);

  auto* modules = Module_Manager::Instance();
  if (game_modules_data_.empty()) {
    AddDefaultModules();
  } else {
    auto saved = ModulesWellFormed(game_modules_data_) ? engine::JsonRecord::FromJson<Save_Modules>(game_modules_data_)
                                                       : std::nullopt;
    if (!saved) engine::Log::Error("LoadGameData saved modules are unreadable; starting from the default modules");
    for (const auto& module : saved ? saved->modules_ : std::vector<Save_Module_Data>{}) {
      std::shared_ptr<const Module_Info> info;
      if (!modules->GetModuleInfo(module.module_key_, info)) continue;
      auto kept = std::make_shared<Save_Module_Data>(module);
      ClampModule(*kept, *info);
      data.save_module_map_.Add(info->module_type_, std::move(kept));
    }
    if (data.save_module_map_.Empty()) AddDefaultModules();
  }

  // Slots of the current board that hold no saved module yet get the slot's own.
  std::vector<std::shared_ptr<const Board_Slot>> slots;
  if (boards->GetBoardInfo(data.board_key_, board) && boards->GetBoardSlots(board->generation_, slots)) {
    for (const auto& slot : slots) {
      if (data.save_module_map_.Contains(slot->module_slot_name_)) continue;
      std::shared_ptr<const Module_Info> info;
      if (!modules->GetModuleInfo(slot->module_key_, info)) continue;
      auto module = std::make_shared<Save_Module_Data>(*info);
      module->active_module_slot_ = slot->placed_ ? 1 : 0;
      data.save_module_map_.Add(info->module_type_, std::move(module));
    }
  }

  data.vailde_data = true;
  return true;
}

void Game_Data_Manager::LoadDataClear() {
  current_game_data_ = Game_Data{};
  local_save_data_ = Game_Local_Save_Data{};
  game_info_data_.clear();
  game_modules_data_.clear();
  unowned_load_.reset();
  loaded_info_data_ = loaded_modules_data_ = false;
  saved_info_data_ = saved_modules_data_ = false;
  saved_data_fail_ = need_open_popup_ = saving_cloud_data_ = false;
}

// Seconds since 1970 on the game's real-time clock (the server time once it is known).
double Game_Data_Manager::CurrentServerTimeSeconds() const {
  const double real = std::chrono::duration<double>(Game_Local_Save_Data::RealTime().time_since_epoch()).count();
  if (auto* time = Time_Manager::Existing())
    if (auto best = time->BestKnownTime())
      return std::min(real, std::chrono::duration<double>(best->time_since_epoch()).count());
  return real;
}

// ---- saving ----

std::optional<std::string> Game_Data_Manager::GameDataToJoson() const {
  // No value tells the callers to leave the stored text alone.
  if (!current_game_data_.vailde_data) return std::nullopt;
  return engine::JsonRecord::ToJson(current_game_data_);
}

std::optional<std::string> Game_Data_Manager::ModuleDataToJson() const {
  if (!current_game_data_.vailde_data) return std::nullopt;
  Save_Modules modules;
  for (const auto& [slot, saved] : current_game_data_.save_module_map_)
    if (saved) modules.modules_.push_back(*saved);
  return engine::JsonRecord::ToJson(modules);
}

void Game_Data_Manager::SaveGameDataAll(bool cloud_save, bool need_open_popup) {
  if (!current_game_data_.vailde_data) {
    // Nothing to write, and nobody may wait for it.
    saved_info_data_ = saved_modules_data_ = true;
    return;
  }
  if (saving_cloud_data_) {
    if (cloud_save) {
      engine::Log::Info("SaveGameDataAll: a cloud save is under way; this one is dropped");
      return;
    }
    // A local save while a cloud save waits for its answer: the local copy
    // is written, and the waiting save keeps its flags, its guard and its
    // announcement.
    WriteLocalTexts();
    local_save_data_.SaveData();
    return;
  }
  need_open_popup_ = need_open_popup;
  saving_cloud_data_ = cloud_save;
  // Cleared before the service is called, so a failure reported during the calls below is kept.
  saved_data_fail_ = false;
  // A routine still waiting with the previous number sees the mismatch and leaves without
  // announcing this save's result.
  ++save_serial_;
  SaveGameData(cloud_save);
  SaveModulesData(cloud_save);
  local_save_data_.SaveData();
  if (!cloud_save) return;
  if (IsActiveAndEnabled())
    StartCoroutine(SaveCompleteRoutine(save_serial_));
  else
    FinishSave();
}

void Game_Data_Manager::WriteLocalTexts() {
  if (auto text = GameDataToJoson()) EncryptedPrefStore::SetString(save_game_common_data_key_, *text);
  if (auto text = ModuleDataToJson()) EncryptedPrefStore::SetString(save_game_module_data_key_, *text);
}

void Game_Data_Manager::SaveGameData(bool cloud_save) {
  saved_info_data_ = false;
  if (auto text = GameDataToJoson()) {
    EncryptedPrefStore::SetString(save_game_common_data_key_, *text);
    saved_info_data_ = true;
  }
  auto* service = GameSvcMgr::Instance();
  if (cloud_save && service->IsLogin()) {
    // Written once the games service reports its copy as written too.
    saved_info_data_ = false;
    service->SaveGameData();
  }
}

// Follows the same steps as SaveGameData with its own flag; a cloud save is complete only when
// both flags are up.
void Game_Data_Manager::SaveModulesData(bool cloud_save) {
  saved_modules_data_ = false;
  if (auto text = ModuleDataToJson()) {
    EncryptedPrefStore::SetString(save_game_module_data_key_, *text);
    saved_modules_data_ = true;
  }
  auto* service = GameSvcMgr::Instance();
  if (cloud_save && service->IsLogin()) {
    saved_modules_data_ = false;
    service->SaveModuleData();
  }
}

engine::Routine Game_Data_Manager::SaveCompleteRoutine(uint64_t serial) {
  const double deadline = engine::Time::time() + kCloudSaveWaitSeconds;
  // Named, not a temporary in the co_await: GCC 12 destroys such temporaries twice.
  engine::WaitUntil settled{[this, serial, deadline] {
    // saved_data_fail_ does not end the wait by itself; FinishSave reads it afterwards. A save
    // begun at engine time 100 waits until 130 at most.
    return serial != save_serial_ || !saving_cloud_data_ || IsSaveAllCompleate() || engine::Time::time() >= deadline;
  }};
  co_await settled;
  // A later save took over, or a reload forgot this one.
  if (serial != save_serial_) co_return;
  FinishSave();
}

void Game_Data_Manager::FinishSave() {
  // Makes a second call, or one after LoadDataClear, do nothing.
  if (!saving_cloud_data_) return;
  // A copy that never reported back counts as failed.
  const bool failed = saved_data_fail_ || !IsSaveAllCompleate();
  const engine::Vec3 centre{0, 0, 0};
  // A failure is announced even when no popup was asked for; success only on request.
  if (failed) {
    if (show_save_notice_) show_save_notice_("save_msg_fail", 3.0f, centre);
  } else if (need_open_popup_) {
    if (show_save_notice_) show_save_notice_("save_msg_complete", 3.0f, centre);
  }
  saving_cloud_data_ = false;
}
