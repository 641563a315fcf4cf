/*
 * Splits UTF-8 label text into runs of decoded characters that share a colour and a size. The
 * parser gathers plain bytes in a pending buffer and flushes them as a run whenever a colour or
 * size tag is about to change the style. Colours and sizes sit on separate stacks, so a closing
 * tag returns to the enclosing value and the two kinds may overlap freely.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

#include "engine/ui/Utf8.h"

namespace engine {
namespace {

struct Named {
  const char* name;
  uint8_t r, g, b;
};
// Names must be lower case here, because ParseColor lowers its input before comparing.
constexpr Named kNames[] = {
    {"aqua", 0, 255, 255},    {"black", 0, 0, 0},       {"blue", 0, 0, 255},          {"brown", 165, 42, 42},
    {"cyan", 0, 255, 255},    {"darkblue", 0, 0, 160},  {"fuchsia", 255, 0, 255},     {"green", 0, 128, 0},
    {"grey", 128, 128, 128},  {"gray", 128, 128, 128},  {"lightblue", 173, 216, 230}, {"lime", 0, 255, 0},
    {"magenta", 255, 0, 255}, {"maroon", 128, 0, 0},    {"navy", 0, 0, 128},          {"olive", 128, 128, 0},
    {"orange", 255, 165, 0},  {"purple", 128, 0, 128},  {"red", 255, 0, 0},           {"silver", 192, 192, 192},
    {"teal", 0, 128, 128},    {"white", 255, 255, 255}, {"yellow", 255, 255, 0},
};

// Takes either letter case and gives -1 for anything else. The cast is needed because tolower is
// undefined for negative char values.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Removes one matching pair of quotes; the length check keeps a lone quote from counting as both
// ends.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// A percentage is relative to the enclosing size: 150% inside size 20 gives 30. The whole text
// must be a number, so trailing letters are refused.
std::optional<float> ParseSize(std::string_view v, float current) {
  v = Unquote(v);
  if (v.empty()) return std::nullopt;
  bool percent = v.back() == '%';
  std::string number(percent ? v.substr(0, v.size() - 1) : v);
  char* end = nullptr;
  float value = std::strtof(number.c_str(), &end);
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (number.empty() || !end || *end != '\0' || !(value > 0)) return std::nullopt;
  return percent ? current * value / 100.f : value;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view text) {
  text = Unquote(text);
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') {
    auto hex = text.substr(1);
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (char c : hex)
      if (Hex(c) < 0) return std::nullopt;
    auto byte = [&](std::size_t i) { return uint8_t(Hex(hex[i]) * 16 + Hex(hex[i + 1])); };
    // Multiplying by 17 doubles the digit: f becomes 255 and 8 becomes 136, the same as 88 in the
    // long form.
    auto nibble = [&](std::size_t i) { return uint8_t(Hex(hex[i]) * 17); };
    if (hex.size() <= 4) return Color::RGBA8(nibble(0), nibble(1), nibble(2), hex.size() == 4 ? nibble(3) : 255);
    return Color::RGBA8(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 255);
  }
  std::string lower(text);
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& n : kNames)
    if (lower == n.name) return Color::RGBA8(n.r, n.g, n.b);
  return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, bool rich) {
  std::vector<TextRun> runs;
  ParseRichText(text, baseSize, rich, runs);
  return runs;
}

void ParseRichText(std::string_view text, float baseSize, bool rich, std::vector<TextRun>& runs) {
  // Main thread only, like the fonts; kept so that parsing allocates nothing once grown.
  static std::vector<Color> colors;
  static std::vector<float> sizes;
  static std::string pending;
  colors.clear();
  sizes.clear();
  pending.clear();
  std::size_t count = 0;  // runs filled so far, from the front of what `runs` held
  int bold = 0, italic = 0;
  // Ends the pending text under the innermost colour and size. Text whose style equals the
  // previous run's is appended to it, so an empty colour pair between two words still leaves one
  // run. Tags begin and end with ASCII characters, so a cut never falls inside a multi-byte
  // character.
  auto flush = [&] {
    if (pending.empty()) return;
    std::optional<Color> color;
    if (!colors.empty()) color = colors.back();
    const float size = sizes.empty() ? baseSize : sizes.back();
    if (count > 0 && runs[count - 1].size == size && runs[count - 1].color.has_value() == color.has_value() &&
        (!color || *runs[count - 1].color == *color)) {
      AppendUtf8Decoded(pending, runs[count - 1].text);
    } else {
      if (count == runs.size()) runs.emplace_back();
      // Overwrites a run left from an earlier call, keeping its string's storage.
      TextRun& run = runs[count++];
      run.text.clear();
      AppendUtf8Decoded(pending, run.text);
      run.color = color;
      run.size = size;
    }
    pending.clear();
  };
  if (!rich) {
    // Without tags the text still goes through flush, so an empty text gives no runs at all.
    pending.assign(text);
    flush();
    runs.resize(count);
    return;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    auto close = text.find('>', i);
    if (close == std::string_view::npos) {
      pending += text.substr(i);
      break;
    }
    std::string_view tag = text.substr(i + 1, close - i - 1);
    bool handled = true;
    float current = sizes.empty() ? baseSize : sizes.back();
    if (tag.starts_with("color=")) {
      // The flush must come before the push, or the text ahead of the tag would take the new
      // colour.
      if (auto c = ParseColor(tag.substr(6)))
        flush(), colors.push_back(*c);
      else
        handled = false;
    } else if (tag.starts_with("size=")) {
      if (auto s = ParseSize(tag.substr(5), current))
        flush(), sizes.push_back(*s);
      else
        handled = false;
    } else if (tag == "/color" && !colors.empty()) {
      flush(), colors.pop_back();
    } else if (tag == "/size" && !sizes.empty()) {
      flush(), sizes.pop_back();
    } else if (tag == "b") {
      // The counters only tell whether a later closing tag has a partner; no flush is needed since
      // the style stays the same.
      ++bold;
    } else if (tag == "i") {
      ++italic;
    } else if (tag == "/b" && bold > 0) {
      --bold;
    } else if (tag == "/i" && italic > 0) {
      --italic;
    } else {
      handled = false;
    }
    if (handled) {
      i = close + 1;
    } else {
      // Only the bracket is taken as text and scanning resumes right behind it, so a real tag
      // further on is still found: in <a<b> the <b> is dropped and <a remains.
      pending += '<';
      ++i;
    }
  }
  flush();
  // Cuts off runs beyond those filled, which would be leftovers of a longer text.
  runs.resize(count);
}

}  // namespace engine
