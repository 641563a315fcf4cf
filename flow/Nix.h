#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Small helpers every part of the game leans on: flag sets, compact gold and
// duration texts, and three platform queries.
class Nix {
 public:
  enum class ConvertTimeType : int32_t { normal = 0, simple = 1, boost = 2 };

  static bool IsState(int32_t value, int32_t type) { return (value & type) != 0; }
  static int32_t AddState(int32_t value, int32_t type) { return IsState(value, type) ? value : (value | type); }
  static int32_t SubState(int32_t value, int32_t type) { return IsState(value, type) ? (value & ~type) : value; }
  static bool IsState(int64_t value, int64_t type) { return (value & type) != 0; }
  static int64_t AddState(int64_t value, int64_t type) { return IsState(value, type) ? value : (value | type); }
  static int64_t SubState(int64_t value, int64_t type) { return IsState(value, type) ? (value & ~type) : value; }

  static std::string ConvertGold(int64_t money);
  static std::string ConvertTime(double second, ConvertTimeType type);
  static void ClearString();

  static void Log(const std::string& msg);
  static bool IsTestClient();
  static bool IsConnectedNetwork();

  // Where ConvertTime reads its localized formats ("time_value_01" …). Until
  // the localization table is connected, built-in English formats answer.
  using TextLookup = std::function<std::string(const std::string& key)>;
  static void SetTextLookup(TextLookup lookup);
  static std::string DefaultTimeFormat(const std::string& key);

 private:
  static std::string& string_builder_();
};
