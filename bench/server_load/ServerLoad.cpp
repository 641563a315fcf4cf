// zorvik_server_load: simulated players against a real zorvik-server over
// loopback, on SQLite and on PostgreSQL, with the bare storage's rate for the
// same transactions measured in the same run. A tool, not a test: it prints
// figures and judges nothing but lost commits and errors.
//
// Per back end: every player signs in by device; then for --seconds each
// player commits both saved games and reads them back once every
// --interval-ms (the paced phase: latency at that load); every player's last
// answered commits are read back (lost commits); then the same four requests
// go as fast as --connections clients can send them (the saturated phase:
// the most the server does); then the same transactions run straight on the
// storage from as many threads, without HTTP (the bare rate).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "service/Database.h"
#include "service/Schema.h"
#include "service/Secrets.h"
#include "service/Store.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempPostgres.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The defaults ask for 2000 rounds every 3000 ms, about 667 rounds or 4667 requests a second. The
// integers are set by flags in main, which accepts no value below 1.
struct Config {
  int players = 2000;
  int interval_ms = 3000;
  int seconds = 30;
  int saturate_seconds = 10;
  int connections = 32;
  int pool = 16;  // storage connections of the server, and of the bare run
  std::string sqlite_synchronous = "normal";
  int info_bytes = 1500, modules_bytes = 4000;
  std::vector<std::string> backends = {"sqlite", "postgresql"};
};

// Index 0 is the info save and 1 the modules save; Player::acked and the choice between info_bytes
// and modules_bytes use the same index.
constexpr const char* kNames[2] = {"zorvik_info_data", "zorvik_modules_data"};

// Each player belongs to a single worker thread within a phase, and phases are joined before the
// next begins, so the fields need no lock. An empty token means the sign-in failed; an acked of 0
// means no commit was answered.
struct Player {
  std::string device, token, account;
  std::int64_t played = 0;         // the last played time sent
  std::int64_t acked[2] = {0, 0};  // the last answered commit of each saved game
};

// The requests of a round, in its order.
constexpr const char* kKinds[7] = {"commit info", "commit modules", "read info", "read modules",
                                   "score",       "leaderboard",    "gem report"};

// Sorts the caller's vector in place and takes the element at p times the size, rounded down and
// capped at the last. Ten samples at p = 0.99 give index 9, the largest. Input is in microseconds,
// the result in milliseconds.
double Percentile(std::vector<std::int64_t>& latencies_us, double p) {
  if (latencies_us.empty()) return 0;
  std::sort(latencies_us.begin(), latencies_us.end());
  const size_t at = std::min(latencies_us.size() - 1, static_cast<size_t>(p * latencies_us.size()));
  return latencies_us[at] / 1000.0;
}

// One worker's tally for one phase. Workers fill their own without locking, and OnWorkers adds
// them up after the threads have ended.
struct Stats {
  std::vector<std::int64_t> latencies_us;
  std::vector<std::int64_t> by_kind_us[7];  // the same, per request of a round
  std::int64_t requests = 0, errors = 0;
  std::map<int, std::int64_t> error_statuses;  // negative: no answer, minus httplib's error number
  void Error(const httplib::Result& r) {
    ++errors;
    ++error_statuses[r ? r->status : -static_cast<int>(r.error())];
  }
  void Add(const Stats& o) {
    latencies_us.insert(latencies_us.end(), o.latencies_us.begin(), o.latencies_us.end());
    for (int k = 0; k < 7; ++k) by_kind_us[k].insert(by_kind_us[k].end(), o.by_kind_us[k].begin(), o.by_kind_us[k].end());
    requests += o.requests;
    errors += o.errors;
    for (const auto& [status, n] : o.error_statuses) error_statuses[status] += n;
  }
  // The leading :: is needed: inside the struct the plain name would find this member and not the
  // free function.
  double Percentile(double p) { return ::Percentile(latencies_us, p); }
};

// Pads the text with x to exactly `bytes` characters, the 2 held back being the closing quote and
// brace. With played = 7 the head is 34 long, so 1500 bytes take 1464 x's. A size too small for
// the head gives a longer text without padding. The same arguments give the same text, which lets
// the read-back compare whole saves.
std::string Filler(int bytes, std::int64_t played) {
  std::string s = "{\"accumulate_play_time_\":" + std::to_string(played) + ",\"pad\":\"";
  s.append(std::max(0, bytes - static_cast<int>(s.size()) - 2), 'x');
  return s + "\"}";
}

