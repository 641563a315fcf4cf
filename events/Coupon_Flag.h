#pragma once

#include <cstdint>

// Coupons the player has used (bits of the progress record's coupon flags).
enum class Coupon_Flag : int64_t {
  None = 0,
  Gem_3000 = 1,
};
