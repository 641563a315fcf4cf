#include "data/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <variant>

#include "engine/DataDirectory.h"
#include "engine/Device.h"
#include "engine/Log.h"

namespace {

// Fixed for good: stored preferences are checked with these, so a different
// value makes every stored value read as its default.
constexpr const char* kPrivateKey = "Zq7#mV2!pL9xR4&tK8w";
constexpr const char* kCheckKeys[5] = {"aX3#kP9q", "T7m!vQ2z", "hR5&cW8n", "Lp4$yB6e", "uJ9@sF3d"};

using Member = std::variant<std::string Settings::*, double Settings::*, int64_t Settings::*>;

struct Descriptor {
  const char* name;
  Member member;
  bool secret;
  const char* description;
  // Empty when the value is acceptable, else what it must be.
  std::function<std::string(const Settings&)> check;
};

bool Printable(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

std::function<std::string(const Settings&)> PrintableOfLength(std::string Settings::*member, std::size_t length) {
  return [member, length](const Settings& s) {
    const std::string& v = s.*member;
    return v.size() == length && Printable(v) ? std::string() : std::to_string(length) + " printable ASCII characters";
  };
}

std::function<std::string(const Settings&)> WebAddress(std::string Settings::*member) {
  return [member](const Settings& s) {
    const std::string& v = s.*member;
    return v.empty() || v.starts_with("http://") || v.starts_with("https://")
               ? std::string()
               : std::string("an http:// or https:// address");
  };
}

const std::vector<Descriptor>& Descriptors() {
  static const std::vector<Descriptor> all = {
      {"time_server_url", &Settings::time_server_url, false,
       "Web server whose answers' \"date\" header is the game's clock.", WebAddress(&Settings::time_server_url)},
      {"gem_server_url", &Settings::gem_server_url, false,
       "Base address of the gem server (\"/api/...\" is appended); empty: gem server off.",
       WebAddress(&Settings::gem_server_url)},
      {"content_host_url", &Settings::content_host_url, false,
       "Base address of the content host serving \"/plomwick/zorvik/badusers_aos.json\"; empty: no download.",
       WebAddress(&Settings::content_host_url)},
      {"ad_rewarded_unit_1", &Settings::ad_rewarded_unit_1, false, "First rewarded-video ad unit id.", nullptr},
      {"ad_rewarded_unit_2", &Settings::ad_rewarded_unit_2, false, "Second rewarded-video ad unit id.", nullptr},
      {"ad_rewarded_unit_3", &Settings::ad_rewarded_unit_3, false, "Third rewarded-video ad unit id.", nullptr},
      {"ad_interstitial_unit", &Settings::ad_interstitial_unit, false, "Interstitial ad unit id of the module slot.",
       nullptr},
      {"ad_sample_interstitial_unit", &Settings::ad_sample_interstitial_unit, false,
       "Interstitial ad unit id of the sample ads manager.", nullptr},
      {"ad_test_device", &Settings::ad_test_device, false, "Test device id sent with interstitial requests.", nullptr},
      {"ad_fill_rate", &Settings::ad_fill_rate, false, "Simulated ad network: chance (0 to 1) that a load finds an ad.",
       [](const Settings& s) {
         return s.ad_fill_rate >= 0 && s.ad_fill_rate <= 1 ? std::string() : std::string("a number from 0 to 1");
       }},
      {"ad_load_seconds", &Settings::ad_load_seconds, false, "Simulated ad network: seconds a load takes.",
       [](const Settings& s) { return s.ad_load_seconds >= 0 ? std::string() : std::string("a number of 0 or more"); }},
      {"account_id", &Settings::account_id, false, "Games-service id of the local account.", nullptr},
      {"account_name", &Settings::account_name, false, "Display name of the local account.", nullptr},
      {"account_email", &Settings::account_email, false, "E-mail address of the local account.", nullptr},
      {"leaderboard_1", &Settings::leaderboard_1, false, "Leaderboard id: total TP.", nullptr},
      {"leaderboard_2", &Settings::leaderboard_2, false, "Leaderboard id: play time.", nullptr},
      {"leaderboard_3", &Settings::leaderboard_3, false, "Leaderboard id: boosters used.", nullptr},
      {"leaderboard_4", &Settings::leaderboard_4, false, "Leaderboard id: battery boosts.", nullptr},
      {"leaderboard_5", &Settings::leaderboard_5, false, "Leaderboard id: repairs.", nullptr},
      {"cloud_dir", &Settings::cloud_dir, false,
       "Directory of the cloud saved games, achievements and leaderboards; empty: <data dir>/cloud.", nullptr},
      {"auth_email", &Settings::auth_email, true, "E-mail address of the authentication service's e-mail sign-in.",
       nullptr},
      {"auth_password", &Settings::auth_password, true, "Password of that e-mail sign-in.", nullptr},
      {"coupon_code", &Settings::coupon_code, true,
       "The accepted coupon code: 15 upper-case letters and digits; empty: no code is accepted.",
       [](const Settings& s) {
         const std::string& v = s.coupon_code;
         bool ok = v.empty() || (v.size() == 15 && std::all_of(v.begin(), v.end(), [](char c) {
                                   return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                                 }));
         return ok ? std::string() : std::string("15 upper-case letters and digits, or empty");
       }},
      {"pref_private_key", &Settings::pref_private_key, true,
       "Private key mixed into every preference digest (19 printable ASCII characters).",
       PrintableOfLength(&Settings::pref_private_key, 19)},
      {"pref_check_key_1", &Settings::pref_check_key_1, true,
       "First preference check key (8 printable ASCII characters).", PrintableOfLength(&Settings::pref_check_key_1, 8)},
      {"pref_check_key_2", &Settings::pref_check_key_2, true, "Second preference check key.",
       PrintableOfLength(&Settings::pref_check_key_2, 8)},
      {"pref_check_key_3", &Settings::pref_check_key_3, true, "Third preference check key.",
       PrintableOfLength(&Settings::pref_check_key_3, 8)},
      {"pref_check_key_4", &Settings::pref_check_key_4, true, "Fourth preference check key.",
       PrintableOfLength(&Settings::pref_check_key_4, 8)},
      {"pref_check_key_5", &Settings::pref_check_key_5, true, "Fifth preference check key.",
       PrintableOfLength(&Settings::pref_check_key_5, 8)},
      {"language", &Settings::language, false,
       "Device language: \"ko\", \"en\", \"ja\" or a locale such as \"ja_JP.UTF-8\"; empty: LC_ALL, LC_MESSAGES, "
       "LANG.",
       nullptr},
      {"data_dir", &Settings::data_dir, false, "Data directory; empty: $XDG_DATA_HOME/zorvik.", nullptr},
      {"web_timeout_seconds", &Settings::web_timeout_seconds, false, "Longest a web request may take, in seconds.",
       [](const Settings& s) { return s.web_timeout_seconds > 0 ? std::string() : std::string("a number above 0"); }},
      {"web_max_body_bytes", &Settings::web_max_body_bytes, false, "Largest web answer body accepted, in bytes.",
       [](const Settings& s) { return s.web_max_body_bytes > 0 ? std::string() : std::string("a number above 0"); }},
  };
  return all;
}

const Descriptor* Find(std::string_view name) {
  for (const auto& d : Descriptors())
    if (name == d.name) return &d;
  return nullptr;
}

std::string NumberText(double v) {
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

std::string Text(const Settings& s, const Member& member) {
  return std::visit(
      [&](auto m) -> std::string {
        using T = std::decay_t<decltype(s.*m)>;
        if constexpr (std::is_same_v<T, std::string>)
          return s.*m;
        else if constexpr (std::is_same_v<T, double>)
          return NumberText(s.*m);
        else
          return std::to_string(s.*m);
      },
      member);
}

// Sets one setting from its source, keeping the previous value when the new
// one has the wrong type or form. `where` names the source for the error.
void Apply(Settings& s, const Descriptor& d, const nlohmann::json& value, const std::string& where) {
  Settings candidate = s;
  bool typed = std::visit(
      [&](auto m) {
        using T = std::decay_t<decltype(candidate.*m)>;
        if constexpr (std::is_same_v<T, std::string>) {
          if (!value.is_string()) return false;
          candidate.*m = value.get<std::string>();
        } else if constexpr (std::is_same_v<T, double>) {
          if (!value.is_number()) return false;
          candidate.*m = value.get<double>();
        } else {
          if (!value.is_number_integer()) return false;
          candidate.*m = value.get<int64_t>();
        }
        return true;
      },
      d.member);
  if (!typed) {
    const bool text = std::holds_alternative<std::string Settings::*>(d.member);
    engine::Log::Error(where + ": \"" + d.name + "\" must be " + (text ? "a text" : "a number") +
                       "; keeping its previous value");
    return;
  }
  if (d.check) {
    if (std::string form = d.check(candidate); !form.empty()) {
      engine::Log::Error(where + ": \"" + d.name + "\" must be " + form + "; keeping its previous value");
      return;
    }
  }
  s = std::move(candidate);
}

// Line and column of a byte offset, for pointing at a JSON error without
// quoting the file (it may hold secrets).
std::string Position(const std::string& text, std::size_t byte) {
  byte = std::min(byte, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void ApplyFile(Settings& s, const std::filesystem::path& file, bool explicitFile) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (explicitFile) engine::Log::Error("Settings file " + file.string() + " not found; using the built-in defaults");
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (!in) {
    engine::Log::Error("Settings file " + file.string() + " cannot be read; using the built-in defaults");
    return;
  }
  const std::string text = buffer.str();
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    engine::Log::Error("Settings file " + file.string() + " is not valid JSON (" + Position(text, e.byte) +
                       "); using the built-in defaults");
    return;
  }
  if (!root.is_object()) {
    engine::Log::Error("Settings file " + file.string() + " is not a JSON object; using the built-in defaults");
    return;
  }
  const std::string where = "Settings file " + file.string();
  for (auto it = root.begin(); it != root.end(); ++it) {
    const Descriptor* d = Find(it.key());
    if (!d) {
      engine::Log::Warning(where + ": unknown setting \"" + it.key() + "\" ignored");
      continue;
    }
    Apply(s, *d, it.value(), where);
  }
}

std::string EnvironmentName(const char* name) {
  std::string out = "ZORVIK_";
  for (const char* c = name; *c; ++c) out += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return out;
}

void ApplyEnvironment(Settings& s, const std::function<const char*(const char*)>& getenv) {
  for (const auto& d : Descriptors()) {
    const std::string var = EnvironmentName(d.name);
    const char* raw = getenv(var.c_str());
    if (!raw) continue;
    const std::string text = raw;
    const std::string where = "Environment variable " + var;
    if (std::holds_alternative<std::string Settings::*>(d.member)) {
      Apply(s, d, text, where);
      continue;
    }
    // Numbers: the whole text must be one.
    double number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) {
      engine::Log::Error(where + " must be a number; ignored");
      continue;
    }
    if (std::holds_alternative<int64_t Settings::*>(d.member)) {
      int64_t whole = 0;
      auto [iend, iec] = std::from_chars(text.data(), text.data() + text.size(), whole);
      if (iec != std::errc() || iend != text.data() + text.size()) {
        engine::Log::Error(where + " must be a whole number; ignored");
        continue;
      }
      Apply(s, d, whole, where);
    } else {
      Apply(s, d, number, where);
    }
  }
}

Settings& Installed() {
  static Settings settings;
  return settings;
}

}  // namespace

Settings::Settings()
    : pref_private_key(kPrivateKey),
      pref_check_key_1(kCheckKeys[0]),
      pref_check_key_2(kCheckKeys[1]),
      pref_check_key_3(kCheckKeys[2]),
      pref_check_key_4(kCheckKeys[3]),
      pref_check_key_5(kCheckKeys[4]) {}

std::vector<std::string> Settings::PrefCheckKeys() const {
  return {pref_check_key_1, pref_check_key_2, pref_check_key_3, pref_check_key_4, pref_check_key_5};
}

std::vector<std::string> Settings::RewardedVideoUnits() const {
  return {ad_rewarded_unit_1, ad_rewarded_unit_2, ad_rewarded_unit_3};
}

std::vector<std::string> Settings::LeaderboardIds() const {
  return {leaderboard_1, leaderboard_2, leaderboard_3, leaderboard_4, leaderboard_5};
}

std::filesystem::path Settings::DataDir() const {
  return data_dir.empty() ? engine::DataDirectory::DefaultDataDir() : std::filesystem::path(data_dir);
}

std::filesystem::path Settings::CloudDir() const {
  return cloud_dir.empty() ? DataDir() / "cloud" : std::filesystem::path(cloud_dir);
}

std::filesystem::path Settings::PreferenceFile() const { return DataDir() / "preferences"; }

std::string Settings::BadUsersUrl() const {
  if (content_host_url.empty()) return {};
  std::string base = content_host_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/plomwick/zorvik/badusers_aos.json";
}

engine::WebRequestsConfig Settings::WebConfig() const {
  engine::WebRequestsConfig config;
  config.timeoutSeconds = web_timeout_seconds;
  config.connectTimeoutSeconds = std::min(config.connectTimeoutSeconds, web_timeout_seconds);
  config.maxBodyBytes = static_cast<std::size_t>(web_max_body_bytes);
  return config;
}

std::optional<std::string> Settings::Value(const std::string& name) const {
  const Descriptor* d = Find(name);
  if (!d) return std::nullopt;
  return Text(*this, d->member);
}

Settings Settings::Load(const Sources& sources) {
  Settings s;
  const bool explicitFile = !sources.configFile.empty();
  ApplyFile(s, explicitFile ? sources.configFile : engine::DataDirectory::DefaultConfigFile(), explicitFile);
  ApplyEnvironment(
      s, sources.environment ? sources.environment : [](const char* n) { return std::getenv(n); });
  if (!sources.dataDir.empty()) s.data_dir = sources.dataDir;
  if (!sources.language.empty()) s.language = sources.language;
  return s;
}

void Settings::Install(Settings settings) {
  Installed() = std::move(settings);
  const Settings& s = Installed();
  for (const auto& d : Descriptors())
    if (d.secret)
      if (std::string v = Text(s, d.member); !v.empty()) engine::Log::AddSecret(v);
  engine::Device::SetLanguageSetting(s.language.empty() ? std::nullopt : std::optional<std::string>(s.language));
}

const Settings& Settings::Get() { return Installed(); }

const std::vector<Settings::Info>& Settings::All() {
  static const std::vector<Info> all = [] {
    std::vector<Info> out;
    const Settings defaults;
    for (const auto& d : Descriptors()) out.push_back({d.name, Text(defaults, d.member), d.secret, d.description});
    return out;
  }();
  return all;
}
