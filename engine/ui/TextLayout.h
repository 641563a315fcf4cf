#pragma once

#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct PlacedGlyph {
  const Glyph* glyph = nullptr;
  float x = 0, y = 0;  // top-left of the glyph's cell, pixels from the box's top-left, y down
  std::optional<Color> color;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  float width = 0, height = 0;  // of the laid-out text, pixels
  int lines = 0;
};

struct TextLayoutSettings {
  float pixelsPerUnit = 1;            // font units (canvas units) to pixels
  float boxWidth = 0, boxHeight = 0;  // pixels
  bool wrap = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
};

// Places the glyphs of the runs in a box: lines break at "\n", and when
// wrapping, between words or between CJK characters at the box's width.
TextLayoutResult LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings);
// The same into `out`, reusing its storage and the layout's own working
// buffers, so laying out a text again allocates nothing once they have grown.
// Main thread only.
void LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings, TextLayoutResult& out);

}  // namespace engine
