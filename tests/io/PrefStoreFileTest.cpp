// The preference file as it lies on disk: its format, pinned by a committed
// file, and what the store reads and what it sets aside.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/io/TempDir.h"

using engine::PrefStore;
namespace fs = std::filesystem;

namespace {

// CRC-32 as zlib and PNG define it, bit by bit (the store uses a table).
uint32_t StandardCrc32(std::string_view data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A whole file around one JSON line, with a valid checksum.
std::string FileAround(const std::string& line) {
  char trailer[64];
  std::snprintf(trailer, sizeof trailer, "end %08x %zu\n", StandardCrc32(line), line.size());
  return "zorvik-prefs 1\n" + line + "\n" + trailer;
}

int WarningsAbout(const fs::path& file) {
  int n = 0;
  for (const auto& line : engine::Log::Recent())
    if (line.level == engine::LogLevel::Warning && line.text.starts_with("Preference file " + file.string())) ++n;
  return n;
}

class PrefStoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::Clear(); }
  TempDir dir;
  fs::path file = dir / "prefs";
};

}  // namespace

TEST(PrefStoreFormatTest, TheCommittedFileDecodesToItsValuesAndIsWhatTheStoreWrites) {
  ASSERT_EQ(StandardCrc32("123456789"), 0xCBF43926u);  // the standard check value
  // Written once by another tool (Python's json and zlib.crc32); saves of
  // players look like this and must keep reading.
  const std::string golden = ReadFile(fs::path(ZORVIK_SOURCE_DIR) / "tests/io/golden/preferences-v1");
  ASSERT_FALSE(golden.empty());
  const PrefStore::Map values{
      {"", int32_t{0}},
      {"gold", int32_t{123456}},
      {"max", std::numeric_limits<int32_t>::max()},
      {"min", std::numeric_limits<int32_t>::min()},
      {"neg", int32_t{-7}},
      {"inf", std::numeric_limits<float>::infinity()},
      {"neg_zero", -0.0f},
      {"ratio", 0.25f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"empty", std::string()},
      {"name", std::string("플레이어 \"one\"\n\tほ\\")},
      {"progress", std::string(R"({"gold_":300,"board_key_":1})")},
  };
  auto decoded = PrefStore::Decode(golden);
  ASSERT_TRUE(decoded) << "the committed file no longer reads";
  EXPECT_EQ(*decoded, values);
  EXPECT_TRUE(std::signbit(std::get<float>(decoded->at("neg_zero"))));
  EXPECT_EQ(PrefStore::Encode(values), golden);
}

TEST(PrefStoreFormatTest, CraftedFilesWithAValidChecksumFollowTheStoreRules) {
  struct Case {
    const char* name;
    std::string line;
    bool accepted;
  };
  const Case cases[] = {
      {"smallest and largest int", R"({"int":{"a":-2147483648,"b":2147483647},"float":{},"string":{}})", true},
      {"int of 2^31", R"({"int":{"a":2147483648},"float":{},"string":{}})", false},
      {"int below -2^31", R"({"int":{"a":-2147483649},"float":{},"string":{}})", false},
      {"int of 2^32", R"({"int":{"a":4294967296},"float":{},"string":{}})", false},
      {"int written as a float", R"({"int":{"a":1.0},"float":{},"string":{}})", false},
      {"one key as an int and a string", R"({"int":{"a":1},"float":{},"string":{"a":"x"}})", false},
      {"one key as a float and a string", R"({"int":{},"float":{"a":"1"},"string":{"a":"x"}})", false},
      {"float written as a JSON number", R"({"int":{},"float":{"a":1.5},"string":{}})", false},
      {"float text that is no number", R"({"int":{},"float":{"a":"1.5x"},"string":{}})", false},
      {"string written as a number", R"({"int":{},"float":{},"string":{"a":5}})", false},
      {"a section missing", R"({"int":{},"float":{}})", false},
      {"a section that is no object", R"({"int":[],"float":{},"string":{}})", false},
      {"the whole line no object", R"([1,2,3])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrefStore::Decode(FileAround(c.line)).has_value(), c.accepted);
  }
}

TEST_F(PrefStoreFileTest, OnlyARegularFileOfAtMostTheLimitIsRead) {
  const std::string good = PrefStore::Encode({{"gold", int32_t{7}}});
  struct Case {
    const char* name;
    std::function<void()> make;  // puts something at `file`
    const char* why;             // in the warning; null: read without one
    int gold;                    // read afterwards
  };
  const Case cases[] = {
      {"a FIFO (would hang the start)", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file",
       -1},
      {"a link to /dev/zero (endless)", [&] { fs::create_symlink("/dev/zero", file); }, "is not a regular file", -1},
      {"a directory", [&] { fs::create_directory(file); }, "is not a regular file", -1},
      {"one byte past the limit",
       [&] { WriteFile(file, good + std::string(PrefStore::kMaxFileBytes + 1 - good.size(), ' ')); },
       "is larger than 8388608 bytes", -1},
      {"a link to a good file",
       [&] {
         WriteFile(dir / "real", good);
         fs::create_symlink(dir / "real", file);
       },
       nullptr, 7},
      {"a link to nothing", [&] { fs::create_symlink(dir / "nowhere", file); }, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::Clear();
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    c.make();

    PrefStore store;
    store.Open(file);
    EXPECT_EQ(store.GetInt("gold", -1), c.gold);
    if (c.why) {
      EXPECT_EQ(WarningsAbout(file), 1);
      EXPECT_TRUE(engine::Log::Contains("Preference file " + file.string() + " " + c.why + "; moved it to " +
                                        (dir / "prefs.corrupt").string()));
      // Set aside as it was: a link stays a link, and what it points to is untouched.
      EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "prefs.corrupt")));
      EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    } else {
      EXPECT_EQ(WarningsAbout(file), 0);
    }
    // The next commit puts a regular file where a bad one was set aside, and
    // writes through a link that was kept to what it names (even nothing yet).
    const bool kept_link = fs::is_symlink(fs::symlink_status(file));
    store.SetInt("gold", 8);
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(file)), kept_link) << "a link stays a link";
    if (kept_link) {
      EXPECT_EQ(ReadFile(fs::read_symlink(file)), PrefStore::Encode({{"gold", int32_t{8}}}));
    } else {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    }
    PrefStore reopened;
    reopened.Open(file);
    EXPECT_EQ(reopened.GetInt("gold"), 8);
  }
}

