#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A stretch of text with one colour and size. No colour means the label's own.
struct TextRun {
  std::u32string text;
  std::optional<Color> color;
  float size = 0;
};

// Splits text with the tags <color=…>…</color> (names such as red, or
// #rgb, #rrggbb, #rrggbbaa) and <size=N>…</size> (N in font units or N%)
// into runs. <b> and <i> are accepted and dropped. Anything that is not a
// well-formed known tag, and closing tags without an opening one, stay as
// text. With `rich` off the whole text is one run.
std::vector<TextRun> ParseRichText(std::string_view text, float baseSize, bool rich = true);
// The same into `runs`, reusing the storage it has (texts laid out again and
// again allocate nothing once their buffers have grown).
void ParseRichText(std::string_view text, float baseSize, bool rich, std::vector<TextRun>& runs);

// "red", "#ff0000", "#ff000080", "#f00"; nothing when not a colour.
std::optional<Color> ParseColor(std::string_view text);

}  // namespace engine
