/*
 * Builds the application's settings from layered sources and holds the installed result for the
 * rest of the program. One table of descriptors drives the work: each row ties a setting's name to
 * its member, its secrecy and its rules, and the file reader, the environment reader, the lookup
 * by name and the listing all walk that table. Load starts from the built-in defaults, applies the
 * JSON file, then the environment, then the caller's own overrides; each file or environment value
 * goes through Apply, which rejects a bad one without touching the others. Load only returns a
 * result: Install must follow before Get shows it. The remaining methods derive paths, addresses
 * and effective values from the stored fields.
 */
#include "data/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <variant>

#include "engine/DataDirectory.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "platform/HouseAds.h"

namespace {

// Fixed for good: stored preferences are checked with these, so a different
// value makes every stored value read as its default.
constexpr const char* kPrivateKey = "Zq7#mV2!pL9xR4&tK8w";
// Position matters: element 0 becomes pref_check_key_1 and so on. The constructor copies these
// without running a check, so a changed default must by itself meet the length that the
// descriptors demand of a replacement.
constexpr const char* kCheckKeys[5] = {"aX3#kP9q", "T7m!vQ2z", "hR5&cW8n", "Lp4$yB6e", "uJ9@sF3d"};

using Member = std::variant<std::string Settings::*, double Settings::*, int64_t Settings::*>;

// The allowed numbers of a numeric setting: from `low` (or above it, when
// `lowOpen`) to `high`.
struct Range {
  double low;
  double high;
  bool lowOpen = false;
};

// One row of the settings table. A new setting needs a member in Settings and a row here; the
// file, the environment, Value and All then pick it up without further code.
struct Descriptor {
  const char* name;
  Member member;
  bool secret;
  const char* description;
  // Empty when the value is acceptable, else what it must be.
  std::function<std::string(const Settings&)> check;
  // Only Number reads this, so it has no effect on a text setting. A whole-number setting needs
  // one: Number converts a double to int64_t after the range test, and that conversion is
  // undefined for a value that does not fit.
  std::optional<Range> range = std::nullopt;
};

// Largest settings file read; a real one is a few hundred bytes.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

// Space to tilde. A byte of a UTF-8 sequence fails whether char is signed (negative, so below
// 0x20) or unsigned (above 0x7e). An empty text passes, so callers that need content test the
// length as well.
bool Printable(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// Makes a check that remembers which member to read and looks it up in the Settings it is later
// given. A failing result completes Apply's "must be ", as in "must be 19 printable ASCII
// characters". The length is counted in bytes.
std::function<std::string(const Settings&)> PrintableOfLength(std::string Settings::*member, std::size_t length) {
  return [member, length](const Settings& s) {
    const std::string& v = s.*member;
    return v.size() == length && Printable(v) ? std::string() : std::to_string(length) + " printable ASCII characters";
  };
}

// Compares only the start of the text, in lower case. Empty is accepted because for the settings
// that use this check it selects a built-in behaviour or turns the feature off.
std::function<std::string(const Settings&)> WebAddress(std::string Settings::*member) {
  return [member](const Settings& s) {
    const std::string& v = s.*member;
    return v.empty() || v.starts_with("http://") || v.starts_with("https://")
               ? std::string()
               : std::string("an http:// or https:// address");
  };
}

// Built on the first call and never changed afterwards, so the pointers Find hands out stay valid.
// Row order is also the order in which the environment is applied and in which All lists the
// settings.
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
       nullptr, Range{0, 1}},
      {"ad_load_seconds", &Settings::ad_load_seconds, false, "Simulated ad network: seconds a load takes (0 to 3600).",
       nullptr, Range{0, 3600}},
      {"ad_countdown_seconds", &Settings::ad_countdown_seconds, false,
       "House ads: seconds a rewarded video runs before it pays (0 to 600).", nullptr, Range{0, 600}},
      {"ad_close_after_seconds", &Settings::ad_close_after_seconds, false,
       "House ads: seconds before a rewarded video's close button appears (0 to 600).", nullptr, Range{0, 600}},
      {"ad_interstitial_seconds", &Settings::ad_interstitial_seconds, false,
       "House ads: seconds an interstitial's picture shows before it closes itself (0 to 600).", nullptr,
       Range{0, 600}},
      {"ad_failure", &Settings::ad_failure, false,
       "House ads: what a load that finds nothing reports: \"no_fill\", \"network_error\", \"internal_error\" or "
       "\"invalid_request\".",
       [](const Settings& s) {
         // The accepted words are decided by IsHouseAdFailure, while the message and the
         // description spell them out again; a new word has to be added in all three places.
         return platform::IsHouseAdFailure(s.ad_failure)
                    ? std::string()
                    : std::string("\"no_fill\", \"network_error\", \"internal_error\" or \"invalid_request\"");
       }},
      {"ad_viewer", &Settings::ad_viewer, false,
       "House ads: who closes a rewarded video: \"player\", \"watched\" (it closes itself once it has paid) or "
       "\"skipped\" (as soon as it may).",
       [](const Settings& s) {
         // Empty is not accepted here, unlike in ad_simulation, because AdViewer falls back to
         // this value and has nothing further to fall back to.
         const std::string& v = s.ad_viewer;
         return v == "player" || v == "watched" || v == "skipped"
                    ? std::string()
                    : std::string("\"player\", \"watched\" or \"skipped\"");
       }},
      {"ad_simulation", &Settings::ad_simulation, false,
       "Older setting: \"watched\" or \"skipped\" (as ad_viewer), \"failed\" (ad_fill_rate 0); empty: not given.",
       [](const Settings& s) {
         // "watched" and "skipped" take effect in AdViewer, "failed" in AdFillRate. Empty leaves
         // both to the newer settings.
         const std::string& v = s.ad_simulation;
         return v.empty() || v == "watched" || v == "skipped" || v == "failed"
                    ? std::string()
                    : std::string("\"watched\", \"skipped\" or \"failed\"");
       }},
      {"notification_timers", &Settings::notification_timers, false,
       "Local notifications: \"auto\", \"systemd\" (user timers) or \"file\" (the schedule file only).",
       [](const Settings& s) {
         const std::string& v = s.notification_timers;
         return v == "auto" || v == "systemd" || v == "file" ? std::string()
                                                             : std::string("\"auto\", \"systemd\" or \"file\"");
       }},
      {"development_build", &Settings::development_build, false,
       "Whether this is a development build (every advertisement skipped): \"yes\", \"no\"; empty: as built.",
       [](const Settings& s) {
         // The text carries three states: "yes" and "no" make Install override the build's answer,
         // and empty makes it skip the override.
         const std::string& v = s.development_build;
         return v.empty() || v == "yes" || v == "no" ? std::string() : std::string("\"yes\", \"no\" or empty");
       }},
      {"leaderboard_1", &Settings::leaderboard_1, false, "Leaderboard id: total TP.", nullptr},
      {"leaderboard_2", &Settings::leaderboard_2, false, "Leaderboard id: play time.", nullptr},
      {"leaderboard_3", &Settings::leaderboard_3, false, "Leaderboard id: boosters used.", nullptr},
      {"leaderboard_4", &Settings::leaderboard_4, false, "Leaderboard id: battery boosts.", nullptr},
      {"leaderboard_5", &Settings::leaderboard_5, false, "Leaderboard id: repairs.", nullptr},
      {"cloud_dir", &Settings::cloud_dir, false,
       "Directory of the embedded games service's database (service.db); empty: <data dir>/cloud.", nullptr},
      {"games_service_url", &Settings::games_service_url, false,
       "Address of a zorvik-server (\"http://HOST:PORT\"); empty: the games service embedded in the game, on "
       "<cloud dir>/service.db.",
       WebAddress(&Settings::games_service_url)},
      {"games_service_timeout_seconds", &Settings::games_service_timeout_seconds, false,
       "Longest a request to a zorvik-server may take, in seconds (above 0, at most 600).", nullptr,
       Range{0, 600, true}},
      {"games_service_email", &Settings::games_service_email, true,
       "E-mail address of the games-service sign-in that links installs to one account; empty: device sign-in only.",
       nullptr},
      {"games_service_password", &Settings::games_service_password, true, "Password of that e-mail sign-in.", nullptr},
      {"auth_email", &Settings::auth_email, true, "E-mail address of the authentication service's e-mail sign-in.",
       nullptr},
      {"auth_password", &Settings::auth_password, true, "Password of that e-mail sign-in.", nullptr},
      {"coupon_code", &Settings::coupon_code, true,
       "The accepted coupon code: 15 upper-case letters and digits; empty: no code is accepted.",
       [](const Settings& s) {
         const std::string& v = s.coupon_code;
         // Lower-case letters are refused, not converted, and the length must be exactly 15 unless
         // the text is empty.
         bool ok = v.empty() || (v.size() == 15 && std::all_of(v.begin(), v.end(), [](char c) {
                                   return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                                 }));
         return ok ? std::string() : std::string("15 upper-case letters and digits, or empty");
       }},
      {"review_url", &Settings::review_url, false,
       "Page the menu's review entry opens: an http://, https:// or market:// address; empty: the entry opens nothing.",
       [](const Settings& s) {
         const std::string& v = s.review_url;
         return v.empty() || v.starts_with("http://") || v.starts_with("https://") || v.starts_with("market://")
                    ? std::string()
                    : std::string("an http://, https:// or market:// address");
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
      {"web_timeout_seconds", &Settings::web_timeout_seconds, false,
       // Requests time out in whole milliseconds: less than one would be none at all.
       "Longest a web request may take, in seconds (at least 0.001, at most 3600).", nullptr, Range{0.001, 3600}},
      {"web_max_body_bytes", &Settings::web_max_body_bytes, false,
       "Largest web answer body accepted, in bytes (1 to 1073741824).", nullptr, Range{1, 1 << 30}},
  };
  return all;
}

// Names are matched exactly, including case. The result points into the static table, so it needs
// no freeing; null means there is no such setting.
const Descriptor* Find(std::string_view name) {
  for (const auto& d : Descriptors())
    if (name == d.name) return &d;
  return nullptr;
}

// Gives the shortest text that reads back as the same double, independent of the locale: 3600
// becomes "3600" and 0.001 stays "0.001". The longest such text is 24 characters, so the buffer is
// large enough.
std::string NumberText(double v) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string has to be built from the end pointer.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

// Returns the stored value as it is, secrets included, since Install needs the real text to
// register it with the log. Callers that display the result must look at the descriptor's secret
// flag.
std::string Text(const Settings& s, const Member& member) {
  return std::visit(
      [&](auto m) -> std::string {
        using T = std::decay_t<decltype(s.*m)>;
        // The branches must be chosen at compile time: each one is compiled for one member type,
        // and NumberText would not compile for a string.
        if constexpr (std::is_same_v<T, std::string>)
          return s.*m;
        else if constexpr (std::is_same_v<T, double>)
          return NumberText(s.*m);
        else
          return std::to_string(s.*m);
      },
      member);
}

// What is wrong with a number for this range, or nothing. `shown` is the
// number as the message quotes it.
std::optional<std::string> OutOfRange(const Range& range, double value, const std::string& shown) {
  // Infinity needs no case of its own: the positive one is above any finite high and the negative
  // one below any finite low. NaN must be refused before this call, because it compares false with
  // everything and would pass a closed range.
  if (value > range.high) return "must be at most " + NumberText(range.high) + " (" + shown + " is too large)";
  if (range.lowOpen && !(value > range.low))
    return "must be above " + NumberText(range.low) + " (" + shown + " is too small)";
  // Reached with an open low end only when the value is already above it. For a range of 0 to 600,
  // 0 passes here when the low end is closed, but with lowOpen it was refused above as "must be
  // above 0 (0 is too small)".
  if (value < range.low) return "must be at least " + NumberText(range.low) + " (" + shown + " is too small)";
  return std::nullopt;
}

// A JSON number as the message quotes it.
std::string Shown(const nlohmann::json& value) {
  // Unsigned has to be tested first: is_number_integer is true for unsigned values too, and one
  // above the int64_t maximum would be shown as a negative number.
  if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  return NumberText(value.get<double>());
}

// The value for a numeric setting, or what is wrong with it.
template <class T>
std::variant<T, std::string> Number(const Descriptor& d, const nlohmann::json& value) {
  // Number is used with int64_t and double; this flag selects the stricter rules of the first.
  const bool whole = std::is_same_v<T, int64_t>;
  const std::string kind = whole ? "must be a whole number" : "must be a number";
  // JSON has no NaN, but an environment variable holding "nan" arrives here as one.
  if (!value.is_number() || (value.is_number_float() && std::isnan(value.get<double>()))) return kind;
  // Keeps the number of a secret setting out of the error message, which ends up in the log.
  const std::string shown = d.secret ? std::string("the value") : Shown(value);
  // A float without a fraction is fine for a whole-number setting: 4096.0 is accepted and 1.5
  // refused. Infinity equals its own truncation, so it passes this line and is left to the range
  // test.
  if (value.is_number_float() && whole && std::trunc(value.get<double>()) != value.get<double>())
    return kind + " (" + shown + " is not)";
  // Every range fits in a double exactly, so comparing as doubles is exact
  // enough; integers beyond 2^53 are far outside every range.
  const double number = value.is_number_unsigned()  ? static_cast<double>(value.get<uint64_t>())
                        : value.is_number_integer() ? static_cast<double>(value.get<int64_t>())
                                                    : value.get<double>();
  if (d.range)
    if (auto wrong = OutOfRange(*d.range, number, shown)) return *wrong;
  if constexpr (whole) {
    // Within its range, so it fits.
    return value.is_number_float() ? static_cast<int64_t>(number) : value.get<int64_t>();
  } else {
    // Whole numbers are accepted for a double setting, so 5 is stored as 5.0.
    return number;
  }
}

// Sets one setting from its source, keeping the previous value when the new
// one has the wrong type or form. `where` names the source for the error.
void Apply(Settings& s, const Descriptor& d, const nlohmann::json& value, const std::string& where) {
  // The new value is tried on a copy, because a descriptor's check reads its member out of a whole
  // Settings. A refused value therefore never reaches s.
  Settings candidate = s;
  std::string wrong = std::visit(
      [&](auto m) -> std::string {
        using T = std::decay_t<decltype(candidate.*m)>;
        // There is no conversion between types: a JSON number given for a text setting is an
        // error, even if its digits would make a valid text.
        if constexpr (std::is_same_v<T, std::string>) {
          if (!value.is_string()) return "must be a text";
          candidate.*m = value.get<std::string>();
        } else {
          // T is never std::string in this branch, so the variant's two alternatives are distinct
          // and the string one can only be an error message.
          auto number = Number<T>(d, value);
          if (auto* text = std::get_if<std::string>(&number)) return *text;
          candidate.*m = std::get<T>(number);
        }
        return {};
      },
      d.member);
  // Runs only once the type is right, since otherwise the candidate still holds the old value. The
  // check's text lacks the "must be " that the messages from Number already carry.
  if (wrong.empty() && d.check) {
    if (std::string form = d.check(candidate); !form.empty()) wrong = "must be " + form;
  }
  if (!wrong.empty()) {
    // The message names the source and the setting. A refused text value is never quoted, and a
    // number appears only through Number, which hides secret ones.
    engine::Log::Error(where + ": \"" + d.name + "\" " + wrong + "; keeping its previous value");
    return;
  }
  s = std::move(candidate);
}

// Line and column of a byte offset, for pointing at a JSON error without
// quoting the file (it may hold secrets).
std::string Position(const std::string& text, std::size_t byte) {
  // The position counts from 1, and an error at the end of the text can be reported one past its
  // last byte, hence the clamp.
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

// Only notes where the text stops being JSON. The library reports every
// problem here, numbers too large for a double among them, instead of
// throwing exceptions whose messages quote the text.
struct JsonChecker {
  // Still empty after the parse means the text is valid JSON. The event methods return true to
  // keep the parser going; parse_error returns false to stop it at the first problem.
  std::optional<std::size_t> errorAt;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(int64_t) { return true; }
  bool number_unsigned(uint64_t) { return true; }
  bool number_float(double, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(nlohmann::json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) {
    errorAt = position;
    return false;
  }
};

// A key as the log shows it: quoted with JSON escapes, so that a newline or a
// control character in it cannot end the line and fake another.
std::string Quoted(const std::string& key) {
  // Compact output with UTF-8 kept readable. The replace handler matters because the default one
  // throws on invalid UTF-8.
  return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The file's text, or nothing (and the error line) when it is no plain file
// of a sensible size: a FIFO would block the start, a device never ends.
std::optional<std::string> ReadSettingsFile(const std::filesystem::path& file) {
  const std::string name = "Settings file " + file.string();
  std::error_code ec;
  // The error_code form does not throw; a failed query counts as not regular. Symbolic links are
  // followed, so a link to a plain file is accepted.
  if (!std::filesystem::is_regular_file(file, ec)) {
    engine::Log::Error(name + " is not a regular file; using the built-in defaults");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text;
  char chunk[4096];
  // The limit is enforced while reading, so a file that grows meanwhile cannot exceed it by more
  // than one chunk. A file of exactly kMaxFileBytes still passes: the loop reads once more, gets
  // nothing and reaches the end.
  while (in && text.size() <= kMaxFileBytes) {
    in.read(chunk, sizeof chunk);
    // The last read usually comes up short and sets the fail bit, yet its bytes are valid; gcount
    // says how many there are.
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (text.size() > kMaxFileBytes) {
    engine::Log::Error(name + " is larger than " + std::to_string(kMaxFileBytes) +
                       " bytes; using the built-in defaults");
    return std::nullopt;
  }
  // Also catches a file that could not be opened: the loop is then skipped and the end-of-file bit
  // never set. An empty file does reach its end and is returned as an empty text, which ApplyFile
  // reports as invalid JSON.
  if (in.bad() || !in.eof()) {
    engine::Log::Error(name + " cannot be read; using the built-in defaults");
    return std::nullopt;
  }
  return text;
}

// explicitFile only decides whether a missing file is worth an error: a file the caller named must
// exist, the default one may be absent. Problems with a file that exists are logged in both cases.
void ApplyFile(Settings& s, const std::filesystem::path& file, bool explicitFile) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    if (explicitFile) engine::Log::Error("Settings file " + file.string() + " not found; using the built-in defaults");
    return;
  }
  const std::optional<std::string> text = ReadSettingsFile(file);
  if (!text) return;
  JsonChecker checker;
  // A first pass only to validate and locate an error; the result is read from checker.errorAt.
  // The document is built by the second parse below.
  nlohmann::json::sax_parse(*text, &checker);
  if (checker.errorAt) {
    engine::Log::Error("Settings file " + file.string() + " is not valid JSON (" + Position(*text, *checker.errorAt) +
                       "); using the built-in defaults");
    return;
  }
  // With exceptions off, a failure would yield a discarded value, which is not an object and so
  // ends at the next test.
  const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
  if (!root.is_object()) {
    engine::Log::Error("Settings file " + file.string() + " is not a JSON object; using the built-in defaults");
    return;
  }
  const std::string where = "Settings file " + file.string();
  // Entries are applied one by one, so a bad one costs only itself. The object is sorted by key,
  // so the order in the file has no effect, and of duplicate keys the last one counts.
  for (auto it = root.begin(); it != root.end(); ++it) {
    const Descriptor* d = Find(it.key());
    if (!d) {
      engine::Log::Warning(where + ": unknown setting " + Quoted(it.key()) + " ignored");
      continue;
    }
    Apply(s, *d, it.value(), where);
  }
}

// "data_dir" becomes "ZORVIK_DATA_DIR". The cast to unsigned char is required because toupper is
// undefined for negative values.
std::string EnvironmentName(const char* name) {
  std::string out = "ZORVIK_";
  for (const char* c = name; *c; ++c) out += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return out;
}

// An environment variable's text as the JSON value it stands for: a whole
// number, else a number (beyond a double's range: infinite, or 0 for a tiny
// one), else the text itself, which a numeric setting then refuses.
nlohmann::json EnvironmentValue(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  int64_t whole = 0;
  // The whole text must be consumed: "10" is an integer, while "10.5" stops at the point and goes
  // on to the double attempt. So does an integer too large for int64_t. Leading spaces or a plus
  // sign are not parsed and leave the value a text.
  if (auto [at, ec] = std::from_chars(begin, end, whole); ec == std::errc() && at == end) return whole;
  double number = 0;
  auto [at, ec] = std::from_chars(begin, end, number);
  // The test for empty is needed because begin equals end there, which would otherwise look like a
  // complete parse.
  if (at != end || text.empty()) return text;
  // from_chars leaves the number untouched in this case, so the result is rebuilt from the sign
  // and the exponent: "-1e999" gives negative infinity, "1e-999" gives 0. The range test then
  // judges it like any other number.
  if (ec == std::errc::result_out_of_range) {
    const auto exponent = text.find_first_of("eE");
    const bool tiny = exponent != std::string::npos && exponent + 1 < text.size() && text[exponent + 1] == '-';
    const bool negative = text.front() == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (ec != std::errc()) return text;
  return number;
}

void ApplyEnvironment(Settings& s, const std::function<const char*(const char*)>& getenv) {
  for (const auto& d : Descriptors()) {
    const std::string var = EnvironmentName(d.name);
    const char* raw = getenv(var.c_str());
    // Unset and empty differ: an unset variable changes nothing, while an empty one clears a text
    // setting if its check allows that and is refused for a numeric one.
    if (!raw) continue;
    const std::string text = raw;
    const std::string where = "Environment variable " + var;
    // Text settings take the raw text. Sent through EnvironmentValue, a password made only of
    // digits would become a number and Apply would refuse it.
    if (std::holds_alternative<std::string Settings::*>(d.member))
      Apply(s, d, text, where);
    else
      Apply(s, d, EnvironmentValue(text), where);
  }
}

// The single instance behind Install and Get. It is created on first use, so it is ready even for
// callers that run during static initialization.
Settings& Installed() {
  static Settings settings;
  return settings;
}

}  // namespace

// The state before any source is applied: Load starts from it and returns to it after an
// exception, and All takes the listed defaults from it.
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

// Always three entries; an id that is not set stays in the list as an empty text, so the positions
// do not shift.
std::vector<std::string> Settings::RewardedVideoUnits() const {
  return {ad_rewarded_unit_1, ad_rewarded_unit_2, ad_rewarded_unit_3};
}

std::vector<std::string> Settings::LeaderboardIds() const {
  return {leaderboard_1, leaderboard_2, leaderboard_3, leaderboard_4, leaderboard_5};
}

// The base of the preference, credential and notification files, so changing data_dir moves them
// together.
std::filesystem::path Settings::DataDir() const {
  return data_dir.empty() ? engine::DataDirectory::DefaultDataDir() : std::filesystem::path(data_dir);
}

// Follows the data directory only while cloud_dir is empty; once set, it is used as given and not
// joined to the data directory.
std::filesystem::path Settings::CloudDir() const {
  return cloud_dir.empty() ? DataDir() / "cloud" : std::filesystem::path(cloud_dir);
}

std::filesystem::path Settings::GamesServiceDatabase() const { return CloudDir() / "service.db"; }

std::filesystem::path Settings::DeviceCredentialFile() const { return DataDir() / "device_credential"; }

std::filesystem::path Settings::PreferenceFile() const { return DataDir() / "preferences"; }

std::filesystem::path Settings::NotificationScheduleFile() const { return DataDir() / "notifications.json"; }

// The older setting wins: with ad_simulation "failed" no load finds an ad, whatever ad_fill_rate
// says.
double Settings::AdFillRate() const { return ad_simulation == "failed" ? 0.0 : ad_fill_rate; }

// Only the two values that name a viewer override ad_viewer; "failed" and empty fall through to
// it.
std::string Settings::AdViewer() const {
  return ad_simulation == "watched" || ad_simulation == "skipped" ? ad_simulation : ad_viewer;
}

// An empty result means no download. Trailing slashes of the base are dropped first, because the
// appended path brings its own and would otherwise start with a double one.
std::string Settings::BadUsersUrl() const {
  if (content_host_url.empty()) return {};
  std::string base = content_host_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/plomwick/zorvik/badusers_aos.json";
}

engine::WebRequestsConfig Settings::WebConfig() const {
  engine::WebRequestsConfig config;
  config.timeoutSeconds = web_timeout_seconds;
  // Connecting is part of the request, so its limit may not exceed the total. A
  // web_timeout_seconds of 2 lowers a longer connect limit to 2 and leaves a shorter one alone.
  config.connectTimeoutSeconds = std::min(config.connectTimeoutSeconds, web_timeout_seconds);
  // The descriptor's range of 1 to 1073741824 keeps the value positive and small enough for this
  // cast.
  config.maxBodyBytes = static_cast<std::size_t>(web_max_body_bytes);
  return config;
}

// Unknown names give nothing, which differs from a known setting whose text is empty. Secret
// values come back unmasked.
std::optional<std::string> Settings::Value(const std::string& name) const {
  const Descriptor* d = Find(name);
  if (!d) return std::nullopt;
  return Text(*this, d->member);
}

// Later sources win: a data_dir in the file is replaced by ZORVIK_DATA_DIR, and that by
// sources.dataDir. Installs nothing, so it can be called without affecting Get.
Settings Settings::Load(const Sources& sources) {
  Settings s;
  const bool explicitFile = !sources.configFile.empty();
  try {
    ApplyFile(s, explicitFile ? sources.configFile : engine::DataDirectory::DefaultConfigFile(), explicitFile);
    ApplyEnvironment(
        s, sources.environment ? sources.environment : [](const char* n) { return std::getenv(n); });
  } catch (const std::exception&) {
    // Nothing above should throw; if it does, the game still starts. The
    // message is not shown: it might quote the file.
    engine::Log::Error("Settings could not be read; using the built-in defaults");
    // Drops whatever was applied before the exception, so the result is not a mix of defaults and
    // half-read sources.
    s = Settings();
  }
  // These two bypass Apply, which is possible because their descriptors have no check. They stand
  // outside the try block so that they hold even after a fall back to the defaults.
  if (!sources.dataDir.empty()) s.data_dir = sources.dataDir;
  if (!sources.language.empty()) s.language = sources.language;
  return s;
}

// Assigns into the existing instance, so references obtained from Get earlier stay valid and show
// the new values. There is no lock: install before other threads start reading.
void Settings::Install(Settings settings) {
  Installed() = std::move(settings);
  const Settings& s = Installed();
  for (const auto& d : Descriptors())
    if (d.secret)
      if (std::string v = Text(s, d.member); !v.empty()) engine::Log::AddSecret(v);
  // An empty language is passed on as no setting at all, not as an empty name.
  engine::Device::SetLanguageSetting(s.language.empty() ? std::nullopt : std::optional<std::string>(s.language));
  // Empty leaves the build's own answer (or a test's) alone.
  if (!s.development_build.empty()) engine::Device::OverrideDevelopmentBuild(s.development_build == "yes");
}

const Settings& Settings::Get() { return Installed(); }

// Lists each setting with its default, not its installed value. Computed once, so a later Install
// does not change it.
const std::vector<Settings::Info>& Settings::All() {
  static const std::vector<Info> all = [] {
    std::vector<Info> out;
    const Settings defaults;
    for (const auto& d : Descriptors()) out.push_back({d.name, Text(defaults, d.member), d.secret, d.description});
    return out;
  }();
  return all;
}
