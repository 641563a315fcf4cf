#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// One rasterised glyph in an atlas page. `cell` is the glyph's box in the
// page (pixels); it is drawn with its top at the line's baseline minus
// `ascent`, `offsetX` from the pen, and the pen then moves by `advance`.
struct Glyph {
  std::shared_ptr<Texture> page;
  Rect cell;
  int offsetX = 0;
  int advance = 0;
  int ascent = 0;
  bool visible = false;
};

// The fonts text is drawn with: the one fontconfig picks for the run's
// language first, then fonts for the other CJK languages, then whatever font
// fontconfig finds for a missing character. Glyphs are rasterised once per
// pixel size into shared atlas pages. Main thread only.
class Fonts {
 public:
  // "ko", "en", "ja" (anything fontconfig understands). Drops the glyph caches.
  static void SetLanguage(std::string_view language);
  static const std::string& Language();
  // Changes whenever cached layouts become stale (language changed).
  static uint64_t Generation();

  static const Glyph& GetGlyph(char32_t codePoint, int pixelSize);
  // Metrics of the language's font at a pixel size.
  static int Ascent(int pixelSize);
  static int LineSkip(int pixelSize);
  // File of the language's font ("" when none was found).
  static std::string PrimaryFontFile();
  static std::size_t GlyphCount();
  static std::size_t PageCount();
};

}  // namespace engine
