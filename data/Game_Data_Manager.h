#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data/Default_Game_Data.h"
#include "data/Game_Data.h"
#include "data/Game_Local_Save_Data.h"
#include "data/Level_Data.h"
#include "data/OrderedMap.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "flow/SceneSingleton.h"

// Owner of the player's progress and the local settings for the life of the
// application: builds a new game from the default data, picks the local or
// the cloud copy of saved progress, and writes the progress as two texts to
// the protected preferences (and, when asked, to the cloud). Also keeps the
// level table.
class Game_Data_Manager : public SceneSingleton<Game_Data_Manager> {
 public:
  Game_Data current_game_data_;
  Game_Local_Save_Data local_save_data_;

  // The saved texts fetched for loading.
  std::string game_info_data_;
  std::string game_modules_data_;

  bool loaded_info_data_ = false;
  bool loaded_modules_data_ = false;
  bool saved_info_data_ = false;
  bool saved_modules_data_ = false;
  bool saved_data_fail_ = false;  // a cloud write failed; set by the games service
  bool need_open_popup_ = false;
  bool saving_cloud_data_ = false;

  std::optional<std::string> loaded_default_data_json;
  std::shared_ptr<Default_Game_Data> default_game_data_;
  OrderedMap<int32_t, std::shared_ptr<const Level_Data>> level_map_;

  const std::string save_game_common_data_key_ = "zorvik_my_data_v1.5_";
  const std::string save_game_module_data_key_ = "zorvik_modules_data_v1.5_";

  // Shows a short self-hiding notice (localization key, seconds, position);
  // the popups install it. Unset, save results are not announced.
  std::function<void(const std::string& key, float seconds, engine::Vec3 position)> show_save_notice_;

  // Longest a save that includes the cloud waits for the cloud's answer
  // before it is announced as failed.
  static constexpr double kCloudSaveWaitSeconds = 30.0;

  bool IsLoadedSaveData() const { return loaded_info_data_ && loaded_modules_data_; }
  bool IsSaveAllCompleate() const { return saved_info_data_ && saved_modules_data_; }
  int32_t Max_Level() const { return max_level_; }

  // Tables.
  void LoadLevelUpData();
  bool LoadDefaultGameData();
  // The first level whose exp_ is not below exp, else the last level; false
  // (and data empty) only when the table is empty.
  bool GetLevelData(int32_t exp, std::shared_ptr<const Level_Data>& data) const;
  std::shared_ptr<const Level_Data> GetLevelData(int32_t level) const;

  // Loading.
  void LoadSavedGameData();
  void PhoneInfoDataCallback(const std::string& data, bool success);
  void PhoneModulesDataCallback(const std::string& data, bool success);
  bool LoadGameData();
  void LoadDataClear();

  // Saving.
  std::optional<std::string> GameDataToJoson() const;
  std::optional<std::string> ModuleDataToJson() const;
  void SaveGameDataAll(bool cloud_save, bool need_open_popup);
  void SaveGameData(bool cloud_save);
  void SaveModulesData(bool cloud_save);

 protected:
  void Start() override;

 private:
  engine::Routine SaveCompleteRoutine(uint64_t serial);
  void FinishSave();
  // Both texts into the preference store, no flag touched.
  void WriteLocalTexts();
  double CurrentServerTimeSeconds() const;
  void AddDefaultModules();

  // A cloud read for progress that no account owns yet; settled once both
  // answers are in.
  struct UnownedLoad {
    std::string local_info;
    std::string local_modules;
    std::optional<std::pair<std::string, bool>> info;  // text, read
    std::optional<std::pair<std::string, bool>> modules;
  };
  void SettleUnownedLoad();

  int32_t max_level_ = 0;
  uint64_t save_serial_ = 0;  // which save the running announcement belongs to
  std::optional<UnownedLoad> unowned_load_;
};
