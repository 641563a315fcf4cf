/*
 * Exercises a preference store that keeps a check beside each value. A value under a name is
 * accompanied by a digest under name_encryption_check and the index of the check key under
 * name_used_key, and a read that does not match its digest returns the caller's default. The tests
 * write through EncryptedPrefStore and then alter the raw PrefStore, or write raw entries and read
 * them back through EncryptedPrefStore. The raw store, the settings and the check keys are shared
 * by all tests, so the fixture puts them back before each one.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/EncryptedPrefStore.h"
#include "data/Settings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace {

// The int 41 under each built-in check key, worked out once by another tool
// (md5sum): what every earlier version stored.
const char* const kDigestsOf41[] = {"8fa026a8bd16efd477b7803cd23af411", "a0b20c512b34c85bd0267fa5904e9574",
                                    "e6e8cb43f7843f909daaf906b3d5627e", "267151b5489d24e1c6772a7c92c65d34",
                                    "9a32b8bcd444392a5b1b44ba04cae0bd"};

class EncryptedPrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.Close();
    store.DeleteAll();
    // Default settings go in before the keys are taken from them. Both are static and some tests
    // change them, so without this a test would depend on which one ran before it.
    Settings::Install(Settings());
    EncryptedPrefStore::keys = Settings::Get().PrefCheckKeys();
    engine::Log::Clear();
  }
  void TearDown() override { store.DeleteAll(); }

  engine::Engine engine;
  engine::PrefStore& store = engine::PrefStore::Instance();
};

}  // namespace

TEST_F(EncryptedPrefStoreTest, Md5MatchesTheReferenceVectors) {
  // RFC 1321, appendix A.5.
  const std::pair<const char*, const char*> vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : vectors) EXPECT_EQ(EncryptedPrefStore::Md5(text), digest) << text;
  // UTF-8 bytes as they are.
  EXPECT_EQ(EncryptedPrefStore::Md5("한"), "f7ad7dea32e2e9f801a2e8472e4089a5");
}

// The raw write replaces only the value, and the digest still belongs to the old one: 6 is checked
// against the digest of 5, fails, and the caller's 7 comes back.
TEST_F(EncryptedPrefStoreTest, ValuesChangedOutsideReadAsTheDefault) {
  EncryptedPrefStore::SetInt("x", 5);
  EXPECT_EQ(EncryptedPrefStore::GetInt("x", 7), 5);
  store.SetInt("x", 6);
  EXPECT_EQ(EncryptedPrefStore::GetInt("x", 7), 7);
  EXPECT_TRUE(EncryptedPrefStore::HasKey("x"));  // the digest is not looked at

  EncryptedPrefStore::SetString("s", "{\"gold_\":10}");
  store.SetString("s", "{\"gold_\":99999}");
  EXPECT_EQ(EncryptedPrefStore::GetString("s", "none"), "none");

  EncryptedPrefStore::SetFloat("f", 2.5f);
  store.SetFloat("f", 3.5f);
  EXPECT_EQ(EncryptedPrefStore::GetFloat("f", -1.0f), -1.0f);
}

TEST_F(EncryptedPrefStoreTest, BrokenDigestEntriesReadAsTheDefault) {
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  // Each entry spoils one part of a correctly stored 41. Upper case counts as damage because
  // digests are compared exactly, and the five possible digests of 41 all contain letters. The
  // modulo in the index case turns 4 into 0, so the index stays valid and only the key is wrong.
  const Case cases[] = {
      {"digest missing", [&] { store.DeleteKey("k_encryption_check"); }},
      {"digest of another value", [&] { store.SetString("k_encryption_check", EncryptedPrefStore::Md5("x")); }},
      {"digest in upper case",
       [&] {
         std::string d = store.GetString("k_encryption_check");
         for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         store.SetString("k_encryption_check", d);
       }},
      // Exactly one past the last key (an off-by-one reads past the list;
      // Debug builds check every index into it).
      {"index past the keys", [&] { store.SetInt("k_used_key", 5); }},
      {"negative index", [&] { store.SetInt("k_used_key", -1); }},
      {"another key's index", [&] { store.SetInt("k_used_key", (store.GetInt("k_used_key") + 1) % 5); }},
      {"value stored as another type", [&] { store.SetString("k", "41"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Writing 41 again renews the value, digest and index, so damage from one case does not reach
    // the next. The check before the damage shows that the default comes from the damage alone.
    EncryptedPrefStore::SetInt("k", 41);
    ASSERT_EQ(EncryptedPrefStore::GetInt("k", -3), 41);
    c.damage();
    EXPECT_EQ(EncryptedPrefStore::GetInt("k", -3), -3);
  }
}

// The entries are written raw because SetInt chooses the index itself, which would leave it open
// whether the last key, index 4, was ever tried.
TEST_F(EncryptedPrefStoreTest, EveryCheckKeyUpToTheLastReads) {
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(index);
    store.SetInt("k", 41);
    store.SetString("k_encryption_check", kDigestsOf41[index]);
    store.SetInt("k_used_key", index);
    EXPECT_EQ(EncryptedPrefStore::GetInt("k", -3), 41);
    // The same digest under another index does not pass.
    store.SetInt("k_used_key", (index + 1) % 5);
    EXPECT_EQ(EncryptedPrefStore::GetInt("k", -3), -3);
  }
}

// The type is part of what the digest covers, so a value reads back only through the getter of the
// type it was stored with.
TEST_F(EncryptedPrefStoreTest, TypeTagsMustMatch) {
  EncryptedPrefStore::SetInt("n", 5);
  EXPECT_EQ(EncryptedPrefStore::GetString("n", "def"), "def");
  EXPECT_EQ(EncryptedPrefStore::GetFloat("n", 9.0f), 9.0f);
  EncryptedPrefStore::SetString("t", "5");
  EXPECT_EQ(EncryptedPrefStore::GetInt("t", 8), 8);
  // A string that reads like the int's value text still carries the string tag.
  EncryptedPrefStore::SetString("zero", "0");
  EXPECT_EQ(EncryptedPrefStore::GetInt("zero", 8), 8);
}

// The value text is the float times 1000, rounded towards minus infinity: 1234.5 gives 1234 and
// -1.5 gives -2, where cutting off would give -1. So 1.2349 still matches the digest of 1.2345,
// while 1.2355 gives 1235 and fails.
TEST_F(EncryptedPrefStoreTest, FloatsAreCheckedOnTheirThousandthsRoundedDown) {
  EXPECT_EQ(EncryptedPrefStore::FloatValueText(1.2345f), "1234");
  EXPECT_EQ(EncryptedPrefStore::FloatValueText(-0.0015f), "-2");
  EncryptedPrefStore::SetFloat("f", 1.2345f);
  EXPECT_EQ(EncryptedPrefStore::GetFloat("f", 0.0f), 1.2345f);
  // The check only sees thousandths: a change below them passes, as intended.
  store.SetFloat("f", 1.2349f);
  EXPECT_EQ(EncryptedPrefStore::GetFloat("f", 0.0f), 1.2349f);
  store.SetFloat("f", 1.2355f);
  EXPECT_EQ(EncryptedPrefStore::GetFloat("f", 0.0f), 0.0f);
}

TEST_F(EncryptedPrefStoreTest, DeleteKeyRemovesAllThreeEntries) {
  EncryptedPrefStore::SetInt("i", 1);
  EncryptedPrefStore::SetString("s", "text");
  EncryptedPrefStore::SetFloat("f", 1.5f);
  // Three values at three entries each: the value, its digest and its key index.
  EXPECT_EQ(store.Size(), 9u);
  for (const char* key : {"i", "s", "f"}) EncryptedPrefStore::DeleteKey(key);
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_FALSE(EncryptedPrefStore::HasKey("i"));
  EXPECT_EQ(EncryptedPrefStore::GetInt("i", 4), 4);
  EXPECT_EQ(EncryptedPrefStore::GetString("s", "d"), "d");
  EXPECT_EQ(EncryptedPrefStore::GetFloat("f", 2.0f), 2.0f);
}

TEST_F(EncryptedPrefStoreTest, DigestEntriesHaveTheirStoredForm) {
  std::set<int> used;
  for (int i = 0; i < 200; ++i) {
    EncryptedPrefStore::SetInt("v", 41);
    // The fallback of -1 makes a missing index fail the range check. Those checks are ASSERTs
    // because the index is used below to look into kDigestsOf41, where a bad one would read
    // outside the array.
    const int index = store.GetInt("v_used_key", -1);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 5);
    used.insert(index);
    EXPECT_EQ(store.GetString("v_encryption_check"), kDigestsOf41[index]) << "key " << index;
  }
  EXPECT_EQ(used.size(), 5u);  // every key gets used
}

TEST_F(EncryptedPrefStoreTest, EntriesWrittenByEarlierVersionsStillRead) {
  // Written with the built-in keys; must keep reading as long as they stand.
  store.SetInt("old_int", 5);
  // These entries are written raw with fixed digests, so a change to the digest's input, the entry
  // names or the built-in keys shows up here even if writing and reading still agree with each
  // other.
  store.SetString("old_int_encryption_check", "4c4bc0799ada0c8c8e20a3c8fd78d533");
  store.SetInt("old_int_used_key", 1);
  store.SetString("old_text", "{\"gold_\":10}");
  store.SetString("old_text_encryption_check", "4ae465efa1807a87a2aad02232368b56");
  store.SetInt("old_text_used_key", 4);
  store.SetFloat("old_float", 1.2345f);
  store.SetString("old_float_encryption_check", "9d57f9e8ee0acbe49a3d3a676bbfe3a7");
  // No "_used_key": index 0.
  EXPECT_EQ(EncryptedPrefStore::GetInt("old_int", -1), 5);
  EXPECT_EQ(EncryptedPrefStore::GetString("old_text", ""), "{\"gold_\":10}");
  EXPECT_EQ(EncryptedPrefStore::GetFloat("old_float", -1.0f), 1.2345f);

  // Other keys in the settings: the same entries no longer pass.
  Settings other;
  other.pref_private_key = "abcdefghijklmnopqrs";
  // Only the settings are installed here and the key list is not assigned, so the failing read
  // also shows that new settings reach the check by themselves.
  Settings::Install(other);
  EXPECT_EQ(EncryptedPrefStore::GetInt("old_int", -1), -1);
}

TEST_F(EncryptedPrefStoreTest, KeysNotYetInstalledComeFromTheSettings) {
  // An empty list stands for a start-up in which nothing has installed the keys. The first write
  // must fill it from the settings and log that it did; SetUp cleared the log, so the message can
  // only come from this test.
  EncryptedPrefStore::keys.clear();
  EncryptedPrefStore::SetInt("early", 3);
  EXPECT_EQ(EncryptedPrefStore::keys, Settings::Get().PrefCheckKeys());
  EXPECT_TRUE(engine::Log::Contains("before its check keys were installed"));
  EXPECT_EQ(EncryptedPrefStore::GetInt("early", 0), 3);
}
