/*
 * Builds display text by filling numbered placeholders, grouping digits and padding with zeros.
 * The number helpers set the sign aside, work on the digits and put the sign back last.
 */
#include "engine/TextFormat.h"

#include <cstdlib>

namespace engine {

std::string FormatIndexed(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    char ch = format[i];
    // Doubled braces are tested first, so "{{0}}" comes out as "{0}" and is not taken for a
    // placeholder.
    if ((ch == '{' || ch == '}') && i + 1 < format.size() && format[i + 1] == ch) {
      out += ch;
      ++i;
      continue;
    }
    if (ch == '{') {
      auto close = format.find('}', i);
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = format.substr(i + 1, close - i - 1);
        // Three digits at most keeps atoi within range; "{1000}" is copied as written.
        bool numeric = digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (numeric) {
          auto index = static_cast<std::size_t>(std::atoi(std::string(digits).c_str()));
          if (index < args.size()) {
            // The argument goes straight to the output and is not scanned again, so braces inside
            // it stay as they are.
            out += args[index];
            i = close;
            continue;
          }
        }
      }
    }
    out += ch;
  }
  return out;
}

std::string GroupThousands(int64_t value) {
  bool negative = value < 0;
  // Work on the unsigned magnitude so INT64_MIN does not overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  int lead = static_cast<int>(digits.size() % 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For 1234567 lead is 1, so commas go before digits 1 and 4. For 12345 lead is 2: digit 1
    // gives -1, no comma, and digit 2 gives 0.
    if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// The sign does not count towards the width, so ZeroPad(-5, 2) gives "-05". Longer numbers are not
// cut.
std::string ZeroPad(int64_t value, int width) {
  bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace engine
