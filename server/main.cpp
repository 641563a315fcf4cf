// zorvik-server: the games service over HTTP.
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "server/Listen.h"
#include "server/Log.h"
#include "service/Admin.h"
#include "service/Database.h"
#include "service/Limits.h"
#include "service/Service.h"

namespace {

constexpr const char* kUsage =
    "usage: zorvik-server serve --listen HOST:PORT --db URL [--threads N] [--pool N] [--log-level LEVEL]\n"
    "       zorvik-server admin --db URL reserve-gems --email E --gems N\n"
    "       zorvik-server admin --db URL event-gems --gems N\n"
    "       zorvik-server admin --db URL ban --uid ID [--eid TEXT] | unban --uid ID | list-bans\n"
    "       zorvik-server --help | --version\n"
    "\n"
    "Serves the games service (accounts, sessions, saved games) over HTTP.\n"
    "  --listen HOST:PORT  address to serve on; port 0 takes a free port\n"
    "  --db URL            sqlite:PATH or postgresql://USER@HOST/DB?... (libpq's URI)\n"
    "  --threads N         request threads, one per open connection (default 64)\n"
    "  --pool N            storage connections (default 16)\n"
    "  --log-level LEVEL   debug (every request), info (default), warn or error\n"
    "  --achievements FILE the game's achievement table (default: the build's resources/Data/Achievements.json)\n"
    "  --leaderboards IDS  the five leaderboard ids, comma-separated (default: the game's)\n"
    "admin: reserve-gems adds gems for an e-mail's restore; event-gems starts a new\n"
    "connection event each player may claim once (0 ends it); ban and unban take an\n"
    "account id or an e-mail.\n"
    "Prints \"listening on HOST:PORT\" when ready; stops on SIGTERM or SIGINT.\n";

// What the flags leave unset keeps these values. An empty listen or db tells ParseArgs that a
// required flag is missing, and an empty leaderboards makes main leave the service's own list in
// place.
struct Args {
  std::string listen, db, achievements = ZORVIK_ACHIEVEMENTS_FILE, leaderboards;
  int threads = 64, pool = 16;
  server::Level level = server::Level::kInfo;
};

// Writes the result only on success. strtol clamps a number too large for long instead of wrapping
// it, so such input still lands above max and is refused; "12x" fails because parsing stops before
// the end of the text.
bool ParseCount(const char* text, int max, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > max) return false;
  *out = static_cast<int>(v);
  return true;
}

// Empty on success, else what is wrong.
std::string ParseArgs(int argc, char** argv, Args* a) {
  if (argc < 2 || std::strcmp(argv[1], "serve") != 0) return "expected the command serve";
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return flag + " needs a value";
    // The next word is taken as the value whatever it looks like, and the index moves past it, so
    // the loop always sees a flag at its top.
    const char* value = argv[++i];
    if (flag == "--listen")
      a->listen = value;
    else if (flag == "--db")
      a->db = value;
    else if (flag == "--achievements")
      a->achievements = value;
    else if (flag == "--leaderboards")
      a->leaderboards = value;
    else if (flag == "--threads") {
      if (!ParseCount(value, 4096, &a->threads)) return "--threads: a count from 1 to 4096";
    } else if (flag == "--pool") {
      if (!ParseCount(value, 1024, &a->pool)) return "--pool: a count from 1 to 1024";
    } else if (flag == "--log-level") {
      if (!server::ParseLevel(value, &a->level)) return "--log-level: debug, info, warn or error";
    } else
      return "unknown option " + flag;
  }
  if (a->listen.empty()) return "--listen HOST:PORT is required";
  if (a->db.empty()) return "--db URL is required";
  return {};
}

