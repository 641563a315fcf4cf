#pragma once

// A real zorvik-server on a free loopback port, on a SQLite file, stopped
// with SIGTERM at the end (or killed by the test).

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/ChildProcess.h"

class ServerProcess {
 public:
  // `extra` goes after the storage, as more options of `serve`.
  ServerProcess(const std::string& db_path, const std::string& stderr_file, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {ZORVIK_SERVER_BINARY, "serve", "--listen", "127.0.0.1:0", "--db", "sqlite:" + db_path};
    args.insert(args.end(), extra.begin(), extra.end());
    child_ = std::make_unique<ChildProcess>(args, std::vector<std::string>{}, stderr_file);
    if (!child_->Started()) return;
    while (auto line = child_->ReadLine(std::chrono::seconds(60))) {
      const std::string prefix = "listening on ";
      if (line->rfind(prefix, 0) == 0) {
        address_ = line->substr(prefix.size());
        break;
      }
    }
  }
  ~ServerProcess() { Stop(); }

  bool Ready() const { return !address_.empty(); }
  std::string Url() const { return "http://" + address_; }
  // A real kill, as a crash or a pulled plug would end it.
  void Kill() {
    if (child_ && child_->Signal(SIGKILL)) child_->Wait(std::chrono::seconds(30));
  }
  void Stop() {
    if (child_ && child_->Signal(SIGTERM)) child_->Wait(std::chrono::seconds(30));
  }

 private:
  std::unique_ptr<ChildProcess> child_;
  std::string address_;
};
