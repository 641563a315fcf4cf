#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace service {

// A fixed set of connections lent out one request at a time. A request waits
// only for another request to hand its connection back.
template <class Conn>
class ConnectionPool {
 public:
  explicit ConnectionPool(std::vector<std::unique_ptr<Conn>> connections) : idle_(std::move(connections)) {}

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Conn> c) : pool_(pool), c_(std::move(c)) {}
    ~Lease() { pool_.Return(std::move(c_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Conn& operator*() { return *c_; }
    Conn* operator->() { return c_.get(); }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Conn> c_;
  };

  Lease Take() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty(); });
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(c));
  }

 private:
  void Return(std::unique_ptr<Conn> c) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(c));
    }
    available_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Conn>> idle_;
};

}  // namespace service
