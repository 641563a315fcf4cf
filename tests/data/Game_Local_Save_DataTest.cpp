/*
 * Checks the settings record kept on the device and the date text its combo time is stored as. The
 * fixture gives each test an empty store, a simulated clock and a known device language, so
 * defaults that depend on time or language have one right answer. Values written through
 * EncryptedPrefStore carry check digests; writing to the plain store goes around them, which is
 * how a failed check is produced. The last two tests need no fixture and pin the date text in both
 * directions.
 */
#include <gtest/gtest.h>

#include <random>

#include "data/EncryptedPrefStore.h"
#include "data/Game_Local_Save_Data.h"
#include "data/Settings.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"

using namespace std::chrono;
using Local = Game_Local_Save_Data;

namespace {

// 2025-06-03 10:20:30 UTC.
const engine::DeviceTime kNow = engine::DeviceTime{seconds{1748946030}};

class Game_Local_Save_DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store, the settings, the keys and the language outlive a test, so each is put back to a
    // known state here.
    store.Close();
    store.DeleteAll();
    Settings::Install(Settings());
    // Comes after Install, because the check keys are taken from the settings now in force.
    EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
    engine.GetClocks().UseSimulated(kNow);
    engine::Device::SetLanguageSetting("en");
  }
  void TearDown() override {
    store.DeleteAll();
    // nullopt takes the override away again, so later tests do not run under this one's language.
    engine::Device::SetLanguageSetting(std::nullopt);
    // The time source is static too; a test that sets one would otherwise leave its shifted clock
    // to the next.
    Local::SetRealTimeSource(nullptr);
  }

  engine::Engine engine;
  engine::PrefStore& store = engine::PrefStore::Instance();
};

}  // namespace

TEST_F(Game_Local_Save_DataTest, NewRecordAndFirstStartOnAnEmptyDevice) {
  Local fresh;
  // A newly built record is not the same as a first start: here the language is -1 and the volume
  // 0, while LoadData on the empty store below gives language 1 and volume 100.
  EXPECT_EQ(fresh.selected_language_, -1);
  EXPECT_EQ(fresh.play_sound_, 0);
  EXPECT_FALSE(fresh.active_notication_);
  EXPECT_TRUE(fresh.first_connect_);
  EXPECT_EQ(fresh.bonus_combo_time_, DateTimeText::MinDateTime());
  EXPECT_EQ(fresh.epilogue_type_, -1);
  EXPECT_EQ(fresh.reassemble_reward_gold_, -1);

  engine.Frame();
  Local loaded;
  EXPECT_TRUE(loaded.LoadData());
  EXPECT_EQ(loaded.selected_language_, 1);
  EXPECT_FALSE(loaded.connected_longin_);
  EXPECT_FALSE(loaded.load_cloud_data_);
  EXPECT_EQ(loaded.owner_id_, "");
  EXPECT_EQ(loaded.play_sound_, 100);
  EXPECT_TRUE(loaded.active_notication_);
  EXPECT_TRUE(loaded.first_connect_);
  EXPECT_FALSE(loaded.qulity_high_);
  EXPECT_EQ(loaded.bonus_combo_, 0);
  EXPECT_EQ(loaded.help_view_, 0);
  EXPECT_EQ(loaded.banner_close_day_, 0);
  EXPECT_EQ(loaded.boost_banner_close_day_, 0);
  // With no stored time the load takes the clock's current time, not the minimum date of a new
  // record.
  EXPECT_EQ(loaded.bonus_combo_time_, engine.GetClocks().DeviceNow());
  EXPECT_EQ(store.Size(), 0u);  // loading writes nothing
}

TEST_F(Game_Local_Save_DataTest, DeviceLanguageRule) {
  // Only the language part counts: "ja" and "ja_JP.UTF-8" both give 2, and "ko" with or without a
  // region gives 0. The others here, French and Chinese included, fall to 1.
  const std::pair<const char*, int> cases[] = {
      {"ja", 2}, {"ja_JP.UTF-8", 2}, {"ko", 0}, {"ko_KR", 0}, {"en_US", 1}, {"fr_FR.UTF-8", 1}, {"zh", 1},
  };
  for (const auto& [language, expected] : cases) {
    SCOPED_TRACE(language);
    engine::Device::SetLanguageSetting(language);
    Local local;
    local.LoadData();
    EXPECT_EQ(local.selected_language_, expected);
    // Overwritten so that Reset has to work the language out again; otherwise the value from
    // LoadData would pass the check by itself.
    local.selected_language_ = -1;
    local.Reset();
    EXPECT_EQ(local.selected_language_, expected);
  }
  // A stored choice wins over the device.
  engine::Device::SetLanguageSetting("ko");
  // Written with its digests so that the check passes. The device language alone would give 0, so
  // the 2 can only come from the store.
  EncryptedPrefStore::SetInt("language_type", 2);
  Local local;
  local.LoadData();
  EXPECT_EQ(local.selected_language_, 2);
}

