/*
 * Turns a string into one shape that the caller can fill or outline like any other. Glyph looks up
 * the pen strokes of a character in grid units, TextWidth measures the line, and TextShape scales,
 * shifts, slants and turns the strokes before joining them. Letters have equal width, so the
 * layout depends on the number of characters and not on which ones they are. TextWidth and the
 * advance in TextShape use the same spacing formula and must change together, or text is no longer
 * centred.
 */
#pragma once

// A small rounded stroke font for the art's own lettering (board silkscreen,
// chip labels, the title), drawn as capsules so it is as crisp and
// reproducible as every other shape. Glyphs sit on a 4 x 6 grid, y down.

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/tools/Canvas.h"

namespace tools {

namespace font_detail {

using Stroke = std::vector<Vec>;

// Each inner list is one pen stroke, and a new list lifts the pen. Lower case is drawn as upper
// case.
inline std::vector<Stroke> Glyph(char c) {
  const Stroke o = {{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}};
  const Stroke p = {{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}};
  // The cast matters because toupper is undefined for negative values other than EOF, which a
  // plain char above 127 can become.
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'A':
      return {{{0, 6}, {0, 2}, {2, 0}, {4, 2}, {4, 6}}, {{0, 4}, {4, 4}}};
    case 'B':
      return {{{0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}};
    case 'C':
      return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}};
    case 'D':
      return {{{0, 0}, {0, 6}, {2.5, 6}, {4, 4.5}, {4, 1.5}, {2.5, 0}, {0, 0}}};
    case 'E':
      return {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}};
    case 'F':
      return {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}};
    case 'G':
      return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3}, {2, 3}}};
    case 'H':
      return {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}};
    case 'I':
      return {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}};
    case 'J':
      return {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}};
    case 'K':
      return {{{0, 0}, {0, 6}}, {{4, 0}, {1, 3}, {0, 3}}, {{1, 3}, {4, 6}}};
    case 'L':
      return {{{0, 0}, {0, 6}, {4, 6}}};
    case 'M':
      return {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}};
    case 'N':
      return {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}};
    case 'O':
      return {o};
    case 'P':
      return {p};
    case 'Q':
      // The tail ends at 6.2, slightly below the base line; at a height of 60 that is 2 pixels.
      return {o, {{2.5, 4.5}, {4, 6.2}}};
    case 'R':
      return {p, {{2, 3}, {4, 6}}};
    case 'S':
      return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}};
    case 'T':
      return {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}};
    case 'U':
      return {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}};
    case 'V':
      return {{{0, 0}, {2, 6}, {4, 0}}};
    case 'W':
      return {{{0, 0}, {1, 6}, {2, 3}, {3, 6}, {4, 0}}};
    case 'X':
      return {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}};
    case 'Y':
      return {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}};
    case 'Z':
      return {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}};
    case '0':
      return {o, {{3, 1.5}, {1, 4.5}}};
    case '1':
      return {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}};
    case '2':
      return {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}};
    case '3':
      return {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1.5, 3}},
              {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}};
    case '4':
      return {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}};
    case '5':
      return {{{4, 0}, {0, 0}, {0, 2.5}, {3, 2.5}, {4, 3.5}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}};
    case '6':
      return {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}};
    case '7':
      return {{{0, 0}, {4, 0}, {1.5, 6}}};
    case '8':
      return {{{1, 3},
               {0, 2},
               {0, 1},
               {1, 0},
               {3, 0},
               {4, 1},
               {4, 2},
               {3, 3},
               {1, 3},
               {0, 4},
               {0, 5},
               {1, 6},
               {3, 6},
               {4, 5},
               {4, 4},
               {3, 3}}};
    case '9':
      return {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {4, 3}}};
    case '+':
      return {{{2, 1.5}, {2, 4.5}}, {{0.5, 3}, {3.5, 3}}};
    case '-':
      return {{{0.5, 3}, {3.5, 3}}};
    case '.':
      // A stroke of a single point stands for a dot; '!' and '?' use the same form.
      return {{{2, 6}}};
    case '!':
      return {{{2, 0}, {2, 4}}, {{2, 6}}};
    case '/':
      return {{{4, 0}, {0, 6}}};
    case '?':
      return {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {2, 3.5}, {2, 4.2}}, {{2, 6}}};
    default:
      // Characters without a glyph, the space among them, give no strokes but still take up a full
      // cell in TextShape. Text is read byte by byte, so a multi-byte UTF-8 letter leaves several
      // blank cells.
      return {};
  }
}

}  // namespace font_detail

struct TextStyle {
  double height = 24;     // cap height in pixels
  double weight = 0.12;   // stroke radius as a share of the height
  double spacing = 0.25;  // extra gap between letters, share of the height
  double slant = 0.0;     // shear to the right per pixel of height
  double bounce = 0.0;    // letters alternately raised and lowered by this share of the height
  double tilt = 0.0;      // letters alternately turned by this many degrees
};

inline double TextWidth(const std::string& text, const TextStyle& st) {
  const double unit = st.height / 6.0;
  // Without this return, size() - 1 would wrap around to a huge unsigned number.
  if (text.empty()) return 0;
  // Counts the cells and the gaps between them, not the stroke radius, slant or tilt. For two
  // letters at the defaults: 2 * 16 + 1 * (6 + 8) = 46 pixels.
  return text.size() * 4 * unit + (text.size() - 1) * (st.height * st.spacing + 2 * unit);
}

// The text as one shape, centred on (cx, cy).
inline Shape TextShape(const std::string& text, double cx, double cy, const TextStyle& st) {
  const double unit = st.height / 6.0, r = st.height * st.weight;
  double x = cx - TextWidth(text, st) / 2;
  std::vector<Shape> parts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Letters at even positions get -1. As y grows downward, a positive bounce raises the first
    // letter and lowers the second.
    const double sign = i % 2 ? 1.0 : -1.0;
    const double dy = st.bounce * st.height * sign, gx = x + 2 * unit, gy = cy + dy;
    for (const auto& stroke : font_detail::Glyph(text[i])) {
      std::vector<Vec> pts;
      for (Vec p : stroke) {
        double px = x + p.x * unit, py = cy - st.height / 2 + p.y * unit + dy;
        // Shears about the letter's middle, so slanting does not shift it sideways as a whole. At
        // height 24 and slant 0.2 the top moves 2.4 pixels right and the bottom 2.4 left.
        px += (gy - py) * st.slant;
        pts.push_back({px, py});
      }
      Shape s = shape::Polyline(std::move(pts), r);
      // All strokes of a letter turn about the same cell centre, which keeps them joined.
      parts.push_back(st.tilt != 0.0 ? shape::Rotate(std::move(s), gx, gy, st.tilt * sign) : std::move(s));
    }
    x += 4 * unit + st.height * st.spacing + 2 * unit;
  }
  // One joined shape keeps translucent fills even where strokes cross.
  return shape::Union(std::move(parts));
}

}  // namespace tools
