#include "app/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

volatile std::sig_atomic_t requested = 0;
int wake[2] = {-1, -1};

void OnSignal(int number) {
  requested = 1;
  const int saved = errno;
  if (wake[1] >= 0) {
    [[maybe_unused]] ssize_t written = ::write(wake[1], "x", 1);
  }
  // The next one of this kind is not asked twice.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(number, &fallback, nullptr);
  errno = saved;
}

}  // namespace

namespace StopSignals {

void Install() {
  if (wake[0] < 0 && ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked read returns and the loop looks
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
  // A file-size limit (ulimit -f) must not end the game at its first save:
  // the write fails with EFBIG instead, and is handled like any failed save.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool Requested() { return requested != 0; }

int WakeFd() { return wake[0]; }

}  // namespace StopSignals
