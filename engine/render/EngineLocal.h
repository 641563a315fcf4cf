#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/Engine.h"

namespace engine {

// State a presentation system keeps per engine (tweens, triggers, input,
// audio). It is made on first use and owned by the engine hook that drives
// it, so it lives exactly as long as that engine; an engine made later at the
// same address gets a fresh one.
template <class T>
class EngineLocal {
 public:
  // `install` adds the driving hook(s) and must capture the shared pointer.
  static std::shared_ptr<T> Get(Engine& engine, const std::function<void(Engine&, std::shared_ptr<T>)>& install) {
    auto& slot = Slots()[&engine];
    if (auto state = slot.lock()) return state;
    auto state = std::make_shared<T>();
    install(engine, state);
    slot = state;
    if (Slots().size() > 16) std::erase_if(Slots(), [](auto& s) { return s.second.expired(); });
    return state;
  }
  // The state if it exists already.
  static std::shared_ptr<T> Find(Engine& engine) {
    auto it = Slots().find(&engine);
    return it == Slots().end() ? nullptr : it->second.lock();
  }

 private:
  static std::unordered_map<Engine*, std::weak_ptr<T>>& Slots() {
    static std::unordered_map<Engine*, std::weak_ptr<T>> slots;
    return slots;
  }
};

}  // namespace engine