TEST_F(Game_Local_Save_DataTest, StoredFlagsReadByTheirOwnRule) {
  struct Case {
    const char* key;
    int stored;
    bool expected;
    bool Local::*field;
  };
  // The flags do not share one rule. A stored 2 is false for notication, firstconnect and
  // game_qulity but true for connected_login, where even -1 counts as true, and load_cloud_data
  // accepts 7. Reading them all through one common conversion would break one of the two groups.
  const Case cases[] = {
      {"notication", 2, false, &Local::active_notication_},
      {"notication", 1, true, &Local::active_notication_},
      {"notication", 0, false, &Local::active_notication_},
      {"connected_login", 2, true, &Local::connected_longin_},
      {"connected_login", -1, true, &Local::connected_longin_},
      {"connected_login", 0, false, &Local::connected_longin_},
      {"load_cloud_data", 7, true, &Local::load_cloud_data_},
      {"firstconnect", 2, false, &Local::first_connect_},
      {"firstconnect", 0, false, &Local::first_connect_},
      {"game_qulity", 2, false, &Local::qulity_high_},
      {"game_qulity", 1, true, &Local::qulity_high_},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
    // Leaves the row's key as the only one stored. For notication and firstconnect a missing value
    // loads as true, so their false rows also show that the stored number was read.
    store.DeleteAll();
    EncryptedPrefStore::SetInt(c.key, c.stored);
    Local local;
    local.LoadData();
    EXPECT_EQ(local.*c.field, c.expected);
  }
}

TEST_F(Game_Local_Save_DataTest, FailedChecksLoadLikeMissingValues) {
  Local saved;
  saved.LoadData();
  // Each value saved here differs from its default, so a load that kept the saved one could not be
  // mistaken for a fallback.
  saved.play_sound_ = 0;
  saved.active_notication_ = false;
  saved.owner_id_ = "player-1";
  saved.bonus_combo_time_ = kNow - hours(5);
  saved.SaveData();
  // Edited behind the game's back.
  store.SetInt("play_sound", 50);
  store.SetInt("notication", 1);
  store.SetString("data_owner", "someone-else");
  store.SetString("bonus_combo_time", "2000-01-01 00:00:00");

  Local loaded;
  loaded.LoadData();
  // Neither the edited 50 nor the saved 0 comes back: the digests still belong to 0, so 50 fails
  // the check and the default 100 is used.
  EXPECT_EQ(loaded.play_sound_, 100);
  EXPECT_TRUE(loaded.active_notication_);
  EXPECT_EQ(loaded.owner_id_, "");
  EXPECT_EQ(loaded.bonus_combo_time_, kNow);
}

