#pragma once

#include <cstdint>
#include <limits>

// Saved counters and currencies add through this: a saved value may sit at the
// top of its type (an edited save, years of play), and the sum stops there
// instead of overflowing.
template <class T>
constexpr T SaturatingAdd(T value, T add) {
  T sum{};
  if (!__builtin_add_overflow(value, add, &sum)) return sum;
  return add > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <class T>
constexpr T SaturatingMul(T value, T factor) {
  T product{};
  if (!__builtin_mul_overflow(value, factor, &product)) return product;
  return (value < 0) != (factor < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}
