#pragma once

#include <memory>

// Holder of one plain object, made on first use.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (!instance_) instance_ = std::make_unique<T>();
    return *instance_;
  }
  // Drops the object so the next use makes a fresh one (tests, a new run).
  static void ResetInstance() { instance_.reset(); }

 protected:
  static inline std::unique_ptr<T> instance_;
};
