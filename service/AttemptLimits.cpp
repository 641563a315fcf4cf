/*
 * Works out how long sign-ins are refused and keeps the failure counts per address. Failed counts
 * and sets the end of the block, which Wait only reads; both hold the mutex, and Forget relies on
 * that.
 */
#include "service/AttemptLimits.h"

#include <algorithm>

namespace service {

std::int64_t Backoff::WaitAfter(std::int64_t failures) const {
  if (failures <= free_failures) return 0;
  // The cap keeps the shift from overflowing. With 5 free failures and a first wait of 1 s, the
  // 6th waits 1 s, the 8th 4 s, and the 16th would wait 1024 s but gets the maximum of 900 s.
  const std::int64_t doublings = std::min<std::int64_t>(failures - free_failures - 1, 40);
  return std::min(max_wait_ms, first_wait_ms << doublings);
}

std::int64_t AddressLimits::Wait(const std::string& address, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(address);
  if (it == entries_.end()) return 0;
  return std::max<std::int64_t>(0, it->second.blocked_until_ms - now_ms);
}

void AddressLimits::Failed(const std::string& address, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  Forget(now_ms);
  Entry& e = entries_[address];
  // The sweep may have been skipped this minute, so an expired count is reset here as well.
  if (e.failures > 0 && now_ms - e.last_failure_ms >= kForgetAfterMs) e = Entry{};
  ++e.failures;
  e.last_failure_ms = now_ms;
  e.blocked_until_ms = now_ms + kAddressBackoff.WaitAfter(e.failures);
}

void AddressLimits::Forget(std::int64_t now_ms) {
  // A sweep at most once a minute keeps the map to the addresses of the last hour.
  if (now_ms - last_sweep_ms_ < 60 * 1000) return;
  last_sweep_ms_ = now_ms;
  std::erase_if(entries_, [&](const auto& kv) { return now_ms - kv.second.last_failure_ms >= kForgetAfterMs; });
}

}  // namespace service
