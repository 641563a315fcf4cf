#pragma once

#include <cstdint>
#include <string>

#include "engine/Clocks.h"

// One queued gem report, and the shape of the gem server's answers.
struct GemData {
  std::string message;  // "sucess" is success (spelled so by the server)
  std::string uid;
  std::string email;
  std::string receipt;  // "", "RESTORE" or "EVENT_GEM"
  int64_t jewel = 0;
  engine::DeviceTime date{};
};