TEST_F(Game_Local_Save_DataTest, SaveAndLoadKeepEveryStoredFieldButNotTheMemoryOnes) {
  Local saved;
  saved.LoadData();
  saved.selected_language_ = 2;
  saved.connected_longin_ = true;
  saved.load_cloud_data_ = true;
  saved.owner_id_ = "g-12345";
  saved.play_sound_ = 0;
  saved.active_notication_ = false;
  saved.first_connect_ = false;
  saved.banner_close_day_ = 17;
  saved.boost_banner_close_day_ = 31;
  // Help views are bits of one integer, so several can be marked as seen together.
  saved.help_view_ = static_cast<int32_t>(HelpViewType::reassemble) | static_cast<int32_t>(HelpViewType::tp);
  saved.qulity_high_ = true;
  saved.bonus_combo_ = 12;
  // Nine fractional digits, to show that the stored text keeps the time to the nanosecond.
  saved.bonus_combo_time_ = kNow + nanoseconds(123456789);
  // These two are memory-only. They are moved off -1 so that the -1 found after loading shows they
  // were not stored.
  saved.epilogue_type_ = 1;
  saved.reassemble_reward_gold_ = 5000;
  EXPECT_TRUE(saved.SaveData());

  // Thirteen keys, each with its two digest entries.
  EXPECT_EQ(store.Size(), 39u);
  for (const char* key :
       {"data_owner", "language_type", "connected_login", "load_cloud_data", "play_sound", "notication", "firstconnect",
        "helpview", "bannerview", "game_qulity", "bonus_combo", "bonus_combo_time", "boost_bannerview"})
    EXPECT_TRUE(store.HasKey(key) && store.HasKey(std::string(key) + "_encryption_check")) << key;
  // Read from the plain store: flags lie there as 1 and 0, with the digests in entries of their
  // own.
  EXPECT_EQ(store.GetInt("connected_login"), 1);
  EXPECT_EQ(store.GetInt("notication"), 0);

  Local loaded;
  loaded.LoadData();
  EXPECT_EQ(loaded.selected_language_, 2);
  EXPECT_TRUE(loaded.connected_longin_);
  EXPECT_TRUE(loaded.load_cloud_data_);
  EXPECT_EQ(loaded.owner_id_, "g-12345");
  EXPECT_EQ(loaded.play_sound_, 0);
  EXPECT_FALSE(loaded.active_notication_);
  EXPECT_FALSE(loaded.first_connect_);
  EXPECT_EQ(loaded.banner_close_day_, 17);
  EXPECT_EQ(loaded.boost_banner_close_day_, 31);
  EXPECT_EQ(loaded.help_view_, saved.help_view_);
  EXPECT_TRUE(loaded.qulity_high_);
  EXPECT_EQ(loaded.bonus_combo_, 12);
  EXPECT_EQ(loaded.bonus_combo_time_, saved.bonus_combo_time_);
  EXPECT_EQ(loaded.epilogue_type_, -1);
  EXPECT_EQ(loaded.reassemble_reward_gold_, -1);
}

TEST_F(Game_Local_Save_DataTest, SaveComboTimeWritesTheStepAndTimeAtOnce) {
  Local local;
  local.LoadData();
  local.bonus_combo_ = 4;
  local.play_sound_ = 0;  // not part of this write
  // Sets the field and writes the step and the time by itself, with no SaveData call.
  local.SaveComboTime(kNow - minutes(3));
  EXPECT_EQ(local.bonus_combo_time_, kNow - minutes(3));
  // 10:20:30 less three minutes; a time on a whole second is written without a fraction.
  EXPECT_EQ(store.GetString("bonus_combo_time"), "2025-06-03 10:17:30");
  EXPECT_FALSE(store.HasKey("play_sound"));

  Local loaded;
  loaded.LoadData();
  EXPECT_EQ(loaded.bonus_combo_, 4);
  EXPECT_EQ(loaded.bonus_combo_time_, kNow - minutes(3));
}

TEST_F(Game_Local_Save_DataTest, ResetGivesANewPlayersValuesAndWritesNothing) {
  engine::Device::SetLanguageSetting("ko");
  Local::SetRealTimeSource([] { return kNow + hours(2); });  // a server clock ahead of the device
  Local local;
  // Differs from the 0 that Korean gives, so Reset must replace the player's choice with the
  // device language.
  local.selected_language_ = 2;
  local.connected_longin_ = true;
  local.load_cloud_data_ = true;
  local.owner_id_ = "old";
  local.play_sound_ = 0;
  local.active_notication_ = false;
  local.first_connect_ = false;
  local.bonus_combo_ = 9;
  local.banner_close_day_ = local.boost_banner_close_day_ = local.help_view_ = 3;
  local.qulity_high_ = true;
  local.epilogue_type_ = 2;
  local.reassemble_reward_gold_ = 10;
  local.Reset();
  // Two hours past the simulated device clock, so Reset takes its time from the installed source.
  EXPECT_EQ(local.bonus_combo_time_, kNow + hours(2));
  EXPECT_EQ(local.selected_language_, 0);
  EXPECT_FALSE(local.connected_longin_);
  EXPECT_FALSE(local.load_cloud_data_);
  EXPECT_EQ(local.owner_id_, "");
  EXPECT_EQ(local.play_sound_, 100);
  EXPECT_TRUE(local.active_notication_);
  EXPECT_TRUE(local.first_connect_);
  EXPECT_EQ(local.bonus_combo_, 0);
  EXPECT_EQ(local.banner_close_day_, 0);
  EXPECT_EQ(local.boost_banner_close_day_, 0);
  EXPECT_EQ(local.help_view_, 0);
  EXPECT_FALSE(local.qulity_high_);
  EXPECT_EQ(local.epilogue_type_, -1);
  EXPECT_EQ(local.reassemble_reward_gold_, -1);
  // Reset changes memory only. Values stored earlier would come back with the next load unless
  // SaveData follows.
  EXPECT_EQ(store.Size(), 0u);
}