// The save travels as a string inside JSON, so its quotes are escaped and the body is larger than
// `bytes`.
std::string SaveBody(int bytes, std::int64_t played) {
  return json{{"data", Filler(bytes, played)}, {"played_time_ms", played}, {"description", "Saved game at load"}}
      .dump();
}

// One player's round: commit both saved games, read both back, submit a
// score, read that leaderboard (top, rank and neighbours) and report a gem count.
void Round(httplib::Client& client, Player& p, const Config& c, Stats& stats) {
  // Raised once per round, whether or not the commits succeed, so no two rounds of a player send
  // the same number and a stored save shows which round wrote it.
  const std::int64_t played = ++p.played;
  const httplib::Headers auth = {{"Authorization", "Bearer " + p.token}};
  const std::string board = "/v1/leaderboards/zorvik_leaderboard_tp";
  for (int i = 0; i < 7; ++i) {
    const auto start = Clock::now();
    // Alternates the two saves over the first four requests: info, modules, info, modules.
    const int n = i % 2;
    // The order of these branches has to match kKinds, as by_kind_us is filled by i and printed
    // under those names.
    httplib::Result r =
        i < 2   ? client.Put(std::string("/v1/saves/") + kNames[n], auth,
                             SaveBody(n ? c.modules_bytes : c.info_bytes, played), "application/json")
        : i < 4 ? client.Get(std::string("/v1/saves/") + kNames[n], auth)
        : i == 4 ? client.Post(board + "/scores", auth, json{{"score", played}}.dump(), "application/json")
        : i == 5 ? client.Get(board, auth)
                 : client.Post("/api/proc.asp", auth,
                               "uid=" + p.account + "&email=" + p.account + "&jewel=" + std::to_string(played) +
                                   "&jewel64=" + std::to_string(played),
                               "application/x-www-form-urlencoded");
    // The clock started before the request was built, so the time includes making the save body on
    // the client.
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    stats.latencies_us.push_back(took);
    stats.by_kind_us[i].push_back(took);
    ++stats.requests;
    // A failed request still counts in the latencies and the total, and the round goes on with the
    // next one. `!r` is tested first because without an answer there is no status to read.
    if (!r || r->status != 200) {
      stats.Error(r);
      continue;
    }
    // Only a commit answered with 200 moves this on; the read-back later holds the server to it.
    if (i < 2) p.acked[n] = played;
  }
}

// Runs `work(worker, clients)` on one thread per connection; each worker owns
// the players w, w + connections, w + 2 * connections...
template <class F>
Stats OnWorkers(const Config& c, int port, F&& work) {
  // Sized before any thread starts and never resized, so each worker can keep a reference to its
  // own slot.
  std::vector<Stats> per(c.connections);
  std::vector<std::thread> threads;
  for (int w = 0; w < c.connections; ++w)
    threads.emplace_back([&, w] {
      // One client per worker, its connection kept open between requests, so that latencies don't
      // include a TCP handshake each time. TCP_NODELAY keeps small writes from being held back by
      // the kernel.
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30);
      work(w, client, per[w]);
    });
  for (auto& t : threads) t.join();
  Stats all;
  for (auto& s : per) all.Add(s);
  return all;
}

