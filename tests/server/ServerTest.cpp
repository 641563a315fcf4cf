// The real zorvik-server over loopback HTTP.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/ServerProcess.h"

using nlohmann::json;

namespace {

// Runs the server program as a child process and judges it from outside, by exit status, printed
// text, HTTP answers and log. Each test gets a fresh temporary directory, and the processes
// started within one test share the SQLite file and the log in it through Db() and LogPath(). That
// sharing lets a server see what earlier admin commands stored, and lets a test find a second
// process's error in the common log.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer.
    // dir_ is set only once the directory exists.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-server-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Db() const { return "sqlite:" + (dir_ / "server.db").string(); }
  std::string LogPath() const { return (dir_ / "server.log").string(); }

  std::filesystem::path dir_;
};

// Sends raw bytes and returns what comes back until the server closes.
std::string RawExchange(int port, const std::string& bytes) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char buf[4096];
    // The sending side is already shut, so the server sees the end of the input while its answer
    // can still be read. The loop stops at 0, a close, or at a negative value, an error, and keeps
    // what arrived before. A failed connect gives an empty string as well.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, n);
  }
  ::close(fd);
  return answer;
}

TEST_F(ServerTest, ArgumentsAreCheckedAndExplained) {
  const struct {
    std::vector<std::string> args;
    // Three outcomes are told apart: 0 for help, 2 for a command line that is refused, 1 for a
    // well-formed one whose database cannot be opened. Port 65536 gives 2, being one more than 16
    // bits can hold, while port 0 is accepted and leaves the choice to the system.
    int status;
    // An empty string matches whatever was printed, because find("") returns 0. Only the two help
    // rows check the text.
    const char* printed;
  } cases[] = {
      {{"--help"}, 0, "usage: zorvik-server serve --listen HOST:PORT --db URL"},
      {{"serve", "--help"}, 0, "listening on HOST:PORT"},
      {{}, 2, ""},
      {{"run"}, 2, ""},
      {{"serve", "--db", Db()}, 2, ""},
      {{"serve", "--listen", "127.0.0.1:0"}, 2, ""},
      {{"serve", "--listen", "127.0.0.1", "--db", Db()}, 2, ""},
      {{"serve", "--listen", "127.0.0.1:65536", "--db", Db()}, 2, ""},
      {{"serve", "--listen", "127.0.0.1:http", "--db", Db()}, 2, ""},
      {{"serve", "--listen", "127.0.0.1:0", "--db", Db(), "--threads", "0"}, 2, ""},
      {{"serve", "--listen", "127.0.0.1:0", "--db", Db(), "--bogus", "1"}, 2, ""},
      {{"serve", "--listen", "127.0.0.1:0", "--db", Db(), "--threads"}, 2, ""},
      {{"serve", "--listen", "127.0.0.1:0", "--db", "mysql://somewhere"}, 1, ""},
      {{"serve", "--listen", "127.0.0.1:0", "--db", "sqlite:/nonexistent-dir/for/sure/db"}, 1, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    const int status = ServerProcess::Run(c.args, LogPath(), &out);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(status, c.status) << joined;
    EXPECT_NE(out.find(c.printed), std::string::npos) << joined << "printed: " << out;
    // The help text itself contains "listening on", so its absence can be asked only of the
    // failing rows.
    if (c.status != 0) {
      EXPECT_EQ(out.find("listening on"), std::string::npos) << joined;
    }
  }
}

TEST_F(ServerTest, ServesTheContractOverHttpAndStopsOnSigterm) {
  ServerProcess server;
  std::string error;
  // Debug level is needed for the end of this test, which looks for a request line marked debug in
  // the log.
  ASSERT_TRUE(server.Start(Db(), LogPath(), {"--log-level", "debug"}, &error)) << error;
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(30);

  auto health = client.Get("/v1/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(health->get_header_value("Content-Type"), "application/json");

  const std::string secret = "the-device-secret-42", password = "the-password-42";
  auto signin =
      client.Post("/v1/auth/device", json{{"device_id", "phone-1"}, {"secret", secret}}.dump(), "application/json");
  ASSERT_TRUE(signin);
  ASSERT_EQ(signin->status, 200) << signin->body;
  const std::string token = json::parse(signin->body)["token"];
  const httplib::Headers auth = {{"Authorization", "Bearer " + token}};

  auto put =
      client.Put("/v1/saves/zorvik_info_data", auth,
                 json{{"data", "progress"}, {"played_time_ms", 10}, {"description", "d"}}.dump(), "application/json");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 200);
  // Played time decides, not the order of arrival: 9 after 10 is a conflict, and the read that
  // follows must still return the data stored with 10.
  auto older =
      client.Put("/v1/saves/zorvik_info_data", auth,
                 json{{"data", "older"}, {"played_time_ms", 9}, {"description", "d"}}.dump(), "application/json");
  ASSERT_TRUE(older);
  EXPECT_EQ(older->status, 409);
  auto get = client.Get("/v1/saves/zorvik_info_data", auth);
  ASSERT_TRUE(get);
  EXPECT_EQ(json::parse(get->body)["data"], "progress");
  auto link = client.Post("/v1/account/email", auth, json{{"email", "a@b.c"}, {"password", password}}.dump(),
                          "application/json");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->status, 200);

  // A body past the server's own limit is refused before the service sees it.
  auto huge = client.Put("/v1/saves/zorvik_info_data", auth, std::string(9 * 1024 * 1024, ' '), "application/json");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 413);
  EXPECT_EQ(json::parse(huge->body, nullptr, false).value("error", ""), "too_large") << huge->body;

  // Requests that are not HTTP get an error, or the connection closed, and leave the server serving.
  for (const std::string& garbage : {std::string("GARBAGE\r\n\r\n"), std::string("\x00\xff\r\n\r\n", 6),
                                     std::string("PUT /v1/saves/x HTTP/1.1\r\nContent-Length: -5\r\n\r\n")}) {
    // The explicit length 6 of the second sample keeps its leading zero byte, which would
    // otherwise end the string at once. rfind from position 0 is a prefix test, so a status line
    // of the 4xx range passes.
    const std::string answer = RawExchange(server.port(), garbage);
    EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 4", 0) == 0) << answer;
  }
  auto unknown = client.Get("/v1/no/such/thing", auth);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_TRUE(json::parse(unknown->body).contains("error"));

  auto logout = client.Post("/v1/auth/logout", auth, "", "application/json");
  ASSERT_TRUE(logout);
  EXPECT_EQ(logout->status, 200);
  auto after = client.Get("/v1/account", auth);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 401);

  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
  // The log is read after Wait(), when the process has ended and the line about stopping has been
  // written.
  const std::string log = server.Log();
  EXPECT_NE(log.find(" debug PUT /v1/saves/zorvik_info_data 409 "), std::string::npos) << log;
  EXPECT_NE(log.find(" info stopping on SIGTERM"), std::string::npos) << log;
  for (const std::string& s : {token, secret, password}) EXPECT_EQ(log.find(s), std::string::npos) << "logged " << s;
}

