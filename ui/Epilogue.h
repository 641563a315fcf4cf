#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Clocks.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class GameObject;
}

// The pictures shown after a reassemble. A tap anywhere goes to the next page,
// at most once every 2 seconds of real time; a tap past the last page calls
// the end callback (again on every such tap).
class Epilogue : public engine::Component, public engine::PointerClickHandler {
 public:
  static constexpr double kPageLockSeconds = 2.0;

  std::vector<engine::Ref<engine::GameObject>> prolog_imgs_;
  int32_t view_index_ = 0;
  std::function<void()> callback_ = [] {};
  engine::DeviceTime lock_time_ = engine::DeviceTime::min();

  // Shown pages fade out over 1 s and hide; the new page fades in over 2 s.
  void OnViewPage(int32_t page);
  void OnNext();
  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  void Start() override;
};
