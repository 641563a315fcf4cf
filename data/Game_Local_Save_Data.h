#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/DateTimeText.h"
#include "engine/Clocks.h"

// Bit set of the help hints already shown (help_view_); Nix::IsState and
// friends work on the int32_t values.
enum class HelpViewType : int32_t {
  none = 0,
  upgrade = 1,
  change = 2,
  add = 4,
  breakdown = 8,
  booster = 16,
  money = 32,
  tp = 64,
  charge = 128,
  signal_booster = 256,
  moudle_info = 512,
  discharge = 1024,
  chargecomplete = 2048,
  change_board = 4096,
  upgrade_board_g1 = 8192,
  upgrade_board_g2 = 16384,
  upgrade_board_g3 = 32768,
  upgrade_board_g4 = 65536,
  gem_shop = 131072,
  reassemble = 262144,
};

// Settings and small facts of this device, kept only in the protected
// preference store, never in the cloud. Other parts change the fields
// directly and rely on the next SaveData.
class Game_Local_Save_Data {
 public:
  int32_t selected_language_ = -1;  // Localization_Type: 0 Korean, 1 English, 2 Japanese
  bool connected_longin_ = false;
  bool load_cloud_data_ = false;
  std::string owner_id_;
  int32_t play_sound_ = 0;  // 0 off, anything else on
  bool active_notication_ = false;
  bool first_connect_ = true;
  int32_t banner_close_day_ = 0;
  int32_t boost_banner_close_day_ = 0;
  int32_t help_view_ = 0;  // HelpViewType bits
  bool qulity_high_ = false;
  int32_t bonus_combo_ = 0;
  engine::DeviceTime bonus_combo_time_ = DateTimeText::MinDateTime();
  // Memory only.
  int32_t epilogue_type_ = -1;
  int64_t reassemble_reward_gold_ = -1;

  // Fills every stored field from the store; missing or failed values take
  // their load defaults. Always true.
  bool LoadData();
  // Writes the thirteen keys. Always true.
  bool SaveData();
  // Sets the combo time and writes it and the combo step at once.
  void SaveComboTime(engine::DeviceTime time);
  // Back to the values of a new player on this device; writes nothing.
  void Reset();

  // Device language rule: Japanese 2, Korean 0, anything else 1 (English).
  static int32_t DeviceLanguageType();

  // The current real time. Until a server clock is installed this is the
  // engine's device clock; the time manager installs its server time here.
  static engine::DeviceTime RealTime();
  static void SetRealTimeSource(std::function<engine::DeviceTime()> source);
};