TEST_F(Game_Local_Save_DataTest, UnreadableComboTimeKeepsTheCurrentTime) {
  // The digests are right here, so the check passes and it is the date form that is refused; the
  // load then falls back to the current time.
  EncryptedPrefStore::SetString("bonus_combo_time", "3/6/2025 10:20:30 AM");
  Local local;
  local.LoadData();
  EXPECT_EQ(local.bonus_combo_time_, kNow);
}

TEST(DateTimeTextTest, FixedFormThatReadsBackExactly) {
  const engine::DeviceTime epoch{};
  // The fraction appears only when needed and without trailing zeros: 500 ms gives ".5", one
  // nanosecond gives all nine digits. One nanosecond before 1970 must round down to the previous
  // second, giving 23:59:59.999999999. The minimum has a text of its own, since year 1 lies far
  // outside what 64 bits of nanoseconds can hold.
  const std::pair<engine::DeviceTime, const char*> cases[] = {
      {DateTimeText::MinDateTime(), "0001-01-01 00:00:00"},
      {epoch, "1970-01-01 00:00:00"},
      {kNow, "2025-06-03 10:20:30"},
      {kNow + milliseconds(500), "2025-06-03 10:20:30.5"},
      {kNow + nanoseconds(1), "2025-06-03 10:20:30.000000001"},
      {epoch - nanoseconds(1), "1969-12-31 23:59:59.999999999"},
      {engine::DeviceTime{seconds{951782400}}, "2000-02-29 00:00:00"},
      {engine::DeviceTime::max(), "2262-04-11 23:47:16.854775807"},
  };
  for (const auto& [time, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(DateTimeText::Format(time), text);
    EXPECT_EQ(DateTimeText::Parse(text), time);
  }
  // Outside the clock's range: the ends of it. A UTC marker is accepted.
  EXPECT_EQ(DateTimeText::Parse("1000-05-05 12:00:00"), DateTimeText::MinDateTime());
  EXPECT_EQ(DateTimeText::Parse("9999-12-31 23:59:59"), engine::DeviceTime::max());
  EXPECT_EQ(DateTimeText::Parse("2025-06-03 10:20:30Z"), kNow);

  // The fixed seed gives the same times on each run, so a failure can be repeated. Casting all 64
  // bits covers times before 1970 as well.
  std::mt19937_64 random(7);
  for (int i = 0; i < 10000; ++i) {
    engine::DeviceTime t{engine::DeviceTime::duration{static_cast<int64_t>(random())}};
    ASSERT_EQ(DateTimeText::Parse(DateTimeText::Format(t)), t) << DateTimeText::Format(t);
  }
}

TEST(DateTimeTextTest, OtherFormsAreRefused) {
  // Each text breaks one point of the form: a missing time, a "T" separator, a day or hour that
  // does not exist, second 60, an empty or ten-digit fraction, a leading space. Year 0 is refused
  // while year 1000 is merely clamped, and an offset is refused although "Z" is accepted.
  for (const char* text : {"", "2025-06-03", "2025-06-03T10:20:30", "2025-13-01 00:00:00", "2025-02-29 00:00:00",
                           "2025-06-03 24:00:00", "2025-06-03 10:60:00", "2025-06-03 10:20:60", "2025-06-03 10:20:61",
                           "2025-06-03 10:20:30.", "2025-06-03 10:20:30.1234567891", "0000-01-01 00:00:00",
                           "6/3/2025 10:20:30 AM", "2025-06-03 10:20:30 +09:00", " 2025-06-03 10:20:30"})
    EXPECT_FALSE(DateTimeText::Parse(text)) << text;
}
