#include "data/Game_Local_Save_Data.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>

#include "data/EncryptedPrefStore.h"
#include "engine/Device.h"
#include "engine/Engine.h"

namespace {

std::function<engine::DeviceTime()>& RealTimeSource() {
  static std::function<engine::DeviceTime()> source;
  return source;
}

constexpr int64_t kNanos = 1'000'000'000;

// Reads exactly `digits` decimal digits.
bool Digits(std::string_view& text, int digits, int& out) {
  if (text.size() < static_cast<std::size_t>(digits)) return false;
  out = 0;
  for (int i = 0; i < digits; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  text.remove_prefix(digits);
  return true;
}

bool Literal(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

int32_t Game_Local_Save_Data::DeviceLanguageType() {
  const std::string language = engine::Device::Language();
  if (language == "ja") return 2;
  if (language == "ko") return 0;
  return 1;
}

engine::DeviceTime Game_Local_Save_Data::RealTime() {
  if (auto& source = RealTimeSource()) return source();
  if (auto* engine = engine::Engine::CurrentOrNull()) return engine->GetClocks().DeviceNow();
  return engine::DeviceTime{};
}

void Game_Local_Save_Data::SetRealTimeSource(std::function<engine::DeviceTime()> source) {
  RealTimeSource() = std::move(source);
}

std::string Game_Local_Save_Data::DateTimeText(engine::DeviceTime time) {
  if (time == MinDateTime()) return "0001-01-01 00:00:00";
  using namespace std::chrono;
  const int64_t ns = duration_cast<nanoseconds>(time.time_since_epoch()).count();
  // Split without overflow near the ends of the range.
  int64_t seconds = ns / kNanos;
  int64_t fraction = ns % kNanos;
  if (fraction < 0) {
    seconds -= 1;
    fraction += kNanos;
  }
  int64_t day = seconds / 86400;
  int64_t secondOfDay = seconds % 86400;
  if (secondOfDay < 0) {
    day -= 1;
    secondOfDay += 86400;
  }
  const year_month_day date{sys_days{days{day}}};
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                        static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                        static_cast<int>(secondOfDay % 60));
  std::string text(buffer, static_cast<std::size_t>(n));
  if (fraction != 0) {
    std::snprintf(buffer, sizeof buffer, ".%09lld", static_cast<long long>(fraction));
    std::string digits = buffer;
    while (digits.back() == '0') digits.pop_back();
    text += digits;
  }
  return text;
}

std::optional<engine::DeviceTime> Game_Local_Save_Data::ParseDateTimeText(std::string_view text) {
  using namespace std::chrono;
  int y, mo, d, h, mi, s;
  if (!Digits(text, 4, y) || !Literal(text, '-') || !Digits(text, 2, mo) || !Literal(text, '-') ||
      !Digits(text, 2, d) || !Literal(text, ' ') || !Digits(text, 2, h) || !Literal(text, ':') ||
      !Digits(text, 2, mi) || !Literal(text, ':') || !Digits(text, 2, s))
    return std::nullopt;
  int64_t fraction = 0;
  if (Literal(text, '.')) {
    int digits = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 9) {
      fraction = fraction * 10 + (text.front() - '0');
      text.remove_prefix(1);
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 9; ++i) fraction *= 10;
  }
  Literal(text, 'Z');
  if (!text.empty()) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (y < 1 || !date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;

  const int64_t seconds =
      static_cast<int64_t>(sys_days{date}.time_since_epoch().count()) * 86400 + h * 3600 + mi * 60 + s;
  const __int128 total = static_cast<__int128>(seconds) * kNanos + fraction;
  if (total <= std::numeric_limits<int64_t>::min()) return MinDateTime();
  if (total >= std::numeric_limits<int64_t>::max()) return engine::DeviceTime::max();
  return engine::DeviceTime{duration_cast<engine::DeviceTime::duration>(nanoseconds{static_cast<int64_t>(total)})};
}

bool Game_Local_Save_Data::LoadData() {
  using Store = EncryptedPrefStore;
  bonus_combo_time_ = RealTime();
  selected_language_ = Store::GetInt("language_type", -1);
  if (selected_language_ < 0) selected_language_ = DeviceLanguageType();
  connected_longin_ = Store::GetInt("connected_login", 0) != 0;
  load_cloud_data_ = Store::GetInt("load_cloud_data", 0) != 0;
  owner_id_ = Store::GetString("data_owner", "");
  play_sound_ = Store::GetInt("play_sound", 100);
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
    if (auto parsed = ParseDateTimeText(comboTime)) bonus_combo_time_ = *parsed;
  }
  return true;
}

bool Game_Local_Save_Data::SaveData() {
  using Store = EncryptedPrefStore;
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
  Store::SetString("bonus_combo_time", DateTimeText(bonus_combo_time_));
  Store::SetInt("boost_bannerview", boost_banner_close_day_);
  return true;
}

void Game_Local_Save_Data::SaveComboTime(engine::DeviceTime time) {
  bonus_combo_time_ = time;
  EncryptedPrefStore::SetString("bonus_combo_time", DateTimeText(bonus_combo_time_));
  EncryptedPrefStore::SetInt("bonus_combo", bonus_combo_);
}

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
