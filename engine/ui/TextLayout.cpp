#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

struct Item {
  char32_t cp;
  int pixelSize;
  const Glyph* glyph;
  std::optional<Color> color;
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Characters that may start or end a line on their own (Chinese characters
// and kana). Korean is written with spaces between words and wraps at them,
// as Latin text does.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF && !(c >= 0x3130 && c <= 0x318F)) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that never begin a line: closing marks and small kana stay with
// what they follow.
bool NoBreakBefore(char32_t c) {
  static constexpr std::u32string_view kMarks =
      U"、。，．！？：；）］｝」』】〉》〕〗〙〟’”ー…‥・ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ々〻゛゜ゝゞヽ"
      U"ヾ"
      U",.!?:;)]}%";
  return kMarks.find(c) != std::u32string_view::npos;
}

// Characters that never end a line: opening marks go down with what follows.
bool NoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kMarks = U"（［｛「『【〈《〔〖〘〝‘“([{";
  return kMarks.find(c) != std::u32string_view::npos;
}

// Katakana (with the long-vowel mark), full and half width: a word written in
// it stays whole, as a Latin word does.
bool IsKatakana(char32_t c) { return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0xFF66 && c <= 0xFF9F); }

// Chinese characters (with the repetition mark). A short run of them is
// mostly one word (購入, 時間) and stays whole; a longer one is a chain of
// words and may break between any two, as Japanese is usually set.
bool IsKanji(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x2FFFF) || c == 0x3005;
}
constexpr std::size_t kKanjiWord = 4;

bool EndsSentence(char32_t c) { return c == U'。' || c == U'！' || c == U'？'; }

bool IsNumberEnd(char32_t c) { return (c >= '0' && c <= '9') || c == '%'; }

struct Line {
  std::vector<Item> items;
  float width = 0;
  int maxSize = 0;
  bool wrapped = false;  // started by wrapping rather than by "\n"
};

float Advance(const Item& it) { return float(it.glyph->advance); }

}  // namespace

TextLayoutResult LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& st) {
  TextLayoutResult out;
  LayoutText(runs, st, out);
  return out;
}

void LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& st, TextLayoutResult& out) {
  out.glyphs.clear();
  out.width = out.height = 0;
  out.lines = 0;
  int baseSize = std::max(1, int(std::lround((runs.empty() ? 0 : runs.front().size) * st.pixelsPerUnit)));

  static std::vector<Item> items;
  items.clear();
  for (const auto& run : runs) {
    int px = std::max(1, int(std::lround(run.size * st.pixelsPerUnit)));
    for (char32_t cp : run.text) {
      if (cp == '\r') continue;
      items.push_back({cp, px, cp == '\n' ? nullptr : &Fonts::GetGlyph(cp, px), run.color});
    }
  }

  // Lines are reused from the front: `count` of them are in use.
  static std::vector<Line> lines;
  std::size_t count = 0;
  auto newLine = [&](bool wrapped) {
    if (count == lines.size()) lines.emplace_back();
    Line& line = lines[count++];
    line.items.clear();
    line.width = 0;
    line.maxSize = 0;
    line.wrapped = wrapped;
  };
  newLine(false);
  const bool wrap = st.wrap && st.boxWidth > 0;
  std::size_t i = 0;
  while (i < items.size()) {
    if (items[i].cp == '\n') {
      lines[count - 1].maxSize = std::max(lines[count - 1].maxSize, items[i].pixelSize);
      newLine(false);
      ++i;
      continue;
    }
    // The next unbreakable piece: one space, one CJK character, a katakana
    // word, a short run of Chinese characters or a word, with the closing marks after it. An opening mark takes
    // the next piece along, and so does a number (its unit follows it, after
    // a space or not); a sentence's last character before its end mark goes
    // down with the one before it, so that no line is a lone "す。".
    auto at = [&](std::size_t k) { return k < items.size() ? items[k].cp : U'\n'; };
    std::size_t end = i;
    bool more = false;
    do {
      const std::size_t from = end++;
      const char32_t c = items[from].cp;
      more = false;
      std::size_t run = from;
      while (IsKanji(at(run))) ++run;
      if (IsKatakana(c)) {
        while (IsKatakana(at(end))) ++end;
      } else if (run - from > 1 && run - from <= kKanjiWord) {
        end = run;
      } else if (!IsSpace(c) && !BreaksAnywhere(c)) {
        while (at(end) != '\n' && !IsSpace(at(end)) && !BreaksAnywhere(at(end))) ++end;
        if (IsNumberEnd(at(end - 1))) {
          if (BreaksAnywhere(at(end)) && !NoBreakBefore(at(end))) {
            more = true;
          } else if (at(end) == ' ' && at(end + 1) != '\n' && !IsSpace(at(end + 1))) {
            ++end;
            more = true;
          }
        }
      } else if (BreaksAnywhere(c) && !NoBreakBefore(c)) {
        const char32_t next = at(end);
        if (BreaksAnywhere(next) && !IsKatakana(next) && !NoBreakBefore(next) && EndsSentence(at(end + 1))) ++end;
      }
      while (end < items.size() && NoBreakBefore(items[end].cp)) ++end;
      more = more || (NoBreakAfter(at(end - 1)) && !IsSpace(at(end)));
    } while (more && at(end) != '\n');
    float w = 0;
    for (std::size_t k = i; k < end; ++k) w += Advance(items[k]);
    Line* line = &lines[count - 1];
    if (wrap && !line->items.empty() && line->width + w > st.boxWidth + 0.5f) {
      if (IsSpace(items[i].cp)) {  // a space at the break is dropped
        ++i;
        newLine(true);
        continue;
      }
      newLine(true);
      line = &lines[count - 1];
    }
    for (std::size_t k = i; k < end; ++k) {
      float a = Advance(items[k]);
      // A word wider than the whole box breaks between its characters.
      if (wrap && !line->items.empty() && line->width + a > st.boxWidth + 0.5f && w > st.boxWidth) {
        newLine(true);
        line = &lines[count - 1];
      }
      if (line->items.empty() && line->wrapped && IsSpace(items[k].cp)) continue;
      line->items.push_back(items[k]);
      line->width += a;
      line->maxSize = std::max(line->maxSize, items[k].pixelSize);
    }
    i = end;
  }

  // Trailing spaces do not count for alignment.
  for (std::size_t l = 0; l < count; ++l) {
    Line& line = lines[l];
    while (!line.items.empty() && IsSpace(line.items.back().cp)) {
      line.width -= Advance(line.items.back());
      line.items.pop_back();
    }
  }

  float total = 0;
  static std::vector<float> heights, ascents;
  heights.clear();
  ascents.clear();
  for (std::size_t l = 0; l < count; ++l) {
    const Line& line = lines[l];
    int size = line.maxSize > 0 ? line.maxSize : baseSize;
    heights.push_back(std::round(Fonts::LineSkip(size) * st.lineSpacing));
    ascents.push_back(float(Fonts::Ascent(size)));
    total += heights.back();
    out.width = std::max(out.width, line.width);
  }
  out.height = total;
  out.lines = static_cast<int>(count);

  int col = static_cast<int>(st.alignment) % 3, row = static_cast<int>(st.alignment) / 3;
  float y = row == 0 ? 0 : row == 1 ? std::floor((st.boxHeight - total) / 2) : st.boxHeight - total;
  for (std::size_t l = 0; l < count; ++l) {
    const auto& line = lines[l];
    float x = col == 0 ? 0 : col == 1 ? std::floor((st.boxWidth - line.width) / 2) : st.boxWidth - line.width;
    float baseline = y + ascents[l];
    for (const auto& it : line.items) {
      if (it.glyph->visible)
        out.glyphs.push_back({it.glyph, x + it.glyph->offsetX, baseline - it.glyph->ascent, it.color});
      x += Advance(it);
    }
    y += heights[l];
  }
}

}  // namespace engine
