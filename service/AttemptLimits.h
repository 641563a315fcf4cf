#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace service {

// How long sign-ins are refused after failed ones: a few failures are free,
// then each doubles the wait, up to a cap. Refusing (429 with the wait) keeps
// request threads free, where sleeping in them would let a guesser tie them up.
struct Backoff {
  std::int64_t free_failures;
  std::int64_t first_wait_ms = 1000;
  std::int64_t max_wait_ms = 15 * 60 * 1000;

  // The wait after the `failures`-th failure in a row (0: none yet).
  std::int64_t WaitAfter(std::int64_t failures) const;
};

inline constexpr Backoff kAccountBackoff{5};
inline constexpr Backoff kAddressBackoff{20};

// Failed sign-ins per remote address, kept in this process. An address's
// count is forgotten an hour after its last failure, not on a success, so
// that a guesser cannot clear it with an account of its own.
class AddressLimits {
 public:
  // Milliseconds until `address` may try again; 0 when it may now.
  std::int64_t Wait(const std::string& address, std::int64_t now_ms);
  void Failed(const std::string& address, std::int64_t now_ms);

 private:
  struct Entry {
    std::int64_t failures = 0, last_failure_ms = 0, blocked_until_ms = 0;
  };
  void Forget(std::int64_t now_ms);

  static constexpr std::int64_t kForgetAfterMs = 60 * 60 * 1000;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::int64_t last_sweep_ms_ = 0;
};

}  // namespace service
