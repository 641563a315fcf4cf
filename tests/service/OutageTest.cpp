// A PostgreSQL that goes away and comes back: the service answers in the
// meantime, and its connections find the database again by themselves.
#include "tests/service/ServiceHarness.h"

TEST(PostgresOutageTest, RequestsAnswerWhileTheDatabaseIsDownAndWorkAgainAfter) {
  TempPostgres postgres;
  if (!postgres.Start()) {
    if (postgres.Missing()) GTEST_SKIP() << postgres.Error();
    FAIL() << postgres.Error();
  }
  ASSERT_TRUE(postgres.CreateDatabase("outage")) << postgres.Error();
  service::Options options;
  options.db_url = postgres.Url("outage");
  options.pool_size = 2;
  std::string error;
  auto service = service::Service::Open(options, &error);
  ASSERT_NE(service, nullptr) << error;
  auto call = [&](const char* method, const std::string& path, const std::string& body, const std::string& token) {
    service::Request r{method, path, {}, body, "127.0.0.1"};
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    return service->Handle(r);
  };
  const auto signin = call("POST", "/v1/auth/device", R"({"device_id":"p","secret":"a-secret-long-enough"})", "");
  ASSERT_EQ(signin.status, 200);
  const std::string token = nlohmann::json::parse(signin.body)["token"];
  const std::string save = R"({"data":"kept","played_time_ms":5,"description":""})";
  ASSERT_EQ(call("PUT", "/v1/saves/zorvik_info_data", save, token).status, 200);

  // A restart the service did not see: its idle connections are broken and
  // do not know it; the next requests still work.
  ASSERT_TRUE(postgres.Halt());
  ASSERT_TRUE(postgres.Resume()) << postgres.Error();
  EXPECT_EQ(call("GET", "/v1/saves/zorvik_info_data", "", token).status, 200);
  EXPECT_EQ(call("PUT", "/v1/saves/zorvik_info_data", R"({"data":"kept","played_time_ms":6})", token).status, 200);

  // While it is down: clear answers, nothing changed.
  ASSERT_TRUE(postgres.Halt());
  EXPECT_EQ(call("GET", "/v1/health", "", "").status, 503);
  const auto down = call("PUT", "/v1/saves/zorvik_info_data", R"({"data":"new","played_time_ms":7})", token);
  EXPECT_EQ(down.status, 500);
  EXPECT_EQ(nlohmann::json::parse(down.body)["error"], "storage");

  ASSERT_TRUE(postgres.Resume()) << postgres.Error();
  EXPECT_EQ(call("GET", "/v1/health", "", "").status, 200);
  const auto read = call("GET", "/v1/saves/zorvik_info_data", "", token);
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(nlohmann::json::parse(read.body)["data"], "kept");
  EXPECT_EQ(nlohmann::json::parse(read.body)["played_time_ms"], 6);
  EXPECT_EQ(call("PUT", "/v1/saves/zorvik_info_data", R"({"data":"new","played_time_ms":7})", token).status, 200);
}
