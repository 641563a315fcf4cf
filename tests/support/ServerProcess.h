#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

// The real zorvik-server as a child process on a free loopback port: its
// standard output read for the "listening on" line, its log (standard
// error) kept in a file. Stopped with SIGTERM at the end, killed if it does
// not stop within half a minute.
class ServerProcess {
 public:
  ServerProcess() = default;
  // Serving a SQLite file; Ready() tells whether it listens. `extra` goes
  // after the storage, as more options of `serve`.
  ServerProcess(const std::string& db_path, const std::string& log_path, std::vector<std::string> extra = {}) {
    Start("sqlite:" + db_path, log_path, std::move(extra));
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess() {
    Stop();
    if (out_ >= 0) ::close(out_);
  }

  // Starts `zorvik-server serve --listen 127.0.0.1:0 --db URL EXTRA...` and
  // waits for its "listening on" line; false with `error` set otherwise.
  bool Start(const std::string& db_url, const std::string& log_path, std::vector<std::string> extra = {},
             std::string* error = nullptr) {
    std::vector<std::string> args = {ZORVIK_SERVER_BINARY, "serve", "--listen", "127.0.0.1:0", "--db", db_url};
    args.insert(args.end(), extra.begin(), extra.end());
    log_path_ = log_path;
    if (!Spawn(args, log_path)) return Fail(error, "cannot start zorvik-server");
    const std::string line = ReadLine();
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return Fail(error, "no \"listening on\" line but \"" + line + "\"; log: " + Log());
    port_ = std::stoi(line.substr(prefix.size()));
    return port_ > 0 || Fail(error, "port 0 in \"" + line + "\"");
  }

  // Runs zorvik-server with `args` to its end; its exit status (-1 when killed)
  // and what it printed on its standard output.
  static int Run(const std::vector<std::string>& args, const std::string& log_path, std::string* out) {
    ServerProcess p;
    std::vector<std::string> all = {ZORVIK_SERVER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    if (!p.Spawn(all, log_path)) return -2;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(p.out_, buf, sizeof buf);
      if (n > 0) {
        out->append(buf, n);
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    return p.Wait();
  }

  bool Ready() const { return port_ > 0; }
  int port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
  }
  // A real kill, as a crash or a pulled plug would end it.
  void Kill() {
    Signal(SIGKILL);
    Wait();
  }
  // Asks it to stop and waits; killed when it takes more than half a minute.
  void Stop() {
    if (pid_ <= 0) return;
    Signal(SIGTERM);
    const pid_t pid = pid_;
    auto ended = std::async(std::launch::async, [pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    });
    if (ended.wait_for(std::chrono::seconds(30)) != std::future_status::ready) ::kill(pid, SIGKILL);
    ended.get();
    pid_ = -1;
  }
  // Waits for the end; the exit status, or -1 when a signal ended it.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() const {
    std::ifstream in(log_path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  bool Spawn(std::vector<std::string> args, const std::string& log_path) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      const int log = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::dup2(fds[1], 1);
      if (log >= 0) ::dup2(log, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
    return true;
  }

  // One line of standard output; a minute for a server that is slow to start
  // under the sanitizers, after which the test fails rather than hangs.
  std::string ReadLine() {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out_, POLLIN, 0};
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (::poll(&p, 1, left > 0 ? left : 0) <= 0) break;
      char c;
      const ssize_t n = ::read(out_, &c, 1);
      if (n <= 0) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return line;
  }

  bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string log_path_;
};
