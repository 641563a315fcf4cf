// The HTTP date parser: any header text gives a date or nothing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/Time_Manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)Time_Manager::ParseHttpDate(text);
  (void)Time_Manager::ServerTimeFromHeader(text);
  return 0;
}