// The second process is told to listen on the port the first one holds. It must exit with 1 and
// print nothing, so a caller waiting for the listening line is not misled. Its message is looked
// for through first.Log() because both were given the same log path.
TEST_F(ServerTest, ABusyPortIsAnErrorNotASilentStart) {
  ServerProcess first;
  std::string error;
  ASSERT_TRUE(first.Start(Db(), LogPath(), {}, &error)) << error;
  std::string out;
  const std::string listen = "127.0.0.1:" + std::to_string(first.port());
  EXPECT_EQ(ServerProcess::Run({"serve", "--listen", listen, "--db", Db()}, LogPath(), &out), 1);
  EXPECT_EQ(out, "");
  EXPECT_NE(first.Log().find("error cannot listen on " + listen), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ServerTest, TheAdministratorsCommandsReachTheGemRequestsOverHttp) {
  // args is taken by value because the common prefix is inserted in front of it, leaving the table
  // row as it was for the failure message.
  auto admin = [&](std::vector<std::string> args, std::string* out) {
    args.insert(args.begin(), {"admin", "--db", Db()});
    return ServerProcess::Run(args, LogPath(), out);
  };
  const struct {
    std::vector<std::string> args;
    int status;
    const char* printed;
  } cases[] = {
      {{"reserve-gems", "--email", "Me@Example.com", "--gems", "400"}, 0, "reserved 400 gems for me@example.com\n"},
      {{"reserve-gems", "--email", "me@example.com", "--gems", "100"}, 0, "reserved 500 gems for me@example.com\n"},
      {{"event-gems", "--gems", "300"}, 0, "event 1: 300 gems\n"},
      {{"ban", "--uid", "cheat@example.com", "--eid", "ticket 7"}, 0, "banned cheat@example.com\n"},
      {{"ban", "--uid", "abc"}, 0, "banned abc\n"},
      {{"unban", "--uid", "abc"}, 0, "unbanned abc\n"},
      {{"unban", "--uid", "abc"}, 1, ""},
      {{"list-bans"}, 0, "cheat@example.com\tticket 7\n"},
      {{"reserve-gems", "--email", "not-an-address", "--gems", "1"}, 2, ""},
      {{"reserve-gems", "--email", "me@example.com", "--gems", "-5"}, 2, ""},
      {{"event-gems"}, 2, ""},
      {{"ban"}, 2, ""},
      {{"grant-everything"}, 2, ""},
  };
  // The rows run in order on one database and build on each other. 400 and then 100 gems add up to
  // 500 because both spellings of the address mean the same one. The second unban of abc finds
  // nothing and gives 1, and list-bans shows only the ban that was not lifted.
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(admin(c.args, &out), c.status) << c.args[0];
    EXPECT_EQ(out, c.printed) << c.args[0];
  }

  // The server starts after the admin processes have ended, so what it answers below about gems
  // and bans can only come from the database file.
  ServerProcess server;
  std::string error;
  ASSERT_TRUE(server.Start(Db(), LogPath(), {}, &error)) << error;
  httplib::Client http("127.0.0.1", server.port());
  auto device = http.Post("/v1/auth/device", R"({"device_id":"phone-1","secret":"secret-of-sixteen-bytes"})",
                          "application/json");
  ASSERT_TRUE(device);
  const std::string token = json::parse(device->body)["token"];
  const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
  ASSERT_EQ(http.Post("/v1/account/email", auth, R"({"email":"me@example.com","password":"password-1"})",
                      "application/json")
                ->status,
            200);
  auto reserved = http.Post("/api/jewel.asp", auth, "uid=me%40example.com", "application/x-www-form-urlencoded");
  ASSERT_TRUE(reserved);
  // The sum of the two reservations, 400 and 100, reached by the account that linked the address
  // just above.
  EXPECT_EQ(json::parse(reserved->body)["jewel"], 500);
  auto unsigned_in = http.Post("/api/jewel.asp", "uid=me%40example.com", "application/x-www-form-urlencoded");
  EXPECT_EQ(unsigned_in->status, 401);
  auto list = http.Get("/plomwick/zorvik/badusers_aos.json");
  // The list is fetched without a token. The whole document is compared, so a leftover entry for
  // abc or a key without its trailing underscore would fail.
  EXPECT_EQ(json::parse(list->body), (json{{"badusers_", {{{"uid_", "cheat@example.com"}, {"eid_", "ticket 7"}}}}}));
  // The achievement table of the build's resources is the one served.
  auto achievements = http.Get("/v1/achievements", auth);
  // A lower bound lets the table grow without a change here.
  EXPECT_GE(json::parse(achievements->body)["achievements"].size(), 10u);
}

}  // namespace
