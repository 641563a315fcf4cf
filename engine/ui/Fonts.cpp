/*
 * Finds font files through fontconfig, opens them with SDL_ttf and rasterises glyphs into shared
 * atlas textures. A glyph request that misses the cache picks a font from the language chain or a
 * per-character fallback, finds room on an atlas page and copies the coverage there. The caches
 * live in one static State without locks. Changing the language empties them together and raises
 * the generation, which marks older layouts as stale.
 */
#include "engine/ui/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

// `index` picks a face within a file that holds several, so two faces of one file count as
// different fonts.
struct FontFile {
  std::string path;
  int index = 0;
  friend bool operator<(const FontFile& a, const FontFile& b) {
    return a.path != b.path ? a.path < b.path : a.index < b.index;
  }
  friend bool operator==(const FontFile& a, const FontFile& b) { return a.path == b.path && a.index == b.index; }
};

bool fontconfigUsed = false;

std::optional<FontFile> Match(const char* language, std::optional<char32_t> codePoint) {
  if (!FcInit()) return std::nullopt;
  fontconfigUsed = true;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  if (language) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  FcCharSet* chars = nullptr;
  if (codePoint) {
    chars = FcCharSetCreate();
    FcCharSetAddChar(chars, *codePoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::optional<FontFile> out;
  if (match) {
    FcChar8* file = nullptr;
    int index = 0;
    // `file` points into `match`, so it is copied before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      out = FontFile{reinterpret_cast<const char*>(file), index};
    }
    // fontconfig returns the closest font even if it lacks the character, so its coverage is
    // checked.
    if (codePoint && out) {
      FcCharSet* has = nullptr;
      if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, *codePoint))
        out.reset();
    }
    FcPatternDestroy(match);
  }
  if (chars) FcCharSetDestroy(chars);
  FcPatternDestroy(pattern);
  return out;
}

// Glyphs are packed left to right on shelves; `shelfHeight` is the tallest cell on the current
// one, which starts at `shelfY`.
struct Page {
  std::shared_ptr<Texture> texture;
  int cursorX = 0, shelfY = 0, shelfHeight = 0;
};

struct State {
  std::string language = "en";
  uint64_t generation = 1;
  bool ttfReady = false;
  std::vector<FontFile> chain;  // resolved lazily
  bool chainResolved = false;
  // Owns the fonts. A null entry records a failed open, which is not tried again until Reset.
  std::map<std::pair<FontFile, int>, TTF_Font*> open;
  // The language's font by pixel size: line metrics are asked for on every layout.
  std::unordered_map<int, TTF_Font*> primary;
  // An empty value records that the search gave nothing, so fontconfig is not asked again.
  std::unordered_map<char32_t, std::optional<FontFile>> fallback;
  std::unordered_map<uint64_t, Glyph> glyphs;  // (pixel size << 32) | code point
  std::vector<Page> pages;
  Glyph missing;

  // fontconfig keeps its configuration until FcFini; let it go at exit so
  // leak checkers see a clean process.
  ~State() {
    // Fonts must be closed before TTF_Quit.
    Reset();
    if (ttfReady) TTF_Quit();
    if (fontconfigUsed) FcFini();
  }
  // `primary` borrows its fonts from `open`, so both go together. References returned by GetGlyph
  // become invalid, while a copied Glyph keeps its page alive.
  void Reset() {
    for (auto& [key, font] : open)
      if (font && ttfReady) TTF_CloseFont(font);
    open.clear();
    primary.clear();
    glyphs.clear();
    pages.clear();
    fallback.clear();
    chain.clear();
    chainResolved = false;
  }
};

State& S() {
  static State state;
  return state;
}

// The flag is set first, so an empty result is neither searched for nor warned about again until
// the next Reset. Several languages may resolve to one font, which is kept once, at its earliest
// place.
void ResolveChain(State& s) {
  if (s.chainResolved) return;
  s.chainResolved = true;
  auto add = [&](const char* lang) {
    if (auto f = Match(lang, std::nullopt))
      if (std::find(s.chain.begin(), s.chain.end(), *f) == s.chain.end()) s.chain.push_back(*f);
  };
  add(s.language.c_str());
  for (const char* lang : {"ko", "ja", "zh-cn"}) add(lang);
  if (s.chain.empty()) Log::Warning("fonts: fontconfig found no font; text will not show");
}

TTF_Font* Open(State& s, const FontFile& file, int size) {
  auto key = std::make_pair(file, size);
  if (auto it = s.open.find(key); it != s.open.end()) return it->second;
  if (!s.ttfReady) {
    if (TTF_Init() != 0) {
      Log::Error(std::string("fonts: ") + TTF_GetError());
      return s.open[key] = nullptr;
    }
    s.ttfReady = true;
  }
  TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
  if (!font)
    Log::Warning("fonts: cannot open " + file.path + ": " + TTF_GetError());
  else
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return s.open[key] = font;
}

// Ends with the first chain font even though it lacks the character, so the result is null only
// when the chain is empty or that font cannot be opened.
TTF_Font* FontFor(State& s, char32_t cp, int size) {
  ResolveChain(s);
  for (auto& file : s.chain)
    if (TTF_Font* font = Open(s, file, size); font && TTF_GlyphIsProvided32(font, cp)) return font;
  auto it = s.fallback.find(cp);
  if (it == s.fallback.end()) it = s.fallback.emplace(cp, cp > 0x20 ? Match(nullptr, cp) : std::nullopt).first;
  if (it->second)
    if (TTF_Font* font = Open(s, *it->second, size); font && TTF_GlyphIsProvided32(font, cp)) return font;
  return s.chain.empty() ? nullptr : Open(s, s.chain.front(), size);
}

