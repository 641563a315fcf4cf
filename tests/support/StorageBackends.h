#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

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
