#pragma once

// An amount of gold as a player reads it off the screen: the last number of
// a text as ConvertGold writes it ("12,345", "1,234k", "5M", "2G").

#include <cctype>
#include <cstdint>
#include <string>

inline int64_t ShownGold(const std::string& text) {
  const std::size_t end = text.find_last_of("0123456789");
  if (end == std::string::npos) return 0;
  std::size_t begin = end;
  while (begin > 0 && (std::isdigit(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == ',')) --begin;
  int64_t v = 0;
  for (std::size_t i = begin; i <= end; ++i)
    if (text[i] != ',') {
      if (v > (INT64_MAX - 9) / 10) return INT64_MAX;
      v = v * 10 + (text[i] - '0');
    }
  const char unit = end + 1 < text.size() ? text[end + 1] : ' ';
  const int64_t scale = unit == 'k' ? 1'000 : unit == 'M' ? 1'000'000 : unit == 'G' ? 1'000'000'000 : 1;
  return v > INT64_MAX / scale ? INT64_MAX : v * scale;
}
