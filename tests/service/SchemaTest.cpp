// The schema's migrations, on each back end.
#include "service/Database.h"
#include "service/Schema.h"
#include "tests/service/ServiceHarness.h"

// The service fixture under a name of its own, so that these tests are listed as a separate suite
// for the back ends.
template <class B>
class SchemaTest : public ServiceTest<B> {};
TYPED_TEST_SUITE(SchemaTest, Backends, BackendNames);

TYPED_TEST(SchemaTest, ReopeningKeepsEverythingAndMigratesOnce) {
  std::string account;
  const std::string token = this->SignIn("phone-1", "secret-of-sixteen-bytes", &account);
  ASSERT_EQ(this->Put(token, "zorvik_info_data", "progress", 42).status, 200);
  // The first service is closed before the next one opens, so whatever is read below must have
  // come from the storage and not from memory.
  this->service_.reset();

  this->service_ = this->OpenService();
  ASSERT_NE(this->service_, nullptr);
  // The token was issued before the reopening and is used without a new sign-in, so sessions have
  // to outlast the service as well as the saves.
  EXPECT_EQ(this->Get(token, "zorvik_info_data").body["data"], "progress");
  std::string again;
  this->SignIn("phone-1", "secret-of-sixteen-bytes", &again);
  EXPECT_EQ(again, account);

  std::string error;
  auto db = service::Database::Open(this->url_, 1, &error);
  ASSERT_NE(db, nullptr) << error;
  db->With([&](service::Connection& c) {
    const auto rows = c.Run("SELECT version FROM schema_migrations ORDER BY version").rows;
    // One row per schema version: a migration recorded again by the second opening would make the
    // count too high. The ASSERT leaves just the lambda, not the test.
    ASSERT_EQ(rows.size(), static_cast<size_t>(service::SchemaVersion()));
    EXPECT_EQ(rows.back()[0], std::to_string(service::SchemaVersion()));
  });
}

TYPED_TEST(SchemaTest, AStorageOfANewerSchemaIsRefused) {
  this->service_.reset();
  std::string error;
  auto db = service::Database::Open(this->url_, 1, &error);
  ASSERT_NE(db, nullptr) << error;
  db->With([&](service::Connection& c) {
    // Records a version one above the highest this program knows, as a later program would have
    // left it. Opening must then fail with a message that says so, instead of working on tables it
    // does not know.
    c.Run("INSERT INTO schema_migrations (version, applied_at_ms) VALUES ($1, 0)",
          {static_cast<std::int64_t>(service::SchemaVersion() + 1)});
  });
  EXPECT_EQ(service::Service::Open(this->Options(), &error), nullptr);
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(StorageUrlTest, AnUnknownOrUnreachableStorageIsAnError) {
  // In order: no scheme, an unsupported scheme, a scheme without a path, a directory SQLite will
  // not create, and a PostgreSQL host that starts with a slash and so means a Unix socket
  // directory, which fails without any network.
  const char* urls[] = {"", "mysql://x", "sqlite:", "sqlite:/nonexistent-dir/for/sure/db",
                        "postgresql://nobody@/db?host=/nonexistent-dir&port=1"};
  for (const char* url : urls) {
    // Declared inside the loop, so a message left by an earlier url cannot satisfy the check.
    std::string error;
    service::Options options;
    options.db_url = url;
    EXPECT_EQ(service::Service::Open(options, &error), nullptr) << url;
    EXPECT_FALSE(error.empty()) << url;
  }
}

TEST(StorageUrlTest, ASqliteUrlMayAskForAFlushAtEveryCommit) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-sqlite-url-XXXXXX").string();
  // mkdtemp writes the directory's real name over the X's in place, so the path is taken from
  // pattern after the call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const struct {
    const char* suffix;
    // 1 is NORMAL and 2 is FULL; a url without the setting must behave like normal.
    const char* synchronous;  // SQLite's number for the setting
  } cases[] = {{"", "1"}, {"?synchronous=normal", "1"}, {"?synchronous=full", "2"}};
  // All rounds open the same file. SQLite keeps synchronous per connection and not in the file, so
  // the value read belongs to this round's url.
  for (const auto& c : cases) {
    const std::string path = (dir / "s.db").string();
    std::string error;
    auto db = service::Database::Open("sqlite:" + path + c.suffix, 1, &error);
    ASSERT_NE(db, nullptr) << error;
    db->With([&](service::Connection& conn) {
      EXPECT_EQ(conn.Run("PRAGMA synchronous").rows.at(0).at(0), c.synchronous) << c.suffix;
      EXPECT_EQ(conn.Run("PRAGMA journal_mode").rows.at(0).at(0), "wal") << c.suffix;
    });
    EXPECT_TRUE(std::filesystem::exists(path)) << c.suffix;
  }
  // A suffix mistaken for part of the path would leave a file such as "s.db?synchronous=full".
  // SQLite removes its -wal and -shm files when the last connection closes, so s.db alone remains
  // once the rounds are over.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename(), "s.db") << "the setting is no part of the file's name";
  std::filesystem::remove_all(dir);
}
