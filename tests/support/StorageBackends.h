#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "tests/support/TempPostgres.h"

// The storage back ends the service's suites run on, each handing out a
// fresh, empty database per test.
struct SqliteBackend {
  static constexpr const char* kName = "sqlite";
  static std::string Start() { return {}; }
  static void Stop() {}
  static bool Missing() { return false; }
  static std::string FreshUrl(const std::filesystem::path& dir) { return "sqlite:" + (dir / "service.db").string(); }
};

struct PostgresBackend {
  static constexpr const char* kName = "postgresql";
  static TempPostgres*& Server() {
    static TempPostgres* server = nullptr;
    return server;
  }
  // Empty when running, else the one line that says why not.
  static std::string Start() {
    if (!Server()) {
      Server() = new TempPostgres();
      if (!Server()->Start()) return Server()->Error();
    }
    return Server()->Error();
  }
  static void Stop() {
    delete Server();
    Server() = nullptr;
  }
  static bool Missing() { return Server() && Server()->Missing(); }
  static std::string FreshUrl(const std::filesystem::path&) {
    static std::atomic<int> next{0};
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(next++);
    if (!Server()->CreateDatabase(name)) return {};
    return Server()->Url(name);
  }
};

using Backends = ::testing::Types<SqliteBackend, PostgresBackend>;

struct BackendNames {
  template <class T>
  static std::string GetName(int) {
    return T::kName;
  }
};

// A test on a fresh, empty database of `Backend` in a temporary folder of its
// own (named from `prefix`); the back end is started once per suite, and
// where it cannot start each test fails, or is skipped when its server is
// not installed at all, with the one line that says why.
template <class Backend>
class FreshStorageTest : public ::testing::Test {
 protected:
  explicit FreshStorageTest(std::string prefix) : prefix_(std::move(prefix)) {}
  static void SetUpTestSuite() { start_error_ = Backend::Start(); }
  static void TearDownTestSuite() { Backend::Stop(); }

  void SetUp() override {
    if (!start_error_.empty()) {
      if (Backend::Missing()) GTEST_SKIP() << start_error_;
      FAIL() << start_error_;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    url_ = Backend::FreshUrl(dir_);
    ASSERT_FALSE(url_.empty()) << "no fresh database";
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // Whether SetUp got the test its database (else it skipped or failed it).
  bool Ready() const { return !url_.empty() && !IsSkipped() && !HasFatalFailure(); }

  static inline std::string start_error_;
  std::string prefix_;
  std::filesystem::path dir_;
  std::string url_;
};
