/*
 * Keeps the device's settings in step with the protected preference store and supplies the
 * real-time clock used by the game data. LoadData and SaveData mirror each other key by key, while
 * Reset changes only memory, so its values reach the store with the next SaveData. RealTime also
 * stamps the combo time whenever no stored one can be used.
 */
#include "data/Game_Local_Save_Data.h"

#include "data/DateTimeText.h"
#include "data/EncryptedPrefStore.h"
#include "engine/Device.h"
#include "engine/Engine.h"

namespace {

// A static inside the function is built on first use, so a source can be installed however early
// the caller runs.
std::function<engine::DeviceTime()>& RealTimeSource() {
  static std::function<engine::DeviceTime()> source;
  return source;
}

}  // namespace

int32_t Game_Local_Save_Data::DeviceLanguageType() {
  const std::string language = engine::Device::Language();
  // The comparison is exact: "ja" gives 2, but "ja-JP" would give 1.
  if (language == "ja") return 2;
  if (language == "ko") return 0;
  return 1;
}

engine::DeviceTime Game_Local_Save_Data::RealTime() {
  // An installed source wins, then the engine's clock; with neither, the result is a default time.
  if (auto& source = RealTimeSource()) return source();
  if (auto* engine = engine::Engine::CurrentOrNull()) return engine->GetClocks().DeviceNow();
  return engine::DeviceTime{};
}

void Game_Local_Save_Data::SetRealTimeSource(std::function<engine::DeviceTime()> source) {
  RealTimeSource() = std::move(source);
}

bool Game_Local_Save_Data::LoadData() {
  using Store = EncryptedPrefStore;
  bonus_combo_time_ = RealTime();
  // The fallback is -1 because 0 is a real choice, Korean.
  selected_language_ = Store::GetInt("language_type", -1);
  if (selected_language_ < 0) selected_language_ = DeviceLanguageType();
  connected_longin_ = Store::GetInt("connected_login", 0) != 0;
  load_cloud_data_ = Store::GetInt("load_cloud_data", 0) != 0;
  owner_id_ = Store::GetString("data_owner", "");
  play_sound_ = Store::GetInt("play_sound", 100);
  // A missing entry reads as on, and a stored value other than 1 as off.
  active_notication_ = Store::GetInt("notication", 1) == 1;
  first_connect_ = Store::GetInt("firstconnect", 1) == 1;
  banner_close_day_ = Store::GetInt("bannerview", 0);
  boost_banner_close_day_ = Store::GetInt("boost_bannerview", 0);
  help_view_ = Store::GetInt("helpview", 0);
  qulity_high_ = Store::GetInt("game_qulity", 0) == 1;
  bonus_combo_ = Store::GetInt("bonus_combo", 0);
  const std::string comboTime = Store::GetString("bonus_combo_time", "");
  if (!comboTime.empty()) {
    // Text that does not parse keeps the current time rather than failing the load.
    if (auto parsed = DateTimeText::Parse(comboTime)) bonus_combo_time_ = *parsed;
  }
  return true;
}

bool Game_Local_Save_Data::SaveData() {
  using Store = EncryptedPrefStore;
  // Keys must match LoadData letter for letter, odd spellings such as "notication" included, or
  // the setting returns to its default.
  Store::SetString("data_owner", owner_id_);
  Store::SetInt("language_type", selected_language_);
  Store::SetInt("connected_login", connected_longin_ ? 1 : 0);
  Store::SetInt("load_cloud_data", load_cloud_data_ ? 1 : 0);
  Store::SetInt("play_sound", play_sound_);
  Store::SetInt("notication", active_notication_ ? 1 : 0);
  Store::SetInt("firstconnect", first_connect_ ? 1 : 0);
  Store::SetInt("helpview", help_view_);
  Store::SetInt("bannerview", banner_close_day_);
  Store::SetInt("game_qulity", qulity_high_ ? 1 : 0);
  Store::SetInt("bonus_combo", bonus_combo_);
  Store::SetString("bonus_combo_time", DateTimeText::Format(bonus_combo_time_));
  Store::SetInt("boost_bannerview", boost_banner_close_day_);
  return true;
}

// Set bonus_combo_ before calling, as its current value is written too.
void Game_Local_Save_Data::SaveComboTime(engine::DeviceTime time) {
  bonus_combo_time_ = time;
  EncryptedPrefStore::SetString("bonus_combo_time", DateTimeText::Format(bonus_combo_time_));
  EncryptedPrefStore::SetInt("bonus_combo", bonus_combo_);
}

// Matches what LoadData gives for an empty store, and also clears the two memory-only fields,
// which LoadData leaves alone.
void Game_Local_Save_Data::Reset() {
  bonus_combo_time_ = RealTime();
  selected_language_ = DeviceLanguageType();
  connected_longin_ = false;
  load_cloud_data_ = false;
  owner_id_.clear();
  play_sound_ = 100;
  active_notication_ = true;
  first_connect_ = true;
  bonus_combo_ = 0;
  banner_close_day_ = 0;
  boost_banner_close_day_ = 0;
  help_view_ = 0;
  qulity_high_ = false;
  epilogue_type_ = -1;
  reassemble_reward_gold_ = -1;
}
