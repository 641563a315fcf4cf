#pragma once

// Amounts of gold as a player reads them off the screen: numbers as
// ConvertGold writes them ("12,345", "1,234k", "5M", "2G"), in the order the
// text gives them.

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<int64_t> ShownAmounts(const std::string& text) {
  std::vector<int64_t> out;
  auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
  for (std::size_t i = 0; i < text.size();) {
    if (!digit(i)) {
      ++i;
      continue;
    }
    int64_t v = 0;
    // Commas group thousands only between digits.
    for (; i < text.size() && (digit(i) || (text[i] == ',' && i + 1 < text.size() && digit(i + 1))); ++i)
      if (text[i] != ',') v = v > (INT64_MAX - 9) / 10 ? INT64_MAX : v * 10 + (text[i] - '0');
    const char unit = i < text.size() ? text[i] : ' ';
    const int64_t scale = unit == 'k' ? 1'000 : unit == 'M' ? 1'000'000 : unit == 'G' ? 1'000'000'000 : 1;
    out.push_back(v > INT64_MAX / scale ? INT64_MAX : v * scale);
  }
  return out;
}

// The last amount of a text (0 when it holds none).
inline int64_t ShownGold(const std::string& text) {
  const auto amounts = ShownAmounts(text);
  return amounts.empty() ? 0 : amounts.back();
}
