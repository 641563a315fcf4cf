#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Main thread only, like the fonts: kept, so that measuring and laying out a
// text allocate nothing once they have grown (a counting number is measured
// again each time it changes).
std::vector<TextRun>& ScratchRuns() {
  static std::vector<TextRun> runs;
  return runs;
}
}  // namespace

Vec2 Text::PreferredSize(float width, float pixelsPerUnit) const {
  if (width <= 0) width = LocalRect().width;
  if (!(pixelsPerUnit > 0)) pixelsPerUnit = 1;
  TextLayoutSettings st;
  st.pixelsPerUnit = pixelsPerUnit;
  st.boxWidth = width * pixelsPerUnit;
  st.wrap = wrap_;
  st.lineSpacing = lineSpacing_;
  static TextLayoutResult measured;
  std::vector<TextRun>& runs = ScratchRuns();
  ParseRichText(text_, fontSize_, rich_, runs);
  LayoutText(runs, st, measured);
  return {measured.width / pixelsPerUnit, measured.height / pixelsPerUnit};
}

void Text::DrawGraphic(DrawList& out, const Affine2D& m, float alpha) {
  engine::Rect r = LocalRect();
  Color base = DrawColor(alpha);
  if (text_.empty() || base.a <= 0) return;
  // Screen pixels per local unit, from the matrix' vertical axis.
  float ppu = std::sqrt(m.c * m.c + m.d * m.d);
  if (!(ppu > 0)) return;
  Key key{fontSize_, ppu, r.width * ppu, r.height * ppu, lineSpacing_, alignment_, wrap_, rich_, Fonts::Generation()};
  if (!(key == key_) || laidOutText_ != text_) {
    TextLayoutSettings st;
    st.pixelsPerUnit = ppu;
    st.boxWidth = key.boxWidth;
    st.boxHeight = key.boxHeight;
    st.wrap = wrap_;
    st.alignment = alignment_;
    st.lineSpacing = lineSpacing_;
    std::vector<TextRun>& runs = ScratchRuns();
    ParseRichText(text_, fontSize_, rich_, runs);
    LayoutText(runs, st, layout_);
    key_ = key;
    laidOutText_ = text_;
  }
  const float inv = 1.f / ppu;
  // Unturned text lands on whole pixels, so the glyphs stay sharp.
  Vec2 snap{};
  if (m.b == 0 && m.c == 0) {
    Vec2 origin = m.Apply({r.x, r.YMax()});
    snap = {std::round(origin.x) - origin.x, std::round(origin.y) - origin.y};
  }
  for (const auto& g : layout_.glyphs) {
    const Glyph& glyph = *g.glyph;
    float x0 = r.x + g.x * inv, x1 = x0 + glyph.cell.width * inv;
    float y0 = r.YMax() - g.y * inv, y1 = y0 - glyph.cell.height * inv;
    const Vec2 corners[4] = {m.Apply({x0, y0}) + snap, m.Apply({x1, y0}) + snap, m.Apply({x1, y1}) + snap,
                             m.Apply({x0, y1}) + snap};
    float pw = float(glyph.page->Width()), ph = float(glyph.page->Height());
    float u0 = glyph.cell.x / pw, u1 = glyph.cell.XMax() / pw, v0 = glyph.cell.y / ph, v1 = glyph.cell.YMax() / ph;
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    Color c = base;
    if (g.color) c = {g.color->r, g.color->g, g.color->b, g.color->a * base.a};
    out.AddQuad(glyph.page, corners, uvs, c);
  }
}

}  // namespace engine
