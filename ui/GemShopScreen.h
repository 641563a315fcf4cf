#pragma once

#include <array>
#include <cstdint>

// The gem shop that a part opens when the player has too few gems: the packs
// and what they give, and plainly that this build sells nothing.
class GemShopScreen {
 public:
  static constexpr std::array<int64_t, 4> kPacks = {300, 1'000, 3'500, 12'000};

  static void Open();
  static int OpenCount() { return open_count_; }
  static void ResetCount() { open_count_ = 0; }

 private:
  static inline int open_count_ = 0;
};
