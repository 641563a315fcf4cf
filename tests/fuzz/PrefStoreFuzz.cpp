// The preference file reader: any bytes either decode to a store that encodes
// and decodes back to itself, or to nothing; what is salvaged of them encodes
// to a file that decodes; never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <variant>

#include "engine/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!engine::PrefStore::Decode(engine::PrefStore::Encode(engine::PrefStore::Salvage(text)))) std::abort();
  auto decoded = engine::PrefStore::Decode(text);
  if (!decoded) return 0;
  const std::string again = engine::PrefStore::Encode(*decoded);
  auto back = engine::PrefStore::Decode(again);
  if (!back || back->size() != decoded->size()) std::abort();
  for (const auto& [key, value] : *decoded) {
    auto it = back->find(key);
    if (it == back->end() || it->second.index() != value.index()) std::abort();
    // Floats compare by bits (NaN too), the rest by value.
    if (auto* f = std::get_if<float>(&value)) {
      if (std::memcmp(f, &std::get<float>(it->second), sizeof(float)) != 0) std::abort();
    } else if (it->second != value) {
      std::abort();
    }
  }
  if (engine::PrefStore::Encode(*back) != again) std::abort();
  return 0;
}
