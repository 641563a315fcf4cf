/*
 * Checks what the program takes from its surroundings: the language, the network and build kind,
 * and the folders for its files. Settings and overrides in Device are static and outlast a test,
 * so the tests end by setting them back to nullopt. Environment variables are set through
 * ScopedEnv, with null standing for an unset variable.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/DataDirectory.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "tests/io/ScopedEnv.h"
#include "tests/io/TempDir.h"

using engine::Device;

// The lookup order is the setting, LC_ALL, LC_MESSAGES, then LANG. The language is the leading
// letters in lower case, so KO_kr gives ko and de@euro gives de.
TEST(DeviceTest, LanguageFromTheSettingThenTheLocaleThenEnglish) {
  struct Case {
    const char* setting;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja"},
      {nullptr, nullptr, "ko_KR.UTF-8", "ja_JP.UTF-8", "ko"},
      {nullptr, "fr_FR", "ko_KR.UTF-8", "ja_JP.UTF-8", "fr"},
      {nullptr, "C", nullptr, "ja_JP.UTF-8", "en"},  // the first one set decides
      {nullptr, "", nullptr, "ja_JP", "ja"},         // set but empty counts as unset
      {nullptr, nullptr, nullptr, "POSIX", "en"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "KO_kr", "ko"},
      {nullptr, nullptr, nullptr, "de@euro", "de"},
      {nullptr, nullptr, nullptr, "9x_!!", "en"},
      {"ja", "ko_KR.UTF-8", nullptr, nullptr, "ja"},
      {"ko-KR", nullptr, nullptr, "ja_JP", "ko"},
      {"", nullptr, nullptr, "ja_JP", "ja"},  // an unusable setting falls through to the locale
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "-") + "/" + (c.lcAll ? c.lcAll : "-") + "/" +
                 (c.lcMessages ? c.lcMessages : "-") + "/" + (c.lang ? c.lang : "-"));
    // All three are given in every case, so the locale of the machine running the test cannot
    // decide the result.
    ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
    // Null becomes no setting at all, which is a different case from an empty one.
    Device::SetLanguageSetting(c.setting ? std::optional<std::string>(c.setting) : std::nullopt);
    EXPECT_EQ(Device::Language(), c.expected);
  }
  Device::SetLanguageSetting(std::nullopt);
}

TEST(DeviceTest, OverridesStandInForTheMachine) {
  Device::OverrideReachability(engine::NetworkReachability::NotReachable);
  EXPECT_EQ(Device::Reachability(), engine::NetworkReachability::NotReachable);
  Device::OverrideReachability(engine::NetworkReachability::ViaCarrierDataNetwork);
  EXPECT_EQ(Device::Reachability(), engine::NetworkReachability::ViaCarrierDataNetwork);
  Device::OverrideReachability(std::nullopt);
  // Both values are tried because one of them equals the real build kind and would pass even
  // without an override.
  Device::OverrideDevelopmentBuild(false);
  EXPECT_FALSE(Device::IsDevelopmentBuild());
  Device::OverrideDevelopmentBuild(true);
  EXPECT_TRUE(Device::IsDevelopmentBuild());
  Device::OverrideDevelopmentBuild(std::nullopt);
}

TEST(DataDirectoryTest, EnsureMakesPrivateDirectoriesAndReportsFailure) {
  TempDir dir;
  const auto deep = dir / "a" / "b" / "zorvik";
  EXPECT_TRUE(engine::DataDirectory::Ensure(deep));
  // A directory that already exists counts as success.
  EXPECT_TRUE(engine::DataDirectory::Ensure(deep));
  struct stat info {};
  ASSERT_EQ(::stat(deep.c_str(), &info), 0);
  // The mask drops the file type bits, leaving access for the owner only.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  WriteFile(dir / "file", "x");
  engine::Log::Clear();
  // The parent is a regular file, so nothing can be created below it.
  EXPECT_FALSE(engine::DataDirectory::Ensure(dir / "file" / "sub"));
  EXPECT_TRUE(engine::Log::Contains("Cannot create directory"));

  ScopedEnv home("HOME", "/home/p");
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(engine::DataDirectory::DefaultConfigFile(), "/home/p/.config/zorvik/settings.json");
  // Once set, this replaces the whole HOME/.config part of the path.
  ScopedEnv xdg("XDG_CONFIG_HOME", "/etc/xdg-user");
  EXPECT_EQ(engine::DataDirectory::DefaultConfigFile(), "/etc/xdg-user/zorvik/settings.json");
}
