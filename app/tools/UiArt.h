/*
 * Draws the interface pictures with vector shapes instead of loading them. The functions that
 * return a Canvas create it at a fixed size, paint it and hand it over; those that take a Canvas&
 * paint onto the caller's picture at a given place and size. Painting runs from back to front, so
 * the order of the fills is the layering: shadow, rim, body, then gloss or symbol. DrawTitle joins
 * most of the shared painters, with DrawPhone calling back into DrawMiniBoard for its screen.
 * Random decoration comes from fixed seeds passed by the callers, and y grows downwards
 * throughout.
 */
#pragma once

// Interface pieces: buttons, panel and popup frame (all meant to be drawn
// nine-sliced; their borders are listed in docs/assets.md), the close
// button, generation badges, the loading background and the title screen.

#include <cmath>
#include <string>
#include <vector>

#include "app/tools/BoardArt.h"
#include "app/tools/Canvas.h"
#include "app/tools/EffectArt.h"
#include "app/tools/SoundSynth.h"
#include "app/tools/StrokeFont.h"

namespace tools {

// The body spans y 6 to 74 of the 88 high canvas. The rest is room for the darker lip, 6 lower,
// and the shadow, which reaches 74 + 2 + 8 = 84 before its blur of 4, so a lower or taller body
// needs a taller canvas.
inline Canvas DrawButton(Color color) {
  Canvas c(192, 88);
  Shape body = shape::RoundRect(96, 40, 180, 68, 26);
  c.Fill(shape::Move(body, 0, 6), Darker(color, 0.42));
  c.Fill(shape::Move(shape::Grow(body, 2), 0, 8), Color{0, 0, 0, 0.25}, 4);
  c.Sticker(body, color, 2.5, 0, Darker(color, 0.4));
  return c;
}

inline Canvas DrawPanel() {
  Canvas c(128, 128);
  Shape body = shape::RoundRect(64, 62, 112, 112, 28);
  c.Fill(shape::Move(body, 0, 4), Color{0, 0, 0, 0.28}, 5);
  c.Fill(shape::Grow(body, 3), Hex(0xC9A77A));
  // The gradient's stops are the body's own top and bottom, 62 - 56 = 6 and 62 + 56 = 118. They
  // are written out by hand here and in the other plates, so they must follow any change to the
  // body.
  c.Fill(body, paint::Vertical(6, Hex(0xFFFBF2), 118, Hex(0xF6E8CF)));
  c.Fill(shape::Subtract(shape::Grow(body, -5), shape::Grow(body, -7)), Hex(0xE9D3B0, 0.8));
  return c;
}

// A popup frame: white rim, cream body and a title band across the top, with
// a shadow below. The band is 110 px high from the body's top edge (at y 8),
// so with the nine-slice borders 40, 54, 40, 130 it is 110 canvas units high
// at any popup size.
struct FrameBand {
  // `top` and `bottom` are the ends of the band's gradient; `edge` colours both the thin rim round
  // the whole body and the line under the band.
  Color top, bottom, edge;
};
inline const FrameBand kBlueBand{Hex(0x5AA8F2), Hex(0x3D8FE0), Hex(0x2F6DB8)};
inline const FrameBand kRedBand{Hex(0xFF7F7F), Hex(0xFF5A5F), Hex(0xC23A40)};
inline const FrameBand kGoldBand{Hex(0xFFC94A), Hex(0xF59A2A), Hex(0xC46A10)};
inline const FrameBand kGreenBand{Hex(0x7AD67F), Hex(0x4CB85A), Hex(0x2F8A3C)};

inline Canvas DrawPopupFrame(const FrameBand& band = kBlueBand) {
  Canvas c(320, 336);
  const double top = 8, bottom = 312, bandHeight = 110;
  Shape body = shape::RoundRect(160, (top + bottom) / 2, 296, bottom - top, 28);
  c.Fill(shape::Move(body, 0, 12), Color{0, 0, 0, 0.34}, 9);
  c.Fill(shape::Grow(body, 5), Hex(0xFFFFFF));
  c.Fill(shape::Grow(body, 2), band.edge);
  c.Fill(body, paint::Vertical(top, Hex(0xFFFBF0), bottom, Hex(0xF3E6CC)));
  // The rectangle is wider than the body and has square corners, so the band's rounded upper
  // corners come from the intersection alone and its lower side stays straight.
  Shape strip = shape::Intersect(body, shape::RoundRect(160, top + bandHeight / 2, 320, bandHeight, 0));
  c.Fill(strip, paint::Vertical(top, band.top, top + bandHeight, band.bottom));
  // The line is centred at 8 + 110 + 1.5 = 119.5 and 3 high, so it covers y 118 to 121. That keeps
  // it inside the 130 border, where stretching the popup cannot thicken it.
  c.Fill(shape::Intersect(body, shape::RoundRect(160, top + bandHeight + 1.5, 320, 3, 0)), band.edge);
  c.Fill(shape::Intersect(shape::Grow(body, -6), shape::RoundRect(160, top + 16, 320, 22, 0)), Color{1, 1, 1, 0.22});
  return c;
}

inline Canvas DrawCloseButton() {
  Canvas c(80, 80);
  Shape disc = shape::Circle(40, 38, 32);
  c.Sticker(disc, Hex(0xEB5A4E), 3, 4, Hex(0xFFFFFF));
  // Both strokes have their middle at (40, 38), the disc's centre; moving the disc means moving
  // all four end points.
  c.Fill(shape::Capsule(28, 26, 52, 50, 5), Hex(0xFFFFFF));
  c.Fill(shape::Capsule(52, 26, 28, 50, 5), Hex(0xFFFFFF));
  return c;
}

// A round badge "G<n>" in the generation's colour, with n stars beneath.
inline Canvas DrawGenerationBadge(int generation) {
  Canvas c(112, 112);
  const Color color = GenerationColor(generation);
  Shape disc = shape::Circle(56, 52, 44);
  c.Sticker(disc, color, 4, 5, Hex(0xFFFFFF));
  c.Fill(shape::Ring(56, 52, 36, 2.5), Alpha(Lighter(color, 0.5), 0.8));
  TextStyle ts{30, 0.14, 0.2};
  std::string text = Numbered("G", generation);
  // The same text, 2.5 lower, darker and blurred, goes first as a shadow, so that the white
  // letters stay readable on light badge colours.
  c.Fill(shape::Move(TextShape(text, 56, 46, ts), 0, 2.5), Alpha(Darker(color, 0.55), 0.8), 1.5);
  c.Fill(TextShape(text, 56, 46, ts), Hex(0xFFFFFF));
  // The row stays centred on x 56 for any count: three stars stand at 42, 56 and 70. With five,
  // the outer ones are about 37 from the disc's centre, still inside its radius of 44; a longer
  // row would run over the rim. Zero draws no stars.
  for (int i = 0; i < generation; ++i)
    c.Fill(shape::Star(56 - (generation - 1) * 7 + i * 14, 76, 6, 2.6, 5), Hex(0xFFF3A6));
  return c;
}

// A video badge: a rounded screen with a play triangle.
inline Canvas DrawAdIcon() {
  Canvas c(64, 64);
  Shape screen = shape::RoundRect(32, 31, 52, 40, 10);
  c.Sticker(screen, Hex(0xFF8A3D), 2.5, 3, Hex(0xFFFFFF));
  // The triangle's corners average x 31.3, close to the screen's middle at 32, although its box
  // sits further right; centring the box instead would make the triangle look shifted to the left.
  Shape play = shape::Polygon({{25, 20}, {44, 31}, {25, 42}});
  c.Fill(shape::Move(play, 0, 1.5), Color{0.4, 0.15, 0, 0.4}, 1.2);
  c.Fill(play, Hex(0xFFFFFF));
  return c;
}

// A hint card: a white-cream card with a soft shadow (nine-slice 36, 40, 36, 36).
inline Canvas DrawHelpCard() {
  Canvas c(160, 160);
  Shape card = shape::RoundRect(80, 76, 144, 136, 24);
  c.Fill(shape::Move(card, 0, 6), Color{0, 0, 0, 0.3}, 6);
  c.Fill(shape::Grow(card, 2.5), Hex(0xD8BE92));
  c.Fill(card, paint::Vertical(8, Hex(0xFFFDF7), 144, Hex(0xF8EEDC)));
  return c;
}

// The icon of a hint by kind: 0 add, 1 breakdown, 2 change, 3 upgrade, 4 anything else.
inline Canvas DrawHelpIcon(int kind) {
  Canvas c(96, 96);
  const Color colors[] = {Hex(0x4CC75E), Hex(0xFF5A5F), Hex(0x3D8FE8), Hex(0xF59A2A), Hex(0xA98BFF)};
  // The clamp keeps the index within the five colours, so kinds above 4 share the last one.
  const Color color = colors[std::clamp(kind, 0, 4)];
  const Color white = Hex(0xFFFFFF);
  // The breakdown sign is a triangle instead of a disc, so it is finished here and returns before
  // the disc is painted.
  if (kind == 1) {
    Shape sign = shape::Polygon({{48, 12}, {86, 80}, {10, 80}});
    c.Fill(shape::Move(shape::Grow(sign, 4), 0, 4), Color{0, 0, 0, 0.28}, 4);
    c.Fill(shape::Grow(sign, 4), white);
    c.Fill(sign, paint::Vertical(12, Lighter(color, 0.2), 80, Darker(color, 0.1)));
    c.Fill(shape::Capsule(48, 36, 48, 56, 5), white);
    c.Fill(shape::Circle(48, 69, 5.5), white);
    return c;
  }
  Shape disc = shape::Circle(48, 46, 38);
  c.Sticker(disc, color, 4, 4, white);
  switch (kind) {
    case 0:
      c.Fill(shape::Capsule(48, 28, 48, 64, 7), white);
      c.Fill(shape::Capsule(30, 46, 66, 46, 7), white);
      break;
    case 2:
      // Two opposed arrows, the lower being the upper mirrored about x 48: the tips are at 74 and
      // 22.
      c.Fill(shape::Capsule(28, 36, 62, 36, 5), white);
      c.Fill(shape::Polygon({{60, 24}, {74, 36}, {60, 48}}), white);
      c.Fill(shape::Capsule(34, 58, 68, 58, 5), white);
      c.Fill(shape::Polygon({{36, 46}, {22, 58}, {36, 70}}), white);
      break;
    case 3:
      c.Fill(shape::Polygon({{48, 20}, {70, 44}, {57, 44}, {57, 70}, {39, 70}, {39, 44}, {26, 44}}), white);
      break;
    default:
      c.Fill(shape::Circle(48, 29, 6.5), white);
      c.Fill(shape::Capsule(48, 42, 48, 66, 6), white);
      break;
  }
  return c;
}

// A plate for one line of a list (nine-slice 30, 30, 30, 30).
inline Canvas DrawListRow() {
  Canvas c(128, 96);
  Shape row = shape::RoundRect(64, 46, 116, 80, 20);
  c.Fill(shape::Move(row, 0, 3), Color{0, 0, 0, 0.16}, 3);
  c.Fill(shape::Grow(row, 2), Hex(0xE2CDA6));
  c.Fill(row, paint::Vertical(6, Hex(0xFFFFFF), 86, Hex(0xFBF3E3)));
  return c;
}

// A dark glass plate for short notices (nine-slice 40, 40, 40, 40).
inline Canvas DrawNoticePlate() {
  Canvas c(160, 128);
  Shape plate = shape::RoundRect(80, 62, 144, 108, 30);
  c.Fill(shape::Move(plate, 0, 5), Color{0, 0, 0, 0.3}, 6);
  // This fills the whole grown plate, not just a ring, so a little of the blue also shows through
  // the body, whose opacity is 0.93.
  c.Fill(shape::Grow(plate, 3), Hex(0x5FC8FF, 0.75));
  c.Fill(plate, paint::Vertical(8, Hex(0x1A2E46, 0.93), 116, Hex(0x0D1B2A, 0.93)));
  c.Fill(shape::Intersect(shape::Grow(plate, -5), shape::RoundRect(80, 18, 160, 18, 0)), Color{1, 1, 1, 0.1});
  return c;
}

// A big gold star that carries the level number.
inline Canvas DrawLevelStar() {
  Canvas c(240, 240);
  // The grown star is the base for the layers below: 5 wider for the white rim, as is for the dark
  // gold edge, and 4 narrower for the gradient. Each covers the middle of the one before, which
  // leaves rings 5 and 4 wide.
  Shape round = shape::Grow(shape::Star(120, 124, 96, 58, 5), 8);
  c.Glow(round, Hex(0xFFE36A, 0.5), 10);
  c.Fill(shape::Move(shape::Grow(round, 5), 0, 6), Color{0, 0, 0, 0.3}, 6);
  c.Fill(shape::Grow(round, 5), Hex(0xFFFFFF));
  c.Fill(round, Hex(0xC46A10));
  c.Fill(shape::Grow(round, -4), paint::Vertical(30, Hex(0xFFF08A), 210, Hex(0xF5A623)));
  c.Fill(shape::Intersect(shape::Grow(round, -10), shape::RoundRect(120, 70, 240, 70, 0)), Color{1, 1, 1, 0.3});
  return c;
}

namespace ui_detail {

// Faint circuit lines over a dark backdrop, shared by the loading and title screens.
inline void CircuitBackdrop(Canvas& c, Color top, Color bottom, Color line, uint64_t seed) {
  const double w = c.Width(), h = c.Height();
  // One unit of overhang on each side keeps the rectangle's softened edges off the picture, so the
  // border pixels are fully covered.
  c.Fill(shape::RoundRect(w / 2, h / 2, w + 2, h + 2, 0), paint::Vertical(0, top, h, bottom));
  // The picture depends on the seed and on the order of the draws: one more or one fewer call to
  // `random` changes every line after it.
  SynthRandom random(seed);
  for (int n = 0; n < 46; ++n) {
    std::vector<Vec> pts = {{random.Range(0, w), random.Range(0, h)}};
    // Directions count eighths of a turn; a line starts on an even one, so its first leg is
    // horizontal or vertical.
    int dir = static_cast<int>(random.Next() * 4) * 2;
    for (int leg = 0; leg < 3; ++leg) {
      double len = random.Range(40, 160), a = dir * std::numbers::pi / 4;
      pts.push_back({pts.back().x + std::cos(a) * len, pts.back().y + std::sin(a) * len});
      // Adding 1 or 7 modulo 8 turns 45 degrees either way without going negative: from 0 the next
      // direction is 1 or 7. Legs therefore alternate between straight and diagonal.
      dir = (dir + (random.Next() < 0.5 ? 1 : 7)) % 8;
    }
    c.Fill(shape::Polyline(pts, 1.8), line);
    c.Fill(shape::Circle(pts.back().x, pts.back().y, 5), line);
    // An opaque dot in the backdrop's upper colour hides the line's end and turns the pad into a
    // ring.
    c.Fill(shape::Circle(pts.back().x, pts.back().y, 2.5), Alpha(top, 1.0));
  }
}

}  // namespace ui_detail

inline Canvas DrawLoadingPanel() {
  Canvas c(720, 1280);
  ui_detail::CircuitBackdrop(c, Hex(0x13203A), Hex(0x1B3F5E), Hex(0x5FC8FF, 0.12), 77);
  // The glow fades to the same blue at zero opacity exactly at the circle's radius, so no edge
  // shows.
  c.Fill(shape::Circle(360, 600, 260), paint::Radial(360, 600, 260, Hex(0x4FD2FF, 0.22), Hex(0x4FD2FF, 0.0)));
  return c;
}

// The cheerful spark who stars in the title and the story pictures.
inline void DrawMascot(Canvas& c, double cx, double cy, double r, bool happy = true) {
  c.Glow(shape::Circle(cx, cy, r), Hex(0xFFD54A, 0.55), r * 0.25);
  // The notches between the rays lie at 0.9 r, under the rim at 1.06 r, so only separate tips
  // stick out. All measures here are multiples of `r`, which keeps the face the same at any size.
  c.Fill(shape::Star(cx, cy, r * 1.45, r * 0.9, 8, 22.5), Hex(0xFFB830));
  Shape body = shape::Circle(cx, cy, r);
  c.Fill(shape::Grow(body, r * 0.06), Hex(0xD9821A));
  c.Fill(body, paint::Radial(cx - r * 0.35, cy - r * 0.4, r * 1.5, Hex(0xFFF6B8), Hex(0xFFC62E)));
  const double ex = r * 0.34, ey = cy - r * 0.12;
  for (double side : {-1.0, 1.0}) {
    c.Fill(shape::Ellipse(cx + side * ex, ey, r * 0.13, r * 0.19), Hex(0x2A2233));
    // The glint is shifted to the left in both eyes rather than mirrored, matching the body's
    // highlight at the upper left.
    c.Fill(shape::Circle(cx + side * ex - r * 0.04, ey - r * 0.07, r * 0.055), Hex(0xFFFFFF));
    c.Fill(shape::Ellipse(cx + side * r * 0.58, cy + r * 0.18, r * 0.14, r * 0.09), Hex(0xFF8A8A, 0.6));
  }
  // The smile is a ring cut by a box that starts at cy + 0.1 r, just below the ring's centre, so
  // only the lower arc remains. The other mouth is a small full ring.
  Shape mouth = happy ? shape::Intersect(shape::Ring(cx, cy + r * 0.08, r * 0.32, r * 0.09),
                                         shape::RoundRect(cx, cy + r * 0.4, r, r * 0.6, 0))
                      : shape::Ring(cx, cy + r * 0.35, r * 0.1, r * 0.07);
  c.Fill(mouth, Hex(0x2A2233));
  c.Fill(shape::Ellipse(cx - r * 0.35, cy - r * 0.55, r * 0.22, r * 0.12), Color{1, 1, 1, 0.6});
}

// A phone seen from the front; `screen` paints inside the screen's box (x0, y0, x1, y1).
inline void DrawPhone(Canvas& c, double cx, double cy, double w, double h, Color bodyColor,
                      const std::function<void(Canvas&, const Shape&)>& screen) {
  Shape body = shape::RoundRect(cx, cy, w, h, w * 0.14);
  c.Fill(shape::Move(shape::Grow(body, 4), 0, 10), Color{0, 0, 0, 0.35}, 12);
  c.Sticker(body, bodyColor, 4);
  // Both insets are taken from the width, so the bezel is equally thick on all sides: for a phone
  // 300 by 560 the glass is 270 by 530, which is 15 in from each edge.
  Shape glass = shape::RoundRect(cx, cy, w - w * 0.1, h - w * 0.1, w * 0.09);
  c.Fill(glass, Hex(0x0E1320));
  Shape inner = shape::RoundRect(cx, cy, w - w * 0.14, h - w * 0.14, w * 0.07);
  // The callback must not be empty, since calling an empty std::function throws, and it has to
  // keep to `inner` itself, as nothing here clips it. The notch and the sheen come afterwards so
  // that they lie over its picture.
  screen(c, inner);
  c.Fill(shape::RoundRect(cx, glass.box.y0 + w * 0.05, w * 0.22, w * 0.035, w * 0.02), Hex(0x0E1320));
  // A diagonal sheen across the glass.
  Shape sheen = shape::Intersect(inner, shape::Polygon({{inner.box.x0, inner.box.y0 + h * 0.25},
                                                        {inner.box.x0 + w * 0.55, inner.box.y0},
                                                        {inner.box.x0 + w * 0.8, inner.box.y0},
                                                        {inner.box.x0, inner.box.y0 + h * 0.42}}));
  c.Fill(sheen, Color{1, 1, 1, 0.08});
}

// A small board of a generation drawn into a box (the route scaled to fit).
inline void DrawMiniBoard(Canvas& c, const Shape& area, int generation, bool lit) {
  const Box b = area.box;
  c.Fill(area, paint::Radial((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, (b.y1 - b.y0) * 0.7, Lighter(Hex(0x2E8B4F), 0.1),
                             Darker(Hex(0x2E8B4F), 0.25)));
  // The smaller scale keeps the 1440 by 2560 board's proportions. A screen 258 by 518 gives 0.179
  // and 0.202, so 0.179 is used and the spare height is split evenly.
  const double sx = (b.x1 - b.x0) / 1440.0, sy = (b.y1 - b.y0) / 2560.0, s = std::min(sx, sy);
  std::vector<Vec> pts;
  // Route points are measured from the board's centre with y upwards, hence the minus sign for y.
  for (Vec p : BoardRoute(generation)) pts.push_back({(b.x0 + b.x1) / 2 + p.x * s, (b.y0 + b.y1) / 2 - p.y * s});
  // The floor of 1.5 keeps the route visible in very small boxes; at a scale of 0.179 the value is
  // about 3.2.
  const double r = std::max(1.5, 9 * s * 2);
  if (lit) c.Glow(shape::Polyline(pts, r), Hex(0xFFC93C, 0.6), r * 2);
  c.Fill(shape::Polyline(pts, r), lit ? Hex(0xFFE07A) : Hex(0xD9903F));
  // Marks the route's first point, so the route must have at least one.
  c.Fill(shape::Circle(pts.front().x, pts.front().y, r * 2.2), Hex(0xE8C873));
}

inline void Sparkles(Canvas& c, const Box& area, int count, uint64_t seed, Color color = Hex(0xFFF6C2)) {
  SynthRandom random(seed);
  for (int i = 0; i < count; ++i) {
    // Only the centres are kept inside the area; a star's points can reach up to 16 beyond it.
    double x = random.Range(area.x0, area.x1), y = random.Range(area.y0, area.y1), r = random.Range(6, 16);
    c.Fill(shape::Star(x, y, r, r * 0.32, 4), Alpha(color, random.Range(0.6, 1.0)));
  }
}

// The game's name in big bouncy letters.
inline void DrawLogo(Canvas& c, double cx, double cy, double height) {
  TextStyle ts{height, 0.16, 0.14, 0.0, 0.05, 4};
  const std::string name = "ZORVIK";
  Shape letters = TextShape(name, cx, cy, ts);
  // Shadow and navy outline share the widest growth, 0.16 of the height. The white one at 0.1 then
  // leaves a navy border of 0.06, about 5.5 at the title's height of 92.
  c.Fill(shape::Move(shape::Grow(letters, height * 0.16), 0, height * 0.1), Color{0, 0, 0, 0.35}, height * 0.08);
  c.Fill(shape::Grow(letters, height * 0.16), Hex(0x1A2350));
  c.Fill(shape::Grow(letters, height * 0.1), Hex(0xFFFFFF));
  c.Fill(letters, paint::Vertical(cy - height / 2, Hex(0xFFF08A), cy + height / 2, Hex(0xFF9A1F)));
  // The box ends 0.2 of the height above the centre, so the shine touches only the upper part of
  // the letters, and the shrunken letters keep it off their edges.
  Shape shine = shape::Intersect(shape::Grow(letters, -height * 0.06),
                                 shape::RoundRect(cx, cy - height * 0.45, TextWidth(name, ts) * 1.2, height * 0.5, 0));
  c.Fill(shine, Color{1, 1, 1, 0.35});
}

inline Canvas DrawTitle() {
  Canvas c(720, 1280);
  ui_detail::CircuitBackdrop(c, Hex(0x1D2B6E), Hex(0x1E8C8A), Hex(0xFFFFFF, 0.08), 11);
  // Soft rays behind the phone.
  for (int i = 0; i < 16; ++i) {
    // Rays start every 22.5 degrees and are 11.25 wide, so light and gap are equal. Their length
    // of 900 passes the farthest corner, about 841 from (360, 760).
    double a0 = i * std::numbers::pi / 8, a1 = a0 + std::numbers::pi / 16;
    c.Fill(shape::Polygon({{360, 760},
                           {360 + std::cos(a0) * 900, 760 + std::sin(a0) * 900},
                           {360 + std::cos(a1) * 900, 760 + std::sin(a1) * 900}}),
           Color{1, 1, 1, 0.05});
  }
  // The phone covers the middle of the rays, and the mascot, painted next, overlaps its lower
  // right corner; swapping the two would hide part of the mascot.
  DrawPhone(c, 360, 800, 300, 560, Hex(0x3B4252),
            [](Canvas& cv, const Shape& screen) { DrawMiniBoard(cv, screen, 1, true); });
  DrawMascot(c, 520, 1010, 62);
  Shape bolt = shape::Bolt(628, 196, 56, 84);
  c.Glow(bolt, Hex(0xFFD54A, 0.5), 10);
  c.Fill(shape::Grow(bolt, 5), Hex(0x1A2350));
  c.Fill(bolt, paint::Vertical(bolt.box.y0, Hex(0xFFFBE0), bolt.box.y1, Hex(0xFFC22E)));
  DrawLogo(c, 360, 330, 92);
  // Painted last, so stars may lie over the phone and the mascot; the area starts at y 420, below
  // the logo's letters.
  Sparkles(c, {40, 420, 680, 1240}, 14, 12);
  return c;
}

}  // namespace tools
