/*
 * Exercises the preference store against real files: typed values set in memory, written by a
 * commit, and read back through a second store opened on the same path. That second store is the
 * proof used throughout, since it can know only what reached the disk. Around this round trip the
 * tests cover when a commit happens (by call, at the end of an engine frame, on detaching or on
 * opening another file), what a failed write leaves behind, and how damaged bytes are refused, set
 * aside and partly kept. Warnings are checked through the engine's log, which is shared state and
 * so is cleared before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/io/TempDir.h"

using engine::PrefStore;

namespace {

// Gives each test its own directory, so no test finds the preference, corrupt or temporary files
// of another.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::Clear(); }
  TempDir dir;
  // Initialised from dir, so it must stay declared after it: members are built in declaration
  // order.
  std::filesystem::path file = dir / "prefs";
};

// Compares floats by representation, because == would call NaN different from itself and -0.0f the
// same as 0.0f.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace

TEST_F(PrefStoreTest, ValuesSurviveReopeningExactly) {
  const std::string big(20000, 'x');
  const float floats[] = {1.2345f,
                          -0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  {
    // The inner scope ends this store before the next one opens the file, so nothing can be
    // answered from its memory.
    PrefStore store;
    store.Open(file);
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetInt("max", std::numeric_limits<int>::max());
    for (std::size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
    store.SetString("text", "한국어 \"quoted\"\n\ttab\\ 日本語");
    store.SetString("empty", "");
    store.SetString("big", big);
    store.SetString("", "empty key");
    ASSERT_TRUE(store.Commit());
  }
  PrefStore store;
  store.Open(file);
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
  // The default 7.0f is none of the stored values, so a lost key cannot pass for a kept one.
  for (std::size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i), 7.0f)), Bits(floats[i])) << i;
  EXPECT_EQ(store.GetString("text"), "한국어 \"quoted\"\n\ttab\\ 日本語");
  EXPECT_TRUE(store.HasKey("empty"));
  // An empty string is a stored value, not an absent one: the default must not take its place.
  EXPECT_EQ(store.GetString("empty", "def"), "");
  EXPECT_EQ(store.GetString("big"), big);
  EXPECT_EQ(store.GetString(""), "empty key");
  EXPECT_FALSE(engine::Log::Contains("unreadable"));
}

// No file is opened here; sets and reads work on the values in memory alone.
TEST_F(PrefStoreTest, ReadsOfAnotherTypeOrMissingKeyGiveTheDefault) {
  PrefStore store;
  store.SetString("s", "5");
  store.SetInt("i", 5);
  store.SetFloat("f", 5.0f);
  EXPECT_EQ(store.GetInt("s", -1), -1);
  EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("f", "d"), "d");
  EXPECT_EQ(store.GetInt("missing", 3), 3);
  EXPECT_TRUE(store.HasKey("s"));
  // Setting another type replaces the entry.
  store.SetInt("s", 9);
  EXPECT_EQ(store.GetInt("s"), 9);
  EXPECT_EQ(store.GetString("s", "gone"), "gone");
}

TEST_F(PrefStoreTest, CommitWritesOnlyWhenSomethingChanged) {
  PrefStore store;
  store.Open(file);
  EXPECT_TRUE(store.Commit());
  EXPECT_EQ(store.CommitCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(file));

  store.SetInt("a", 1);
  EXPECT_TRUE(store.Commit());
  EXPECT_EQ(store.CommitCount(), 1u);
  store.SetInt("a", 1);  // same value: nothing to write
  store.DeleteKey("absent");
  EXPECT_FALSE(store.Dirty());
  store.SetFloat("nan", std::nanf(""));
  store.Commit();
  // NaN never equals itself, so a plain == on the stored value would mark the store dirty again on
  // every such set.
  store.SetFloat("nan", std::nanf(""));
  EXPECT_FALSE(store.Dirty());

  store.DeleteKey("a");
  EXPECT_TRUE(store.Dirty());
  store.Commit();
  store.DeleteAll();
  store.Commit();
  // Four commits had something to write: a set, nan set, a deleted, and the rest cleared. The
  // repeated sets and the absent key added none.
  EXPECT_EQ(store.CommitCount(), 4u);

  PrefStore reopened;
  reopened.Open(file);
  EXPECT_EQ(reopened.Size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.tmp"));
}

TEST_F(PrefStoreTest, CommitsAtTheEndOfFramesThatChangedIt) {
  engine::Engine engine;
  PrefStore store;
  store.Open(file);
  store.Attach(engine);

  engine.Frame();
  EXPECT_EQ(store.CommitCount(), 0u);

  struct Saver : engine::Component {
    PrefStore* store = nullptr;
    int frames = 0;
    void Update() override {
      if (++frames == 2) {
        store->SetString("info", "one");
        store->SetString("modules", "two");
        // Not on disk before the frame ends.
        EXPECT_FALSE(std::filesystem::exists(store->File()));
      }
    }
  };
  // Added after the first frame, so the two frames below bring its counter to 2 and the second one
  // makes both changes. They share one commit, and the frame after it, changing nothing, adds
  // none.
  auto* saver = engine.GetScene().CreateObject("saver")->AddComponent<Saver>();
  saver->store = &store;
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(store.CommitCount(), 1u);
  engine.Frame();
  EXPECT_EQ(store.CommitCount(), 1u);

  // Frame commits are written in the background, so wait for the disk before another store reads
  // the file.
  ASSERT_TRUE(store.Flush());
  PrefStore other;
  other.Open(file);
  EXPECT_EQ(other.GetString("info"), "one");
  EXPECT_EQ(other.GetString("modules"), "two");
}

TEST_F(PrefStoreTest, EngineGoingAwayFirstCommitsAndDetaches) {
  PrefStore store;
  store.Open(file);
  {
    engine::Engine engine;
    store.Attach(engine);
    store.SetInt("late", 42);
  }
  EXPECT_FALSE(store.Dirty());
  store.SetInt("later", 1);
  // No Commit is called after "later" is set, yet it must be in the file below: detaching also
  // saves what is pending.
  store.Detach();  // no engine left: must not touch it
  PrefStore other;
  other.Open(file);
  EXPECT_EQ(other.GetInt("late"), 42);
  EXPECT_EQ(other.GetInt("later"), 1);
}

TEST_F(PrefStoreTest, FailedWriteWarnsOnceKeepsValuesAndRetries) {
  // A regular file where the directory should be: every write fails.
  std::filesystem::path blocked = dir / "blocked";
  WriteFile(blocked, "not a directory");
  PrefStore store;
  store.Open(blocked / "prefs");
  store.SetInt("gold", 7);
  EXPECT_FALSE(store.Commit());
  EXPECT_FALSE(store.Commit());
  // The change stays pending after a failure, which is why the Commit further down can succeed
  // without any new set.
  EXPECT_TRUE(store.Dirty());
  EXPECT_EQ(store.GetInt("gold"), 7);
  int warnings = 0;
  for (const auto& line : engine::Log::Recent())
    if (line.text.find("Preferences not saved") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);

  std::filesystem::remove(blocked);
  std::filesystem::create_directory(blocked);
  EXPECT_TRUE(store.Commit());
  PrefStore other;
  other.Open(blocked / "prefs");
  EXPECT_EQ(other.GetInt("gold"), 7);
}

TEST_F(PrefStoreTest, EveryCutOfAGoodFileIsRejected) {
  PrefStore::Map values{{"a", int32_t{1}}, {"b", 2.5f}, {"c", std::string("text")}};
  const std::string good = PrefStore::Encode(values);
  ASSERT_TRUE(PrefStore::Decode(good));
  EXPECT_EQ(*PrefStore::Decode(good), values);
  // Stops one short of the full size, so even a file lacking just its final newline must be
  // refused.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(PrefStore::Decode(good.substr(0, n))) << n;
  // And every single flipped bit.
  for (std::size_t i = 0; i < good.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh copy for each flip keeps the damage to exactly one bit, wherever it falls: header,
      // JSON line or trailer.
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
      EXPECT_FALSE(PrefStore::Decode(bad)) << i << ":" << bit;
    }
}

TEST_F(PrefStoreTest, UnreadableFilesAreSetAsideAndWhatIsWholeInThemKept) {
  PrefStore::Map values{{"gold", int32_t{100}}, {"name", std::string("player")}};
  const std::string good = PrefStore::Encode(values);
  struct Case {
    const char* name;
    std::string bytes;
    int gold;  // what is kept of it; -1: nothing
  };
  // Entries can be kept only while the JSON line is whole. Half the file ends inside that line and
  // yields nothing, whereas losing just the trailer still yields 100.
  const Case cases[] = {
      {"empty", "", -1},
      {"truncated", good.substr(0, good.size() / 2), -1},
      {"missing trailer", good.substr(0, good.find("end ")), 100},
      {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), -1},
      {"foreign JSON", R"({"gold":100})", -1},
      {"edited value",
       [&] {
         std::string s = good;
         // The replacement has the same length, so the JSON and the recorded size still fit and
         // only the checksum disagrees. The value is then kept as it stands, 999.
         s.replace(s.find("100"), 3, "999");
         return s;
       }(),
       999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::Clear();
    // A prefs.corrupt left by the previous case would push this one to a numbered name, and the
    // check of its bytes would read the wrong file.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    WriteFile(file, c.bytes);

    PrefStore store;
    store.Open(file);
    EXPECT_EQ(store.GetInt("gold", -1), c.gold);
    EXPECT_TRUE(engine::Log::Contains("Preference file " + file.string() + " is unreadable"));
    // The bad file is kept for inspection, not overwritten.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFile(dir / "prefs.corrupt"), c.bytes);

    store.SetInt("gold", 5);
    ASSERT_TRUE(store.Commit());
    PrefStore reopened;
    reopened.Open(file);
    EXPECT_EQ(reopened.GetInt("gold"), 5);
  }
}

TEST_F(PrefStoreTest, SetAsideNeverOverwritesAnEarlierBadFile) {
  for (int round = 0; round < 3; ++round) {
    WriteFile(file, "junk " + std::to_string(round));
    PrefStore store;
    store.Open(file);
  }
  // The first bad file gets the plain name and later ones count up from .1, so the oldest is never
  // replaced.
  EXPECT_EQ(ReadFile(dir / "prefs.corrupt"), "junk 0");
  EXPECT_EQ(ReadFile(dir / "prefs.corrupt.1"), "junk 1");
  EXPECT_EQ(ReadFile(dir / "prefs.corrupt.2"), "junk 2");
}

TEST_F(PrefStoreTest, OpeningAnotherFileCommitsThePendingChangesFirst) {
  PrefStore store;
  store.Open(file);
  store.SetInt("a", 1);
  store.Open(dir / "second");
  // Opening replaces the values in memory instead of merging them; the second file does not exist,
  // so the store is empty.
  EXPECT_EQ(store.Size(), 0u);
  store.Open(file);
  EXPECT_EQ(store.GetInt("a"), 1);
}

TEST_F(PrefStoreTest, TextThatIsNotUtf8IsSavedReplacedWithAWarning) {
  // The refused texts include a lone invalid byte, an overlong form, an encoded surrogate and a
  // sequence cut after two of its three bytes.
  const std::pair<std::string, bool> cases[] = {
      {"plain", true},         {"한국어 日本語", true},     {"\xf0\x9f\x94\x8b battery", true},
      {"\xff", false},         {"\xc0\xaf", false},         {"\xed\xa0\x80", false},
      {"cut \xe2\x82", false}, {"\xf4\x90\x80\x80", false},  // past U+10FFFF
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    engine::Log::Clear();
    PrefStore store;
    store.Open(file);
    store.SetString("text", text);
    // Checked before Commit: the warning comes when the value is set, not when it is written.
    EXPECT_EQ(engine::Log::Contains("\"text\" is not UTF-8 text"), !valid);
    ASSERT_TRUE(store.Commit());
    PrefStore reopened;
    reopened.Open(file);
    if (valid) {
      EXPECT_EQ(reopened.GetString("text"), text);
    } else {
      // These three bytes are U+FFFD, the replacement character, standing where the invalid bytes
      // were.
      EXPECT_NE(reopened.GetString("text").find("\xef\xbf\xbd"), std::string::npos);
    }
  }
}