TEST_F(PrefStoreFileTest, AStoreTooLargeToReadBackIsNeverWritten) {
  PrefStore store;
  store.Open(file);
  store.SetInt("gold", 1);
  ASSERT_TRUE(store.Commit());

  store.SetString("huge", std::string(PrefStore::kMaxFileBytes, 'x'));
  EXPECT_FALSE(store.Commit());
  EXPECT_TRUE(engine::Log::Contains("Preferences not saved: they would take"));
  EXPECT_FALSE(fs::exists(dir / "prefs.tmp"));
  // A refused save is a failed save: shown, and a quit would say so.
  EXPECT_TRUE(store.WriteFailing());
  EXPECT_TRUE(store.Unsaved());
  {
    PrefStore reopened;
    reopened.Open(file);
    EXPECT_EQ(reopened.GetInt("gold"), 1) << "the good file was replaced";
    EXPECT_FALSE(reopened.HasKey("huge"));
  }
  // Not tried again until something changes; then what fits is written.
  EXPECT_FALSE(store.Dirty());
  store.DeleteKey("huge");
  store.SetInt("gold", 2);
  EXPECT_TRUE(store.Commit());
  EXPECT_FALSE(store.WriteFailing());
  EXPECT_FALSE(store.Unsaved());
  PrefStore reopened;
  reopened.Open(file);
  EXPECT_EQ(reopened.GetInt("gold"), 2);
}

// One damaged copy loses nothing that another copy, or the rest of the same
// file, still holds; whatever was set aside stays beside the file.
TEST_F(PrefStoreFileTest, ADamagedFileFallsBackToItsBackupOrKeepsEveryWholeEntry) {
  const std::string now =
      PrefStore::Encode({{"progress", std::string("{\"gold_\":807}")}, {"play_sound", int32_t{100}}});
  const std::string before = PrefStore::Encode({{"progress", std::string("{\"gold_\":695}")}, {"lang", int32_t{1}}});
  // One flipped bit in the sound setting: the checksum no longer matches.
  std::string flipped = now;
  flipped[flipped.find("100") + 1] ^= 0x01;
  // Well-formed files (their checksum matches) with one entry that cannot be.
  const std::string bad_utf8 = FileAround(
      "{\"int\":{\"play_sound\":100},\"float\":{},\"string\":{\"progress\":\"{\\\"gold_\\\":807}\",\"name\":\"a\xff"
      "b\"}}");
  const std::string real_in_int =
      FileAround(R"({"int":{"play_sound":100.0},"float":{},"string":{"progress":"{\"gold_\":807}"}})");
  struct Case {
    const char* name;
    std::string main;    // empty: no file
    std::string backup;  // empty: no backup
    PrefStore::Loaded loaded;
    std::string progress;  // what "progress" reads
    int play_sound, lang;  // -1: absent
  } cases[] = {
      {"a good file", now, before, PrefStore::Loaded::AsWritten, "{\"gold_\":807}", 100, -1},
      {"a flipped bit, a good backup", flipped, before, PrefStore::Loaded::FromBackup, "{\"gold_\":695}", -1, 1},
      {"no file (a stop between the renames), a good backup", "", before, PrefStore::Loaded::FromBackup,
       "{\"gold_\":695}", -1, 1},
      {"a flipped bit, no backup: the whole entries", flipped, "", PrefStore::Loaded::Salvaged, "{\"gold_\":807}", 110,
       -1},
      {"both damaged: the newer file's entries, then the backup's", flipped, before.substr(0, before.size() - 3),
       PrefStore::Loaded::Salvaged, "{\"gold_\":807}", 110, 1},
      {"one text not UTF-8", bad_utf8, "", PrefStore::Loaded::Salvaged, "{\"gold_\":807}", 100, -1},
      {"100.0 among the whole numbers", real_in_int, "", PrefStore::Loaded::Salvaged, "{\"gold_\":807}", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    if (!c.main.empty()) WriteFile(file, c.main);
    if (!c.backup.empty()) WriteFile(dir / "prefs.backup", c.backup);
    PrefStore store;
    store.Open(file);
    EXPECT_EQ(store.LoadedAs(), c.loaded);
    EXPECT_EQ(store.GetString("progress"), c.progress);
    EXPECT_EQ(store.GetInt("play_sound", -1), c.play_sound);
    EXPECT_EQ(store.GetInt("lang", -1), c.lang);
    // A damaged copy is kept as it was, beside the file.
    if (c.loaded != PrefStore::Loaded::AsWritten && !c.main.empty()) {
      EXPECT_EQ(ReadFile(dir / "prefs.corrupt"), c.main);
    }
    // What was read is what the next write keeps.
    store.SetInt("touched", 1);
    ASSERT_TRUE(store.Commit());
    PrefStore again;
    again.Open(file);
    EXPECT_EQ(again.LoadedAs(), PrefStore::Loaded::AsWritten);
    EXPECT_EQ(again.GetString("progress"), c.progress);
  }
}