// Finds room for a w×h box in the atlas, adding a page when needed.
Page& Place(State& s, int w, int h, int& x, int& y) {
  constexpr int kPad = 1;
  for (auto& page : s.pages) {
    int size = page.texture->Width();
    // With a 512 page and the cursor at 500, a glyph 20 wide needs 521, so a new shelf starts
    // below the tallest cell.
    if (page.cursorX + w + kPad > size) {
      page.shelfY += page.shelfHeight + kPad;
      page.cursorX = 0;
      page.shelfHeight = 0;
    }
    if (page.shelfY + h + kPad <= size && page.cursorX + w + kPad <= size) {
      x = page.cursorX, y = page.shelfY;
      page.cursorX += w + kPad;
      page.shelfHeight = std::max(page.shelfHeight, h);
      return page;
    }
  }
  // A glyph 600 wide gets a 1024 page. The new page always has room, so the call below recurses
  // once.
  int size = 512;
  while (size < w + kPad || size < h + kPad) size *= 2;
  Image image;
  image.width = image.height = size;
  // White at zero alpha, like the glyph pixels, so colour is constant and only alpha varies across
  // the page.
  image.pixels.assign(static_cast<std::size_t>(size) * size, 0x00FFFFFFu);
  s.pages.push_back({std::make_shared<Texture>(std::move(image)), 0, 0, 0});
  return Place(s, w, h, x, y);
}

Glyph Rasterise(State& s, char32_t cp, int size) {
  Glyph g;
  TTF_Font* font = FontFor(s, cp, size);
  if (!font) return g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  g.ascent = TTF_FontAscent(font);
  // Only a glyph reaching left of the pen is shifted: minx -2 gives -2, minx 3 gives 0.
  g.offsetX = std::min(0, minx);
  // Blank characters keep their advance but take no atlas room.
  if (cp == ' ' || cp == '\t' || cp == 0x3000) return g;
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
  if (!surface) return g;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!argb) return g;
  int w = argb->w, h = argb->h;
  if (w > 0 && h > 0) {
    int x = 0, y = 0;
    Page& page = Place(s, w, h, x, y);
    Image& atlas = *page.texture->Editable();
    SDL_LockSurface(argb);
    for (int row = 0; row < h; ++row) {
      const uint32_t* src =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
      uint32_t* dst = &atlas.pixels[static_cast<std::size_t>(y + row) * atlas.width + x];
      // Keeps only the alpha of the source: 0x80 becomes 0x80FFFFFF.
      for (int col = 0; col < w; ++col) dst[col] = 0x00FFFFFFu | (src[col] & 0xFF000000u);
    }
    SDL_UnlockSurface(argb);
    page.texture->Touch();
    g.page = page.texture;
    g.cell = {float(x), float(y), float(w), float(h)};
    g.visible = true;
  }
  SDL_FreeSurface(argb);
  return g;
}

}  // namespace

// Empty means "en". Setting the current language again keeps the caches and the generation.
void Fonts::SetLanguage(std::string_view language) {
  auto& s = S();
  std::string lang(language.empty() ? "en" : language);
  if (lang == s.language) return;
  s.Reset();
  s.language = std::move(lang);
  ++s.generation;
}

const std::string& Fonts::Language() { return S().language; }
uint64_t Fonts::Generation() { return S().generation; }

const Glyph& Fonts::GetGlyph(char32_t cp, int pixelSize) {
  auto& s = S();
  pixelSize = std::clamp(pixelSize, 1, 1000);
  // Size 16 and 'A' (0x41) give 0x1000000041. The returned reference survives later insertions,
  // since unordered_map does not move its elements.
  uint64_t key = (uint64_t(pixelSize) << 32) | cp;
  if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return it->second;
  return s.glyphs.emplace(key, Rasterise(s, cp, pixelSize)).first->second;
}

namespace {
TTF_Font* Primary(int pixelSize) {
  auto& s = S();
  pixelSize = std::clamp(pixelSize, 1, 1000);
  if (auto it = s.primary.find(pixelSize); it != s.primary.end()) return it->second;
  ResolveChain(s);
  TTF_Font* font = s.chain.empty() ? nullptr : Open(s, s.chain.front(), pixelSize);
  s.primary.emplace(pixelSize, font);
  return font;
}
}  // namespace

int Fonts::Ascent(int pixelSize) {
  TTF_Font* font = Primary(pixelSize);
  return font ? TTF_FontAscent(font) : pixelSize;
}

// Without a font the pixel size itself stands in, so lines still get a height.
int Fonts::LineSkip(int pixelSize) {
  TTF_Font* font = Primary(pixelSize);
  return font ? TTF_FontLineSkip(font) : pixelSize;
}

std::string Fonts::PrimaryFontFile() {
  auto& s = S();
  ResolveChain(s);
  return s.chain.empty() ? std::string() : s.chain.front().path;
}

// Blank and failed glyphs are counted too, since they are cached like the others.
std::size_t Fonts::GlyphCount() { return S().glyphs.size(); }
std::size_t Fonts::PageCount() { return S().pages.size(); }

}  // namespace engine