// Keeps empty pieces, so positions in the list stay meaningful: "a,,b" gives "a", "", "b". The
// loop condition includes the end of the text, so "a," gives "a" and a last empty piece.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Distinguishes a file that cannot be opened (nullopt) from an empty one (an empty string). Binary
// mode keeps the bytes as they are.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// zorvik-server admin --db URL COMMAND [OPTIONS]: 0 done, 1 storage or not found, 2 wrong arguments.
int RunAdmin(int argc, char** argv) {
  std::string db, command;
  std::map<std::string, std::string> opts;
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    // Options may stand before or after the command. Each takes the following word as its value,
    // and a repeated option keeps the last one.
    if (word.rfind("--", 0) == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zorvik-server: %s needs a value\n%s", word.c_str(), kUsage);
        return 2;
      }
      (word == "--db" ? db : opts[word]) = argv[++i];
    } else if (command.empty()) {
      command = word;
    } else {
      std::fprintf(stderr, "zorvik-server: unexpected %s\n%s", word.c_str(), kUsage);
      return 2;
    }
  }
  // Returns the exit code as well as printing, so a check can end RunAdmin in one return
  // statement.
  auto usage = [](const std::string& why) {
    std::fprintf(stderr, "zorvik-server: %s\n%s", why.c_str(), kUsage);
    return 2;
  };
  if (db.empty()) return usage("admin needs --db URL");
  // A missing --gems shows up as an empty string, since the map creates the entry on lookup.
  // strtoll clamps an overflowing number to its own limit, which is above 2^53, so the range check
  // refuses it too.
  auto gems = [&](long long* out) {
    char* end = nullptr;
    const std::string& text = opts["--gems"];
    *out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && *out >= 0 && *out < (1LL << 53);
  };
  // The command and its options are checked before the storage is opened, because opening it can
  // already change the schema; a mistyped command line leaves the database alone.
  const std::set<std::string> known = {"reserve-gems", "event-gems", "ban", "unban", "list-bans"};
  if (!known.count(command)) return usage("admin commands: reserve-gems, event-gems, ban, unban, list-bans");
  long long n = 0;
  if ((command == "reserve-gems" || command == "event-gems") && !gems(&n))
    return usage("--gems: a whole number of gems, 0 or more");
  if (command == "reserve-gems" && service::NormalizeEmail(opts["--email"]).empty())
    return usage("reserve-gems needs --email with an e-mail address");
  if ((command == "ban" || command == "unban") && opts["--uid"].empty()) return usage(command + " needs --uid ID");
  std::string error;
  auto admin = service::Admin::Open(db, &error);
  if (!admin) {
    std::fprintf(stderr, "zorvik-server: cannot open the storage: %s\n", error.c_str());
    return 1;
  }
  try {
    if (command == "reserve-gems") {
      // The casts to long long here and below match %lld on platforms where std::int64_t is a
      // plain long.
      const auto total = admin->ReserveGems(opts["--email"], n);
      std::printf("reserved %lld gems for %s\n", static_cast<long long>(total),
                  service::NormalizeEmail(opts["--email"]).c_str());
    } else if (command == "event-gems") {
      const auto event = admin->SetEventGems(n);
      std::printf("event %lld: %lld gems\n", static_cast<long long>(event.event_id),
                  static_cast<long long>(event.jewel));
    } else if (command == "ban") {
      admin->Ban(opts["--uid"], opts["--eid"]);
      std::printf("banned %s\n", service::BanKey(opts["--uid"]).c_str());
    } else if (command == "unban") {
      if (!admin->Unban(opts["--uid"])) {
        std::fprintf(stderr, "zorvik-server: %s is not banned\n", opts["--uid"].c_str());
        return 1;
      }
      std::printf("unbanned %s\n", service::BanKey(opts["--uid"]).c_str());
    } else {
      // Only list-bans can get here, as the set of known commands was checked above. A command
      // added to that set needs its own branch before this one.
      for (const auto& b : admin->Bans()) std::printf("%s\t%s\n", b.uid.c_str(), b.eid.c_str());
    }
  } catch (const service::StorageError& e) {
    std::fprintf(stderr, "zorvik-server: the storage failed: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

#ifndef ZORVIK_VERSION
// Stands in when the build defines no version, so --version still prints something.
#define ZORVIK_VERSION "0.0.0"
#endif
#ifndef ZORVIK_COMMIT
#define ZORVIK_COMMIT "unknown"
#endif

int main(int argc, char** argv) {
  // Decided first, because admin has a command line of its own that ParseArgs would refuse.
  if (argc >= 2 && std::strcmp(argv[1], "admin") == 0) return RunAdmin(argc, argv);
  // Looks through all the words before ParseArgs runs, so help and version work even beside an
  // incomplete or wrong serve command, and print to stdout with exit code 0.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("zorvik-server %s (commit %s)\n", ZORVIK_VERSION, ZORVIK_COMMIT);
      return 0;
    }
  }
  Args args;
  // Wrong arguments end with 2 and the usage on stderr; what fails later, such as the storage or
  // the port, ends with 1 and a log line.
  if (std::string bad = ParseArgs(argc, argv, &args); !bad.empty()) {
    std::fprintf(stderr, "zorvik-server: %s\n%s", bad.c_str(), kUsage);
    return 2;
  }
  server::ListenAddress address;
  if (!server::ParseListen(args.listen, &address)) {
    std::fprintf(stderr, "zorvik-server: --listen wants HOST:PORT (port 0 to 65535), got \"%s\"\n",
                 args.listen.c_str());
    return 2;
  }
  server::SetLevel(args.level);

  // Signals go to one waiting thread, never to a request thread mid-write.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  // Has to come before any thread is started: a new thread inherits this mask. A request thread
  // created without it could receive SIGTERM and end the process by the default action, before the
  // waiter's sigwait sees the signal.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Writing to a connection the client has closed then fails with an error on that socket instead
  // of ending the whole process.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  service::Options options;
  options.db_url = args.db;
  options.pool_size = args.pool;
  if (!args.leaderboards.empty()) options.leaderboards = SplitCommas(args.leaderboards);
  // Read before the storage is opened, so a wrong path stops the start before the database is
  // touched.
  if (auto table = ReadFile(args.achievements)) {
    options.achievements_json = *table;
  } else {
    server::Log(server::Level::kError, "cannot read the achievement table " + args.achievements);
    return 1;
  }
  // One service is shared by all the request threads. It is declared before the HTTP server, whose
  // handlers refer to it, and is therefore destroyed after it.
  auto service = service::Service::Open(options, &error);
  if (!service) {
    server::Log(server::Level::kError, "cannot open the storage: " + error);
    return 1;
  }

  httplib::Server http;
  const int threads = args.threads;
  // httplib takes ownership of the queue returned here. A thread stays with its connection for as
  // long as that is kept alive, so the thread count is also the number of connections served at
  // once.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http.set_payload_max_length(service::kMaxBodyBytes);
  // httplib's default sets SO_REUSEPORT, which lets a second server bind the
  // same port and silently take half the traffic; SO_REUSEADDR alone still
  // allows a restart while old connections linger.
  int listen_socket = -1;
  // httplib calls this while it creates a socket, inside the bind calls further down, so the
  // descriptor is known only after a bind. The captured variable has to live until then.
  http.set_socket_options([&listen_socket](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listen_socket = sock;
  });
  // High enough that a client's kept-alive connection is not closed merely for having sent many
  // requests.
  http.set_keep_alive_max_count(1'000'000);
  http.set_tcp_nodelay(true);  // small answers on kept-alive connections: no Nagle wait
  // Both limits are in seconds. A client that stalls in the middle of a request or an answer would
  // otherwise hold its thread for good.
  http.set_read_timeout(10);
  http.set_write_timeout(10);

  // Translates between httplib's types and the service's own, so that the service stays
  // independent of the HTTP library. It runs on several threads at once and keeps its state in
  // locals; only the service is shared. Repeated headers are passed on one by one.
  auto serve = [&service](const httplib::Request& req, httplib::Response& res) {
    const auto start = std::chrono::steady_clock::now();
    service::Request request;
    request.method = req.method;
    request.path = req.path;
    request.body = req.body;
    request.remote_address = req.remote_addr;
    for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
    const service::Response answer = service->Handle(request);
    res.status = answer.status;
    for (const auto& [name, value] : answer.headers) res.set_header(name, value);
    res.set_content(answer.body, "application/json");
    // Covers the handling and the copying of the answer, but not its sending, which httplib does
    // after this handler returns.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    // The path and status only: headers and bodies carry tokens and secrets.
    const auto level = answer.status >= 500 ? server::Level::kError : server::Level::kDebug;
    // Checked before the line is put together, so at the default level an ordinary request does
    // not pay for building text that Log would drop.
    if (server::Enabled(level))
      server::Log(level, req.method + " " + req.path + " " + std::to_string(answer.status) + " " +
                             std::to_string(micros) + "us " + req.remote_addr);
  };
  // One pattern takes every path for each method, which leaves the routing, unknown paths
  // included, to Service::Handle.
  const std::string any = ".*";
  http.Get(any, serve);
  http.Put(any, serve);
  http.Post(any, serve);
  http.Delete(any, serve);
  http.Patch(any, serve);
  http.Options(any, serve);
  // What httplib answers itself (a body past the limit, a broken request line) gets the JSON form too.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib also calls this handler for error answers that came from the service; those have a
    // body already and must keep it.
    if (!res.body.empty()) return;
    const char* code = res.status == 413 ? "too_large" : res.status == 404 ? "not_found" : "bad_request";
    const char* message = res.status == 413 ? "the body is larger than the limit" : "the request could not be read";
    res.set_content(std::string("{\"error\":\"") + code + "\",\"message\":\"" + message + "\"}", "application/json");
  });
  // Reached when a handler throws. The exception's text is not sent to the client, and because a
  // body is set here the error handler above leaves the answer alone.
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("{\"error\":\"internal\",\"message\":\"the request could not be served\"}", "application/json");
  });

  // Ends up as the port really bound: the one the system chose when 0 was asked for, else the one
  // given. It stays at or below 0 when binding failed, whichever call was used.
  int port = -1;
  if (address.port == 0)
    port = http.bind_to_any_port(address.host);
  else if (http.bind_to_port(address.host, address.port))
    port = address.port;
  if (port <= 0) {
    server::Log(server::Level::kError, "cannot listen on " + args.listen);
    return 1;
  }
  // httplib listens with a queue of 5 waiting connections: a burst of players
  // connecting at once overflows it, and each overflowing connection waits a
  // second for its retry or fails. Listening again only lengthens the queue.
  if (listen_socket >= 0) ::listen(listen_socket, SOMAXCONN);
  // Tell apart the two ways of stopping. Main sets the first when listening has returned, the
  // waiter sets the second when a signal came from outside; both are atomic because the two
  // threads read each other's flag.
  std::atomic<bool> listening_ended{false}, stopped_by_signal{false};
  std::thread waiter([&] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    // Listening is over already, so this signal is the one main sends below to wake the thread,
    // and there is nothing left to stop.
    if (listening_ended) return;
    stopped_by_signal = true;
    server::Log(server::Level::kInfo, std::string("stopping on ") + (signal_number == SIGTERM ? "SIGTERM" : "SIGINT"));
    // httplib loses a stop() that comes before it runs: a signal right at
    // start waits the moment until it does.
    while (!http.is_running() && !listening_ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Makes listen_after_bind return in the main thread, which then goes on to the shutdown below.
    http.stop();
  });
  // The URL itself is not logged: a PostgreSQL one may hold a password.
  const char* kind = args.db.rfind("sqlite:", 0) == 0 ? "sqlite" : "postgresql";
  server::Log(server::Level::kInfo,
              std::string("storage ") + kind + ", " + std::to_string(threads) + " request threads");
  std::printf("listening on %s:%d\n", server::HostForDisplay(address.host).c_str(), port);
  // stdout is buffered in full when it is a pipe or a file, so without the flush a program waiting
  // for this line would not see it. The socket is listening by now, so a client may connect as
  // soon as it reads the port.
  std::fflush(stdout);
  const bool listened = http.listen_after_bind();
  // Must be set before the waiter is woken, or it would take main's own SIGTERM for a request to
  // stop and log it as one.
  listening_ended = true;
  // Listening ends on the waiter's stop(); should it end otherwise, the waiter
  // is woken the same way (the signal stays blocked, so only sigwait sees it).
  pthread_kill(waiter.native_handle(), SIGTERM);
  // The waiter uses locals of main by reference, so it has to finish before they go; destroying a
  // thread that was not joined would also terminate the process.
  waiter.join();
  // After a signal the result of listening does not matter; without one, a false result means that
  // the server failed by itself.
  if (!stopped_by_signal && !listened) {
    server::Log(server::Level::kError, "listening failed");
    return 1;
  }
  server::Log(server::Level::kInfo, "stopped");
  return 0;
}
