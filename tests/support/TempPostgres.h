#pragma once

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// A PostgreSQL server of its own for one test process (or one load run):
// initdb and pg_ctl from the installed server binaries, in a fresh temporary
// folder, answering only on a unix socket in that folder. PostgreSQL refuses
// to run as root, so under root (as in CI) it runs as "nobody".
class TempPostgres {
 public:
  // `durable` false turns fsync off: quicker, and enough where no test cuts
  // the power. The load run keeps it on, to measure what a deployment gets.
  explicit TempPostgres(bool durable = false) : durable_(durable) {}
  ~TempPostgres() { Stop(); }
  TempPostgres(const TempPostgres&) = delete;
  TempPostgres& operator=(const TempPostgres&) = delete;

  // False with Error() set (one line) when the server cannot be started;
  // Missing() tells whether that is because no server binaries are installed.
  bool Start() {
    bin_ = FindBinDir();
    if (bin_.empty()) {
      missing_ = true;
      error_ = "PostgreSQL cannot start: no server binaries (initdb, pg_ctl) under /usr/lib/postgresql/*/bin";
      return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvik-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return Fail("cannot make a temporary folder");
    dir_ = pattern;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody) return Fail("running as root and there is no user nobody to run PostgreSQL as");
      uid_ = nobody->pw_uid;
      gid_ = nobody->pw_gid;
      if (::chown(dir_.c_str(), uid_, gid_) != 0) return Fail("cannot hand the temporary folder to nobody");
    }
    const std::string data = (dir_ / "data").string();
    if (!Run({bin_ + "/initdb", "-D", data, "-U", "zorvik", "--auth=trust", "-E", "UTF8", "--no-sync"}))
      return Fail("initdb failed: " + LastLogLine());
    return Resume();
  }

  // Stops the server and keeps its data, as an outage would.
  bool Halt() {
    if (!running_) return true;
    running_ = false;
    return Run({bin_ + "/pg_ctl", "-D", (dir_ / "data").string(), "-m", "fast", "-w", "stop"});
  }

  // Starts it (again) on the data it has.
  bool Resume() {
    std::string options = "-c listen_addresses= -k " + dir_.string() + " -p 5432";
    // Many test processes run one each at once: a small buffer pool keeps them light.
    if (!durable_) options += " -c fsync=off -c full_page_writes=off -c shared_buffers=16MB";
    if (!Run({bin_ + "/pg_ctl", "-D", (dir_ / "data").string(), "-o", options, "-l", (dir_ / "server.log").string(),
              "-w", "-t", "60", "start"}))
      return Fail("pg_ctl start failed: " + LastLogLine());
    running_ = true;
    return true;
  }

  void Stop() {
    Halt();
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
      dir_.clear();
    }
  }

  // A new, empty database; false when it could not be made.
  bool CreateDatabase(const std::string& name) {
    PGconn* conn = PQconnectdb(Url("postgres").c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
      PGresult* res = PQexec(conn, ("CREATE DATABASE " + name).c_str());
      ok = PQresultStatus(res) == PGRES_COMMAND_OK;
      if (!ok) error_ = PQresultErrorMessage(res);
      PQclear(res);
    } else {
      error_ = PQerrorMessage(conn);
    }
    PQfinish(conn);
    return ok;
  }

  std::string Url(const std::string& database) const {
    return "postgresql://zorvik@/" + database + "?host=" + dir_.string() + "&port=5432";
  }
  const std::string& Error() const { return error_; }
  bool Missing() const { return missing_; }

 private:
  static std::string FindBinDir() {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
      if (std::filesystem::exists(entry.path() / "bin" / "initdb") &&
          std::filesystem::exists(entry.path() / "bin" / "pg_ctl"))
        found.push_back(entry.path() / "bin");
    if (found.empty()) return {};
    // The newest version, by number.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
    });
    return found.back().string();
  }

  // Runs a server program as the PostgreSQL user, its output to a log file.
  bool Run(std::vector<std::string> args) {
    const std::string log = (dir_ / "tool.log").string();
    std::vector<char*> argv;  // made before the fork: the child only calls what is safe there
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      if (uid_ != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)) ::_exit(126);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string LastLogLine() const {
    std::string line, last;
    for (const char* name : {"tool.log", "server.log"}) {
      std::ifstream in(dir_ / name);
      while (std::getline(in, line))
        if (!line.empty()) last = line;
    }
    return last.empty() ? "(no output)" : last;
  }

  bool Fail(const std::string& why) {
    error_ = "PostgreSQL cannot start: " + why;
    return false;
  }

  bool durable_;
  std::string bin_;
  std::filesystem::path dir_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool running_ = false;
  bool missing_ = false;
  std::string error_;
};
