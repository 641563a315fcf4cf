/*
 * Turns gold amounts and durations into short display texts and answers a few platform queries.
 * ConvertGold and ConvertTime both build their text in one shared string, which they clear first,
 * and return a copy of it. Duration formats come from the function given to SetTextLookup, with
 * built-in English ones as the fallback.
 */
#include "flow/Nix.h"

#include <cmath>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/TextFormat.h"

namespace {
Nix::TextLookup& Lookup() {
  // A function-local static is created on first use, so SetTextLookup works even when called
  // during the start-up of other globals.
  static Nix::TextLookup lookup;
  return lookup;
}

std::string Format(const std::string& key) {
  auto& lookup = Lookup();
  std::string text = lookup ? lookup(key) : std::string();
  // An empty answer from the lookup counts as a missing text, so an untranslated key still gets
  // the English format.
  return text.empty() ? Nix::DefaultTimeFormat(key) : text;
}

// Division by a power of a thousand, rounding halves away from zero (the
// amount is positive here).
int64_t DivideRounded(int64_t money, int64_t divisor) {
  // Works on the remainder instead of adding half the divisor to money, which could overflow near
  // the top of the range. For 1,234,567,890 and 1,000 the remainder 890 doubles to 1,780, so the
  // result is 1,234,568.
  return money / divisor + (money % divisor * 2 >= divisor ? 1 : 0);
}

std::string Two(int64_t value) { return engine::ZeroPad(value, 2); }
}  // namespace

std::string& Nix::string_builder_() {
  static std::string builder;
  return builder;
}

void Nix::ClearString() { string_builder_().clear(); }

std::string Nix::ConvertGold(int64_t money) {
  constexpr int64_t kBillion = 1'000'000'000;
  constexpr int64_t kTrillion = 1'000'000'000'000;
  constexpr int64_t kQuadrillion = 1'000'000'000'000'000;
  auto& out = string_builder_();
  out.clear();
  if (money <= 0)
    out = "0";
  else if (money <= kBillion)
    out = engine::GroupThousands(money);
  else if (money <= kTrillion)
    out = engine::GroupThousands(DivideRounded(money, 1'000)) + "k";
  else if (money <= kQuadrillion)
    out = engine::GroupThousands(DivideRounded(money, 1'000'000)) + "M";
  else
    out = engine::GroupThousands(DivideRounded(money, kBillion)) + "G";
  return out;
}

std::string Nix::ConvertTime(double second, ConvertTimeType type) {
  if (!(second > 0)) second = 0;  // also catches NaN
  // Casting drops fractions, so the parts round down: 93,784.9 seconds become 1 day, 2 hours, 3
  // minutes and 4 seconds.
  const auto days = static_cast<int64_t>(second / 86400);
  const auto hours = static_cast<int64_t>(std::fmod(second, 86400) / 3600);
  const auto minutes = static_cast<int64_t>(std::fmod(second, 3600) / 60);
  const auto seconds = static_cast<int64_t>(std::fmod(second, 60));
  auto& out = string_builder_();
  out.clear();
  using engine::FormatIndexed;
  // Boost texts have two fields, hours and minutes, so days are folded into the hours: 90,000
  // seconds give "25:00". Less than a minute, even zero, shows as "00:01".
  if (type == ConvertTimeType::boost) {
    if (days > 0)
      out = FormatIndexed("{0}:{1}", {Two(static_cast<int64_t>(second / 3600)), Two(minutes)});
    else if (hours > 0)
      out = FormatIndexed("{0}:{1}", {Two(hours), Two(minutes)});
    else if (minutes > 0)
      out = FormatIndexed("00:{0}", {Two(minutes)});
    else
      out = "00:01";
    return out;
  }
  // The simple form differs from the normal one only from an hour up, where it keeps the two
  // largest units.
  const bool simple = type == ConvertTimeType::simple;
  if (days > 0)
    out = simple
              ? FormatIndexed(Format("time_value_05"), {std::to_string(days), Two(hours)})
              : FormatIndexed(Format("time_value_04"), {std::to_string(days), Two(hours), Two(minutes), Two(seconds)});
  else if (hours > 0)
    out = simple ? FormatIndexed(Format("time_value_06"), {Two(hours), Two(minutes)})
                 : FormatIndexed(Format("time_value_03"), {Two(hours), Two(minutes), Two(seconds)});
  else if (minutes > 0)
    out = FormatIndexed(Format("time_value_02"), {Two(minutes), Two(seconds)});
  else
    out = FormatIndexed(Format("time_value_01"), {Two(seconds)});
  return out;
}

std::string Nix::DefaultTimeFormat(const std::string& key) {
  if (key == "time_value_01") return "{0}s";
  if (key == "time_value_02") return "{0}m {1}s";
  if (key == "time_value_03") return "{0}h {1}m {2}s";
  if (key == "time_value_04") return "{0}d {1}h {2}m {3}s";
  if (key == "time_value_05") return "{0}d {1}h";
  if (key == "time_value_06") return "{0}h {1}m";
  // An unknown key comes back as its own text, so Format still has something to show.
  return key;
}

// Passing an empty function returns to the built-in formats.
void Nix::SetTextLookup(TextLookup lookup) { Lookup() = std::move(lookup); }

void Nix::Log(const std::string& msg) { engine::Log::Info(msg); }

bool Nix::IsTestClient() { return engine::Device::IsDevelopmentBuild(); }

bool Nix::IsConnectedNetwork() { return engine::Device::Reachability() != engine::NetworkReachability::NotReachable; }
