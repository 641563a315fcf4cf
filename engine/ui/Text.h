#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// The UI text control. Sizes are in canvas units; the text is rasterised at
// the pixel size it has on screen, so it stays sharp at any window size. The
// layout is kept until the text, its settings, its size on screen or the
// language change: nothing is rasterised again frame after frame.
class Text : public Graphic {
 public:
  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // The same, reusing the text's own storage: no allocation once it is large enough.
  void AssignText(std::string_view text) { text_.assign(text); }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size > 0 ? size : 1; }
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool on) { wrap_ = on; }
  bool RichText() const { return rich_; }
  void SetRichText(bool on) { rich_ = on; }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing > 0 ? spacing : 1; }

  // Size the text needs, in canvas units, wrapped at `width` (0: the
  // rectangle's width), laid out with glyphs of the pixel size it gets at
  // `pixelsPerUnit` (small screens round glyphs to whole pixel sizes).
  Vec2 PreferredSize(float width = 0, float pixelsPerUnit = 1) const;
  // The screen pixels per unit of the last draw; 0 before the first.
  float DrawnPixelsPerUnit() const { return key_.pixelsPerUnit; }
  void DrawGraphic(DrawList& out, const Affine2D& localToScreen, float alpha) override;

  // What the last draw laid out (tests look at it).
  const TextLayoutResult& LastLayout() const { return layout_; }

 private:
  std::string text_;
  float fontSize_ = 40;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool wrap_ = true;
  bool rich_ = true;
  float lineSpacing_ = 1;

  // What the kept layout was made for (the text apart, so that checking it
  // every frame copies nothing).
  struct Key {
    float fontSize = 0, pixelsPerUnit = 0, boxWidth = 0, boxHeight = 0, lineSpacing = 0;
    TextAnchor alignment{};
    bool wrap = false, rich = false;
    uint64_t generation = 0;
    bool operator==(const Key&) const = default;
  };
  Key key_;
  std::string laidOutText_;
  TextLayoutResult layout_;
};

}  // namespace engine
