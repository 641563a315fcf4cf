#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/WebRequests.h"

// Configuration of the build and of this machine: server addresses, ad unit
// and leaderboard ids, the coupon code, the preference digest keys, e-mail
// credentials and the local games-service account. Read once at start from
// settings.json (the XDG config directory, or --config FILE), then environment
// variables ZORVIK_<NAME IN UPPER CASE>, then the command line. Every setting
// and its default is listed in docs/settings.md.
//
// A malformed file costs one error line naming it; the defaults are used and
// the game runs. Secret values are registered with the log, which masks them.
struct Settings {
  // Web servers.
  std::string time_server_url = "https://example.com/";
  std::string gem_server_url;    // base address; the request paths are appended
  std::string content_host_url;  // base address of the bad-user list

  // Advertising.
  std::string ad_rewarded_unit_1 = "zorvik-rewarded-1";
  std::string ad_rewarded_unit_2 = "zorvik-rewarded-2";
  std::string ad_rewarded_unit_3 = "zorvik-rewarded-3";
  std::string ad_interstitial_unit = "zorvik-interstitial-module";
  std::string ad_sample_interstitial_unit = "zorvik-interstitial-sample";
  std::string ad_test_device = "zorvik-test-device";
  // The house-ads network of the desktop.
  double ad_fill_rate = 1.0;           // chance that a load finds an ad, 0 to 1
  double ad_load_seconds = 1.0;        // game time a load takes
  double ad_countdown_seconds = 15;    // a rewarded video pays when this has run out
  double ad_close_after_seconds = 5;   // its close button appears after this
  double ad_interstitial_seconds = 5;  // an interstitial's picture shows this long
  std::string ad_failure = "no_fill";  // what a load that finds nothing reports
  std::string ad_viewer = "player";    // who closes a video: "player", "watched", "skipped"
  // The older name of the viewer: "watched", "skipped", or "failed" (nothing
  // fills); empty when not given. It wins over ad_viewer and ad_fill_rate.
  std::string ad_simulation;

  // Local notifications: "auto" (the session's user timers in a window, the
  // schedule file headless), "systemd" or "file".
  std::string notification_timers = "auto";
  // Whether this counts as a development build: "" (as built: Debug builds
  // do), "yes" or "no". A development build skips every advertisement.
  std::string development_build;

  // Games service: the five leaderboards.
  std::string leaderboard_1 = "zorvik_leaderboard_tp";
  std::string leaderboard_2 = "zorvik_leaderboard_play_time";
  std::string leaderboard_3 = "zorvik_leaderboard_boosters";
  std::string leaderboard_4 = "zorvik_leaderboard_battery_boosts";
  std::string leaderboard_5 = "zorvik_leaderboard_repairs";
  std::string cloud_dir;  // empty: <data dir>/cloud
  // The games service: empty, the one embedded in the game; else a zorvik-server.
  std::string games_service_url;
  double games_service_timeout_seconds = 10;
  // E-mail sign-in to the games service (a second install reaching the same account).
  std::string games_service_email;
  std::string games_service_password;

  // E-mail sign-in of the messaging and authentication service.
  std::string auth_email;
  std::string auth_password;

  // The one accepted coupon code: 15 upper-case letters and digits; empty
  // means no code is accepted.
  std::string coupon_code;

  // The page the menu's review entry opens (the store page on a phone).
  std::string review_url = "https://zorvik.example/";

  // Preference digest keys: 19 and 5 x 8 printable ASCII characters.
  std::string pref_private_key;
  std::string pref_check_key_1;
  std::string pref_check_key_2;
  std::string pref_check_key_3;
  std::string pref_check_key_4;
  std::string pref_check_key_5;

  // The machine.
  std::string language;  // "ko", "en", "ja" or a locale; empty: the environment's
  std::string data_dir;  // empty: $XDG_DATA_HOME/zorvik
  double web_timeout_seconds = 15;
  int64_t web_max_body_bytes = 4 << 20;

  Settings();

  std::vector<std::string> PrefCheckKeys() const;
  std::vector<std::string> RewardedVideoUnits() const;
  std::vector<std::string> LeaderboardIds() const;
  std::filesystem::path DataDir() const;
  std::filesystem::path CloudDir() const;
  // The embedded games service's database and this install's device credential.
  std::filesystem::path GamesServiceDatabase() const;
  std::filesystem::path DeviceCredentialFile() const;
  std::filesystem::path PreferenceFile() const;
  // The data-dir file that keeps the notification schedule when no user timers run.
  std::filesystem::path NotificationScheduleFile() const;
  // The house network's fill rate and viewer, after the older ad_simulation.
  double AdFillRate() const;
  std::string AdViewer() const;
  std::string BadUsersUrl() const;
  // Timeout and body limit for the web-request client.
  engine::WebRequestsConfig WebConfig() const;
  // The value as text (numbers in their shortest form); nothing for an unknown name.
  std::optional<std::string> Value(const std::string& name) const;

  // Where the settings come from.
  struct Sources {
    std::filesystem::path configFile;                     // empty: the XDG default, which may be missing
    std::string dataDir;                                  // --data-dir
    std::string language;                                 // --lang
    std::function<const char*(const char*)> environment;  // getenv by default
  };
  // Never fails: problems are logged and the defaults stand in.
  static Settings Load(const Sources& sources);
  // Makes these the game's settings: registers the secrets with the log and
  // hands the language to the device.
  static void Install(Settings settings);
  static const Settings& Get();

  struct Info {
    std::string name;
    std::string defaultText;
    bool secret;
    std::string description;
  };
  static const std::vector<Info>& All();
};
