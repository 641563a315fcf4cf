#pragma once

#include <cstdint>

#include "engine/Component.h"

// An inert holder of a button's key, placed in scenes; its click does nothing.
class ButtonControl : public engine::Component {
 public:
  int32_t button_key_ = 0;

  void OnClick(int32_t /*type*/) {}
};
