/*
 * Paints small sprites in code, each on its own transparent Canvas that is returned by value.
 * Coordinates are literal pixels for that canvas size, so resizing one means moving its shapes
 * too. Later fills cover earlier ones, which is why shadows, glows and outlines come before
 * bodies, and highlights after them. An outline is usually the same shape grown by a few pixels
 * and painted first, so just its rim stays visible. The rust and the glass take their irregularity
 * from a generator with a constant seed.
 */
#pragma once

// Sprites of the pooled effects: the floating text's coin, the level-up
// badges, charge and boost glows, water, smoke, rust, sparks, the loading
// spinner, broken glass, the module label plate and the signal's glow.

#include <cmath>
#include <string>
#include <vector>

#include "app/tools/Canvas.h"
#include "app/tools/SoundSynth.h"
#include "app/tools/StrokeFont.h"

namespace tools {

// Generations 1 to 4 have their own colour; 5 and every other value, zero and negatives included,
// fall through to gold.
inline Color GenerationColor(int generation) {
  switch (generation) {
    case 1:
      return Hex(0x3FB55A);
    case 2:
      return Hex(0x2F8FE0);
    case 3:
      return Hex(0x8A5AE6);
    case 4:
      return Hex(0xF0802A);
    default:
      return Hex(0xE3AE22);
  }
}

inline Canvas DrawCoin() {
  Canvas c(64, 64);
  const double cx = 32, cy = 31;
  // The blurred shadow just fits: centre 34 plus radius 27 plus 3 of blur ends at 64, the canvas
  // edge.
  c.Fill(shape::Circle(cx, cy + 3, 27), Color{0, 0, 0, 0.3}, 3);
  c.Fill(shape::Circle(cx, cy, 27), Hex(0xB07812));
  c.Fill(shape::Circle(cx, cy, 25), paint::Linear(10, 8, Hex(0xFFE890), 54, 56, Hex(0xE8A21C)));
  c.Fill(shape::Ring(cx, cy, 18.5, 2.2), Color{0.55, 0.35, 0.02, 0.45});
  Shape bolt = shape::Bolt(cx, cy, 18, 26);
  c.Fill(shape::Move(bolt, 0, 1.5), Color{0.5, 0.3, 0.0, 0.5}, 1.2);
  c.Fill(bolt, Hex(0xFFF7D0));
  c.Fill(shape::Ellipse(cx - 9, cy - 12, 8, 4.5), Color{1, 1, 1, 0.55});
  return c;
}

// "LV UP" on a pill in the generation's colour, with an up arrow.
inline Canvas DrawLevelup(int generation) {
  Canvas c(184, 96);
  const Color color = GenerationColor(generation);
  Shape pill = shape::RoundRect(96, 50, 160, 60, 30);
  // The lowest reach is the shadow: pill bottom 80, rim 3.5, offset 5 and blur 4.5 (0.9 of the
  // offset) come to 93 of 96 rows.
  c.Sticker(pill, color, 3.5, 5, Hex(0xFFFFFF));
  Shape arrow = shape::Polygon({{36, 26}, {54, 48}, {43, 48}, {43, 70}, {29, 70}, {29, 48}, {18, 48}});
  c.Fill(shape::Grow(arrow, 2.5), Darker(color, 0.45));
  c.Fill(arrow, paint::Vertical(26, Hex(0xFFF9D6), 70, Hex(0xFFD34A)));
  TextStyle ts{18, 0.16, 0.18};
  c.Fill(shape::Move(TextShape("LV UP", 117, 46, ts), 0, 2), Alpha(Darker(color, 0.55), 0.8), 1.5);
  c.Fill(TextShape("LV UP", 117, 46, ts), Hex(0xFFFFFF));
  // One star per generation, 12 pixels apart and centred on x = 112: generation 3 puts them at
  // 100, 112 and 124.
  for (int i = 0; i < generation; ++i)
    c.Fill(shape::Star(112 - (generation - 1) * 6 + i * 12, 71, 4.5, 2, 5), Hex(0xFFF6B0));
  c.Fill(shape::Star(168, 18, 11, 4.5, 4), Hex(0xFFF6B0));
  c.Fill(shape::Star(18, 84, 7, 2.8, 4), Hex(0xFFF6B0));
  return c;
}

inline Canvas DrawChargeRing() {
  Canvas c(128, 128);
  c.Glow(shape::Ring(64, 64, 44, 6), Hex(0x5FE3FF, 0.6), 6);
  c.Fill(shape::Ring(64, 64, 44, 5), Hex(0xE6FCFF));
  // Clear in the middle and strongest at its edge, so whatever lies under the sprite's centre
  // still shows.
  c.Fill(shape::Circle(64, 64, 36), paint::Radial(64, 64, 36, Hex(0x7FEBFF, 0.0), Hex(0x7FEBFF, 0.35)));
  for (int i = 0; i < 8; ++i) {
    double a = i * std::numbers::pi / 4;
    c.Fill(shape::Star(64 + std::cos(a) * 54, 64 + std::sin(a) * 54, 5, 1.8, 4), Hex(0xFFFFFF, 0.9));
  }
  return c;
}

inline Canvas DrawBoost() {
  Canvas c(128, 128);
  Shape bolt = shape::Bolt(64, 64, 62, 90);
  c.Glow(bolt, Hex(0xFFB020, 0.75), 8);
  c.Fill(shape::Grow(bolt, 3), Hex(0xE07A10));
  // The polygon's box fits its points tightly, so the gradient runs exactly from the bolt's top
  // (19) to its bottom (109).
  c.Fill(bolt, paint::Vertical(bolt.box.y0, Hex(0xFFFDE8), bolt.box.y1, Hex(0xFFD23C)));
  return c;
}

// Builds a drop from a circle of radius r centred on (cx, cy) and a triangle whose tip lies 2.3 r
// above that centre. r must be above zero, as zero would divide zero by zero.
inline Shape Drop(double cx, double cy, double r) {
  // A round bottom with a point on top; the sides meet the circle tangentially.
  const double tip = cy - r * 2.3, a = std::asin(r / (cy - tip));
  // A tangent point lies r * cos(a) to the side and r * sin(a) above the centre, where sin(a) = 1
  // / 2.3. For cy = 40 and r = 16 the tip is at y = 3.2 and the sides touch at y = 33.04, 14.41
  // either side of cx.
  const double tx = r * std::cos(a), ty = cy - r * std::sin(a);
  return shape::Union({shape::Circle(cx, cy, r), shape::Polygon({{cx, tip}, {cx + tx, ty}, {cx - tx, ty}})});
}

inline Canvas DrawWaterDrop() {
  Canvas c(48, 64);
  Shape drop = Drop(24, 40, 16);
  c.Fill(shape::Grow(drop, 2), Hex(0x1F6FC9));
  c.Fill(drop, paint::Linear(12, 10, Hex(0x9FE2FF), 36, 58, Hex(0x2E8BEA)));
  c.Fill(shape::Ellipse(17, 40, 4, 7), Color{1, 1, 1, 0.65});
  return c;
}

// A shallow puddle with ripples, laid over a flooded board.
inline Canvas DrawWaterPuddle() {
  Canvas c(256, 160);
  Shape puddle = shape::Union(
      {shape::Ellipse(128, 84, 110, 58), shape::Ellipse(70, 100, 56, 40), shape::Ellipse(190, 66, 52, 36)});
  c.Fill(puddle, paint::Radial(110, 70, 140, Hex(0x9FDFFF, 0.75), Hex(0x2F86D8, 0.6)), 2);
  // Subtracting the shrunken puddle leaves a 3 pixel band inside the edge. Working on the union
  // keeps the band off the seams where the ellipses overlap.
  c.Fill(shape::Subtract(puddle, shape::Grow(puddle, -3)), Hex(0xDFF6FF, 0.8));
  c.Fill(shape::Ring(128, 84, 30, 2.5), Hex(0xFFFFFF, 0.55));
  c.Fill(shape::Ring(128, 84, 48, 2.0), Hex(0xFFFFFF, 0.3));
  c.Fill(shape::Ellipse(96, 62, 16, 6), Color{1, 1, 1, 0.45});
  return c;
}

inline Canvas DrawSmokePuff() {
  Canvas c(96, 96);
  Shape cloud = shape::Union(
      {shape::Circle(34, 56, 20), shape::Circle(56, 48, 24), shape::Circle(46, 34, 18), shape::Circle(66, 64, 16)});
  // A softness of 6 fades coverage from full 6 pixels inside the edge to none 6 pixels outside it.
  c.Fill(cloud, paint::Radial(44, 36, 56, Hex(0xD9DCDF, 0.85), Hex(0x70767C, 0.75)), 6);
  c.Fill(shape::Circle(44, 34, 9), Color{1, 1, 1, 0.35}, 6);
  return c;
}

inline Canvas DrawRust() {
  Canvas c(96, 96);
  SynthRandom random(808);
  std::vector<Shape> blobs;
  for (int i = 0; i < 9; ++i)
    blobs.push_back(shape::Circle(random.Range(28, 68), random.Range(28, 68), random.Range(10, 20)));
  Shape patch = shape::Union(std::move(blobs));
  c.Fill(patch, paint::Radial(48, 48, 44, Hex(0xB5602A, 0.95), Hex(0x7A3A17, 0.85)), 3);
  for (int i = 0; i < 26; ++i) {
    double x = random.Range(22, 74), y = random.Range(22, 74);
    // Specks have a radius of at most 4, so a centre more than 4 pixels deep keeps them within the
    // patch. Rejected positions are not retried, so 26 is an upper limit.
    if (patch.d(x, y) < -4)
      c.Fill(shape::Circle(x, y, random.Range(1.5, 4)), random.Next() < 0.5 ? Hex(0x5A2A10, 0.8) : Hex(0xE08A4A, 0.7));
  }
  return c;
}

inline Canvas DrawSpark() {
  Canvas c(64, 64);
  Shape star = shape::Star(32, 32, 26, 5, 4);
  // The glow ends four radii out: 6 + 4 * 6 = 30 pixels from the centre, inside the 32 available.
  c.Glow(shape::Circle(32, 32, 6), Hex(0xFFC83A, 0.8), 6);
  c.Fill(star, Hex(0xFFF3B0));
  c.Fill(shape::Star(32, 32, 14, 3, 4, 45), Hex(0xFFFFFF, 0.9));
  c.Fill(shape::Circle(32, 32, 5), Hex(0xFFFFFF));
  return c;
}

// Twelve dots with a fading tail: rotated by the engine to spin.
inline Canvas DrawSpinner() {
  Canvas c(96, 96);
  for (int i = 0; i < 12; ++i) {
    double a = -std::numbers::pi / 2 + i * std::numbers::pi / 6;
    double x = 48 + std::cos(a) * 34, y = 48 + std::sin(a) * 34;
    // Dots run clockwise from the top, growing in size and opacity, so the brightest is the last
    // one, just before the top. Turned clockwise, the faint dots trail behind it.
    double t = (i + 1) / 12.0;
    c.Fill(shape::Circle(x, y + 1.5, 4 + 3 * t), Color{0, 0, 0, 0.2 * t}, 2);
    c.Fill(shape::Circle(x, y, 4 + 3 * t), Lerp(Hex(0x5FD0FF, 0.25), Hex(0xFFFFFF, 1.0), t));
  }
  return c;
}

// Cracks radiating from an impact point, with branches and a few glints.
inline Canvas DrawBrokenGlass() {
  Canvas c(512, 512);
  SynthRandom random(1701);
  const Vec hit{236, 248};
  std::vector<Shape> cracks, thin;
  const int rays = 11;
  for (int i = 0; i < rays; ++i) {
    // Eleven rays lie about 0.57 radians apart, so a jitter of 0.2 either way cannot make
    // neighbours swap places at the start.
    double a = i * 2 * std::numbers::pi / rays + random.Range(-0.2, 0.2);
    std::vector<Vec> pts = {hit};
    double len = 0, limit = random.Range(170, 260);
    while (len < limit) {
      double step = random.Range(24, 46);
      // The turn adds to the previous heading, so a crack wanders instead of zigzagging around a
      // straight line.
      a += random.Range(-0.25, 0.25);
      len += step;
      pts.push_back({pts.back().x + std::cos(a) * step, pts.back().y + std::sin(a) * step});
      if (random.Next() < 0.35) {
        double b = a + (random.Next() < 0.5 ? 0.7 : -0.7);
        double bl = random.Range(20, 60);
        thin.push_back(shape::Capsule(pts.back().x, pts.back().y, pts.back().x + std::cos(b) * bl,
                                      pts.back().y + std::sin(b) * bl, 0.8));
      }
    }
    cracks.push_back(shape::Polyline(pts, 1.4));
  }
  // Rings of short cross cracks around the impact.
  for (int ring = 0; ring < 2; ++ring) {
    double r = 40 + ring * 42;
    std::vector<Vec> pts;
    // Fifteen points for fourteen steps: the last returns to the first one's angle to close the
    // open polyline, but with its own random radius, so the ends can differ slightly.
    for (int k = 0; k <= 14; ++k) {
      double a = k * 2 * std::numbers::pi / 14;
      double rr = r + random.Range(-6, 6);
      pts.push_back({hit.x + std::cos(a) * rr, hit.y + std::sin(a) * rr});
    }
    thin.push_back(shape::Polyline(pts, 0.9));
  }
  // Merging the cracks lets one translucent fill paint each pixel once; separate fills would build
  // up brighter spots at the crossings.
  Shape heavy = shape::Union(std::move(cracks)), light = shape::Union(std::move(thin));
  c.Fill(shape::Move(heavy, 1.5, 1.5), Color{0, 0, 0, 0.45}, 1.5);
  c.Fill(shape::Move(light, 1, 1), Color{0, 0, 0, 0.35});
  c.Fill(heavy, Hex(0xFFFFFF, 0.92));
  c.Fill(light, Hex(0xFFFFFF, 0.75));
  c.Fill(shape::Circle(hit.x, hit.y, 14), Hex(0xFFFFFF, 0.35), 6);
  c.Fill(shape::Star(hit.x, hit.y, 20, 4, 6, 10), Hex(0xFFFFFF, 0.85));
  for (int i = 0; i < 5; ++i)
    c.Fill(shape::Star(random.Range(60, 450), random.Range(60, 450), 7, 1.6, 4), Hex(0xFFFFFF, 0.8));
  return c;
}

// The pooled module label's plate: the gold amount is written over its right part.
inline Canvas DrawModuleInfoPlate() {
  Canvas c(184, 64);
  Shape plate = shape::RoundRect(92, 31, 172, 48, 24);
  c.Fill(shape::Move(plate, 0, 3), Color{0, 0, 0, 0.3}, 3);
  c.Fill(shape::Grow(plate, 2), Hex(0xFFFFFF, 0.85));
  c.Fill(plate, paint::Vertical(8, Hex(0x36404D, 0.92), 56, Hex(0x1E242C, 0.92)));
  // The coin shares its centre with the plate's rounded left end: left edge 6 plus radius 24 is
  // 30.
  c.Fill(shape::Circle(30, 31, 15), Hex(0xB07812));
  c.Fill(shape::Circle(30, 31, 13.5), paint::Linear(18, 18, Hex(0xFFE890), 42, 44, Hex(0xE8A21C)));
  c.Fill(shape::Bolt(30, 31, 10, 15), Hex(0xFFF7D0));
  return c;
}

// The electric signal's ball of light; `light` is the brighter, warmer fast-signal look.
inline Canvas DrawSignalGlow(bool light) {
  Canvas c(64, 64);
  const Color halo = light ? Hex(0xFFE36A, 0.85) : Hex(0x46D6FF, 0.85);
  const Color core = light ? Hex(0xFFFBE8) : Hex(0xE8FCFF);
  c.Glow(shape::Circle(32, 32, light ? 9 : 7), halo, light ? 7 : 5.5);
  c.Fill(shape::Circle(32, 32, light ? 9 : 7), core);
  // The slower look points its rays straight up, down and sideways; the fast one turns them onto
  // the diagonals, so the two differ in outline as well as colour.
  c.Fill(shape::Star(32, 32, light ? 26 : 22, 2.4, 4, light ? 45 : 0), Alpha(core, 0.8));
  return c;
}

}  // namespace tools