// What main prints for one back end. The p50, p99 and p999 fields are in milliseconds, the rates
// per second. main leaves the figures unprinted when RunBackend returns false.
struct Figures {
  std::string backend;
  double signin_rps = 0, signin_p50 = 0, signin_p99 = 0, paced_rps = 0, paced_p50 = 0, paced_p99 = 0, paced_p999 = 0,
         saturated_rps = 0, saturated_p50 = 0, saturated_p99 = 0, bare_tps = 0;
  std::int64_t errors = 0, lost = 0, paced_requests = 0, max_lag_ms = 0;
  std::map<int, std::int64_t> error_statuses;
  // In the order sign-in, paced, read-back, saturated; main prints them by position.
  std::vector<std::int64_t> phase_errors;
  double saturated_kind_p50[7] = {}, saturated_kind_p99[7] = {};
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The bare storage: the statements one PUT or GET of the service runs (the
// session lookup, then the save's upsert or read), from as many threads as
// the saturated phase has clients, for as long.
double BareRate(const std::string& url, const Config& c) {
  std::string error;
  auto db = service::Database::Open(url, c.pool, &error);
  if (!db) {
    std::fprintf(stderr, "load: bare storage: %s\n", error.c_str());
    return 0;
  }
  // The database is a separate one that the server was never pointed at, so its tables have to be
  // made here before the store is used.
  service::Migrate(*db);
  service::Store store(*db);
  // A fixed time passed to every call. Sessions end 1,000,000,000 later, and as the lookups pass
  // this same value, none expires during the run.
  const std::int64_t now = 1'800'000'000'000;
  // Accounts are created one after another before the clock starts; the cap bounds that setup when
  // many players are asked for.
  const int players = std::min(c.players, 2000);
  std::vector<std::string> accounts(players), token_hashes(players);
  for (int i = 0; i < players; ++i) {
    service::AccountRecord a{service::RandomHex(16), "Player", "", ""};
    const std::string device = "bare-" + std::to_string(i);
    store.CreateAccountWithDevice(a, device, service::HashSecret(device, "secret"), now);
    accounts[i] = a.id;
    // Only the hash is kept, as the lookups take it. The timed loop therefore does no token
    // hashing.
    token_hashes[i] = service::HashSecret(service::RandomHex(32));
    store.CreateSession(token_hashes[i], a.id, now, now + 1'000'000'000);
  }
  std::atomic<std::int64_t> done{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  for (int w = 0; w < c.connections; ++w)
    threads.emplace_back([&, w] {
      // Counted locally and added to `done` once at the end, so the threads don't contend for a
      // shared counter on every transaction.
      std::int64_t played = 0, mine = 0;
      // Steps like OnWorkers but wraps around: with 2000 players and 32 connections worker 0
      // visits 0, 32, up to 1984, then 16. Workers therefore come to share players over time,
      // which is harmless to `token_hashes` as it is only read here.
      for (int p = w; !stop; p = (p + c.connections) % players) {
        ++played;
        for (int i = 0; i < 4 && !stop; ++i) {
          const int n = i % 2;
          // Every transaction begins with the session lookup, as a request with a bearer token
          // would. One whose session isn't found is not counted.
          auto account = store.SessionAccount(token_hashes[p], now);
          if (!account) continue;
          if (i < 2) {
            service::SaveRecord s{Filler(n ? c.modules_bytes : c.info_bytes, played), "Saved game at load", played,
                                  now};
            store.PutSave(*account, kNames[n], s, nullptr);
          } else {
            store.FindSave(*account, kNames[n]);
          }
          ++mine;
        }
      }
      done += mine;
    });
  std::this_thread::sleep_for(std::chrono::seconds(c.saturate_seconds));
  stop = true;
  for (auto& t : threads) t.join();
  // The clock is read after the joins, so transactions that finish after `stop` are counted
  // together with the time they took.
  return done / Seconds(Clock::now() - start);
}

// Takes one back end through all phases in a fixed order, since each needs what the last left:
// sign-in gives the tokens, the paced rounds give the acked numbers, the read-back checks them
// before the saturated rounds move them on. Returns false only when something could not be set up;
// failed requests and lost commits are left in `f` for main to judge.
bool RunBackend(const std::string& backend, const Config& c, Figures* f) {
  f->backend = backend;
  std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-load-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return false;
  const std::filesystem::path dir = pattern;
  TempPostgres postgres(/*durable=*/true);
  std::string url, bare_url;
  // Two databases, so that the bare run starts empty and doesn't work among the rows of the load.
  if (backend == "sqlite") {
    url = "sqlite:" + (dir / "load.db").string() + "?synchronous=" + c.sqlite_synchronous;
    bare_url = "sqlite:" + (dir / "bare.db").string() + "?synchronous=" + c.sqlite_synchronous;
  } else {
    if (!postgres.Start() || !postgres.CreateDatabase("load") || !postgres.CreateDatabase("bare")) {
      std::fprintf(stderr, "load: %s\n", postgres.Error().c_str());
      return false;
    }
    url = postgres.Url("load");
    bare_url = postgres.Url("bare");
  }

  ServerProcess server;
  std::string error;
  // The server gets 16 threads more than there are clients, 48 for 32 connections, and the same
  // pool size as the bare run so that the two rates can be compared.
  if (!server.Start(url, (dir / "server.log").string(),
                    {"--threads", std::to_string(c.connections + 16), "--pool", std::to_string(c.pool)}, &error)) {
    std::fprintf(stderr, "load: %s\n", error.c_str());
    return false;
  }
  std::vector<Player> players(c.players);
  for (int i = 0; i < c.players; ++i) players[i].device = "load-player-" + std::to_string(i);

  // Sign-in.
  auto t0 = Clock::now();
  // Worker 3 of 32 signs in players 3, 35, 67 and so on. The vector keeps its size and no two
  // workers touch the same element, so writing the tokens needs no lock.
  Stats signin = OnWorkers(c, server.port(), [&](int w, httplib::Client& client, Stats& s) {
    for (int i = w; i < c.players; i += c.connections) {
      const auto start = Clock::now();
      auto r = client.Post("/v1/auth/device",
                           json{{"device_id", players[i].device}, {"secret", "load-secret-0123456789"}}.dump(),
                           "application/json");
      s.latencies_us.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
      ++s.requests;
      // The token stays empty, and the later rounds pass this player over.
      if (!r || r->status != 200) {
        s.Error(r);
        continue;
      }
      players[i].token = json::parse(r->body)["token"];
      players[i].account = json::parse(r->body)["account_id"];
    }
  });
  f->signin_rps = signin.requests / Seconds(Clock::now() - t0);
  f->signin_p50 = signin.Percentile(0.50);
  f->signin_p99 = signin.Percentile(0.99);

  // Paced: each player once an interval, spread evenly over it.
  std::atomic<std::int64_t> max_lag_ms{0};
  // Also the origin of the schedule: every worker works out its due times from this one moment.
  t0 = Clock::now();
  const auto end = t0 + std::chrono::seconds(c.seconds);
  Stats paced = OnWorkers(c, server.port(), [&](int w, httplib::Client& client, Stats& s) {
    std::vector<int> mine;
    for (int i = w; i < c.players; i += c.connections) mine.push_back(i);
    if (mine.empty()) return;
    // The worker's share of the interval for each of its players. Of 2000 players on 32
    // connections worker 0 has 63, so it starts a round every 3,000,000 / 63 = 47,619
    // microseconds.
    const auto step = std::chrono::microseconds(static_cast<std::int64_t>(c.interval_ms) * 1000 / mine.size());
    // Shifts each worker by w / connections of its own step so that they don't all fire together.
    // Worker 16 of 32, with 62 players, starts 24,193 microseconds in, half of its 48,387 step.
    auto due = t0 + std::chrono::microseconds(static_cast<std::int64_t>(c.interval_ms) * 1000 * w / c.connections) /
                        static_cast<std::int64_t>(mine.size());
    // `due` moves by a fixed step however long a round took. A worker that falls behind finds its
    // due time already past, doesn't sleep and catches up, so a slow server doesn't lower the
    // number of rounds asked for.
    for (size_t k = 0; due < end; ++k, due += step) {
      std::this_thread::sleep_until(due);
      const auto lag = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - due).count();
      // Raises the shared maximum without a lock. A failed exchange reloads `seen`, and the loop
      // ends once this lag is stored or another worker's is at least as large.
      for (auto seen = max_lag_ms.load(); lag > seen && !max_lag_ms.compare_exchange_weak(seen, lag);) {
      }
      // Takes the worker's players in turn, so each comes round again after about one interval.
      Player& p = players[mine[k % mine.size()]];
      if (!p.token.empty()) Round(client, p, c, s);
    }
  });
  // Measured rather than taken from c.seconds, as rounds due before the end may finish after it.
  const double paced_seconds = Seconds(Clock::now() - t0);
  f->paced_requests = paced.requests;
  f->paced_rps = paced.requests / paced_seconds;
  f->paced_p50 = paced.Percentile(0.50);
  f->paced_p99 = paced.Percentile(0.99);
  f->paced_p999 = paced.Percentile(0.999);
  f->max_lag_ms = max_lag_ms;

  // Lost commits: what was answered as stored reads back.
  std::atomic<std::int64_t> lost{0};
  Stats check = OnWorkers(c, server.port(), [&](int w, httplib::Client& client, Stats& s) {
    for (int i = w; i < c.players; i += c.connections) {
      for (int n = 0; n < 2; ++n) {
        // No commit of this save was ever answered, so there is nothing to hold the server to.
        if (players[i].acked[n] == 0) continue;
        auto r = client.Get(std::string("/v1/saves/") + kNames[n], {{"Authorization", "Bearer " + players[i].token}});
        ++s.requests;
        // A save that can't be read counts as an error, not as a lost commit.
        if (!r || r->status != 200) {
          s.Error(r);
          continue;
        }
        const json save = json::parse(r->body);
        // Both the number and the whole text must match. Each save is counted by itself, so one
        // player can add 2.
        if (save["played_time_ms"] != players[i].acked[n] ||
            save["data"] != Filler(n ? c.modules_bytes : c.info_bytes, players[i].acked[n]))
          ++lost;
      }
    }
  });
  f->lost = lost;

  // Saturated: the same rounds back to back.
  std::atomic<bool> stop{false};
  t0 = Clock::now();
  std::thread timer([&] {
    std::this_thread::sleep_for(std::chrono::seconds(c.saturate_seconds));
    stop = true;
  });
  Stats saturated = OnWorkers(c, server.port(), [&](int w, httplib::Client& client, Stats& s) {
    std::vector<int> mine;
    for (int i = w; i < c.players; i += c.connections) mine.push_back(i);
    // `stop` is looked at between rounds only, so a round under way sends all its seven requests.
    // A worker without players, when there are more connections than players, ends at once.
    for (size_t k = 0; !stop && !mine.empty(); ++k) {
      Player& p = players[mine[k % mine.size()]];
      if (!p.token.empty()) Round(client, p, c, s);
    }
  });
  // Joined before the clock is read below, so the measured time is never shorter than the sleep,
  // even if the workers ended early.
  timer.join();
  f->saturated_rps = saturated.requests / Seconds(Clock::now() - t0);
  f->saturated_p50 = saturated.Percentile(0.50);
  f->saturated_p99 = saturated.Percentile(0.99);
  for (int k = 0; k < 7; ++k) {
    f->saturated_kind_p50[k] = Percentile(saturated.by_kind_us[k], 0.50);
    f->saturated_kind_p99[k] = Percentile(saturated.by_kind_us[k], 0.99);
  }
  f->errors = signin.errors + paced.errors + check.errors + saturated.errors;
  f->phase_errors = {signin.errors, paced.errors, check.errors, saturated.errors};
  for (const Stats* s : {&signin, &paced, &check, &saturated})
    for (const auto& [status, n] : s->error_statuses) f->error_statuses[status] += n;
  if (f->errors) {
    // The server's own account of what went wrong.
    std::istringstream log(server.Log());
    int shown = 0;
    // At most ten matching lines, so that a failing run doesn't flood the terminal.
    for (std::string line; std::getline(log, line) && shown < 10;)
      if (line.find(" error ") != std::string::npos) {
        std::fprintf(stderr, "load: server: %s\n", line.c_str());
        ++shown;
      }
  }

  // The server is stopped first so that it takes no CPU from the bare run. PostgreSQL has to stay
  // up until that run is over, and the directory goes last because it holds the SQLite files and
  // the server's log.
  server.Signal(SIGTERM);
  server.Wait();
  f->bare_tps = BareRate(bare_url, c);
  postgres.Stop();
  // With an error code the removal doesn't throw, so leftover files can't cost the figures.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return true;
}

const char* kUsage =
    "usage: zorvik_server_load [--players N] [--interval-ms MS] [--seconds S] [--saturate-seconds S]\n"
    "                          [--connections C] [--pool N] [--info-bytes B] [--modules-bytes B]\n"
    "                          [--backend sqlite|postgresql|both] [--sqlite-synchronous normal|full]\n";

}  // namespace

// Exits with 0 when every back end ran without errors or lost commits, 1 when one did not or the
// secrets could not be initialised, and 2 for a wrong command line.
int main(int argc, char** argv) {
  Config c;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Every flag but --help takes a value.
    if (i + 1 >= argc) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    const std::string value = argv[++i];
    int* target = flag == "--players"            ? &c.players
                  : flag == "--interval-ms"      ? &c.interval_ms
                  : flag == "--seconds"          ? &c.seconds
                  : flag == "--saturate-seconds" ? &c.saturate_seconds
                  : flag == "--connections"      ? &c.connections
                  : flag == "--pool"             ? &c.pool
                  : flag == "--info-bytes"       ? &c.info_bytes
                  : flag == "--modules-bytes"    ? &c.modules_bytes
                                                 : nullptr;
    // Any other value falls through to the check below, where the missing target leads to the
    // usage text.
    if (flag == "--sqlite-synchronous" && (value == "normal" || value == "full")) {
      c.sqlite_synchronous = value;
      continue;
    }
    if (flag == "--backend") {
      c.backends = value == "both" ? std::vector<std::string>{"sqlite", "postgresql"} : std::vector<std::string>{value};
      continue;
    }
    // atoi gives 0 for text that doesn't begin with a number, so this rejects words as well as
    // zero and negatives.
    if (!target || std::atoi(value.c_str()) < 1) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    *target = std::atoi(value.c_str());
  }
  // Done before any back end runs, as the bare run draws random ids and hashes secrets.
  if (!service::InitSecrets()) return 1;
  std::printf(
      "%d players, a round (2 commits + 2 reads + a score, a leaderboard read, a gem report) each per %d ms for %d s, %d connections, storage pool %d, SQLite "
      "synchronous=%s; saved games %d + %d bytes\n",
      c.players, c.interval_ms, c.seconds, c.connections, c.pool, c.sqlite_synchronous.c_str(), c.info_bytes,
      c.modules_bytes);
  // Shows the settings before the long run even when stdout is a file or pipe, and keeps them
  // ahead of messages on stderr.
  std::fflush(stdout);
  bool ok = true;
  for (const auto& backend : c.backends) {
    Figures f;
    if (!RunBackend(backend, c, &f)) {
      // A back end that could not be set up fails the whole run, but the next one is still
      // measured.
      ok = false;
      continue;
    }
    std::printf("\n%s\n", f.backend.c_str());
    std::printf("  sign-in            %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms\n", f.signin_rps, f.signin_p50,
                f.signin_p99);
    std::printf(
        "  paced              %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms  p99.9 %6.2f ms  (%lld requests, "
        "schedule late by at most %lld ms)\n",
        f.paced_rps, f.paced_p50, f.paced_p99, f.paced_p999, static_cast<long long>(f.paced_requests),
        static_cast<long long>(f.max_lag_ms));
    std::printf("  saturated          %8.0f req/s  p50 %6.2f ms  p99 %6.2f ms\n", f.saturated_rps, f.saturated_p50,
                f.saturated_p99);
    for (int k = 0; k < 7; ++k)
      std::printf("    %-16s                p50 %6.2f ms  p99 %6.2f ms\n", kKinds[k], f.saturated_kind_p50[k],
                  f.saturated_kind_p99[k]);
    std::printf("  bare storage       %8.0f tx/s   (the same statements, no HTTP)\n", f.bare_tps);
    // A bare run that could not open its storage reports 0, which would otherwise be divided by.
    std::printf("  saturated / bare   %8.2f\n", f.bare_tps > 0 ? f.saturated_rps / f.bare_tps : 0.0);
    std::printf("  errors %lld, lost commits %lld\n", static_cast<long long>(f.errors), static_cast<long long>(f.lost));
    if (f.errors)
      std::printf("    by phase: sign-in %lld, paced %lld, read-back %lld, saturated %lld\n",
                  static_cast<long long>(f.phase_errors[0]), static_cast<long long>(f.phase_errors[1]),
                  static_cast<long long>(f.phase_errors[2]), static_cast<long long>(f.phase_errors[3]));
    // A positive key is an HTTP status; a negative one is turned back into httplib's error by
    // changing its sign, undoing Stats::Error.
    for (const auto& [status, n] : f.error_statuses)
      std::printf("    %lld %s\n", static_cast<long long>(n),
                  status > 0 ? ("answered " + std::to_string(status)).c_str()
                             : ("unanswered: " + httplib::to_string(static_cast<httplib::Error>(-status))).c_str());
    std::fflush(stdout);
    if (f.errors || f.lost) ok = false;
  }
  return ok ? 0 : 1;
}
