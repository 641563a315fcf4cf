#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Fills "{0}", "{1}", … in `format`; "{{" and "}}" are literal braces. A
// placeholder without an argument is left as written.
std::string FormatIndexed(std::string_view format, const std::vector<std::string>& args);
inline std::string FormatIndexed(std::string_view format, std::initializer_list<std::string> args) {
  return FormatIndexed(format, std::vector<std::string>(args));
}

// Whole number grouped by thousands with ",": 1234567 → "1,234,567".
std::string GroupThousands(int64_t value);
// Zero-padded to at least `width` digits: ZeroPad(5, 2) → "05".
std::string ZeroPad(int64_t value, int width);

}  // namespace engine
