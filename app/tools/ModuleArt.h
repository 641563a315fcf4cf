/*
 * Paints modules, battery packs and battery gauges from simple shapes onto a new canvas, which is
 * returned by value. DrawModule picks the generation's ChipStyle, has Package lay down shadow,
 * pins and body, paints the type's mark on top and ends with the generation tag and tier medal.
 * Package hands back the body shape, whose box places the tag, the medal and many of the marks.
 * Paint order is depth: later fills cover earlier ones, so shadows and dark outlines come first.
 * The one thing kept between calls is the constant table in ModuleKinds.
 */
#pragma once

// Module chips (one look per slot type, refined per generation) and the
// battery packs. These are the pictures the board shows in its slots.

#include <cmath>
#include <string>
#include <vector>

#include "app/tools/Canvas.h"
#include "app/tools/EffectArt.h"
#include "app/tools/StrokeFont.h"

namespace tools {

// Slot types with a chip picture and the first generation that has them. Each
// generation from there on has two tiers (a module and the one it changes
// into): files are "<type>_<generation>_<tier>", as the module table names them.
struct ModuleKind {
  // DrawModule compares this key exactly, so it must match one of the strings tested there; an
  // unmatched one ends in the lightning-bolt branch.
  std::string type;
  int firstGeneration;
};

// The table is built on the first call and the same one is returned from then on, so holding the
// reference is fine. DrawModule does not consult firstGeneration; keeping to it is up to whoever
// loops over the table. A new entry also needs its own branch in DrawModule, or it gets the bolt
// picture.
inline const std::vector<ModuleKind>& ModuleKinds() {
  static const std::vector<ModuleKind> kinds = {
      {"cpu", 1}, {"ram", 1}, {"rom", 1},    {"camera", 1}, {"speaker", 1},     {"antenna", 1}, {"wifi", 2},
      {"gps", 2}, {"gpu", 3}, {"sensor", 3}, {"nfc", 4},    {"fingerprint", 4}, {"ai_chip", 5}, {"lidar", 5},
  };
  return kinds;
}
constexpr int kModuleTiers = 2;
constexpr int kBatteryTiers = 3;

namespace module_detail {

// The accent colours the type's mark, the thin frame, the generation tag and the medal, so
// changing it shifts them together.
struct ChipStyle {
  Color body, pins, accent;
};

// Later generations move from plain black and silver to deep colours and gold.
inline ChipStyle Style(int generation) {
  // Generation 5 is the default case, so a number outside 1 to 4 gets its black and gold too.
  switch (generation) {
    case 1:
      return {Hex(0x33363B), Hex(0xC9CED4), Hex(0x7FD4FF)};
    case 2:
      return {Hex(0x2B3A4F), Hex(0xCFD5DB), Hex(0x8CF0B4)};
    case 3:
      return {Hex(0x283C6E), Hex(0xE7C770), Hex(0xFFD95A)};
    case 4:
      return {Hex(0x4A2F73), Hex(0xEDCB6E), Hex(0xFF9EE0)};
    default:
      return {Hex(0x1E1F24), Hex(0xF3D27A), Hex(0xFFC83D)};
  }
}

// The gradient runs from corner to corner of the box, light at the top left. Pass the box of the
// shape being filled, otherwise the shine is stretched or cut off.
inline Paint Metal(const Box& b, Color base) {
  return paint::Linear(b.x0, b.y0, Lighter(base, 0.5), b.x1, b.y1, Darker(base, 0.25));
}

// A row of pins along one side of the body box; side 0 top, 1 right, 2 bottom, 3 left.
inline void Pins(Canvas& c, const Box& body, int side, int count, double length, const Color& metal) {
  const bool horizontal = side == 0 || side == 2;
  const double span = horizontal ? body.x1 - body.x0 : body.y1 - body.y0;
  // Dividing by count + 1 leaves a full pitch free at both ends, which keeps pins off the rounded
  // corners. Five pins on a 92 px side have a pitch of 15.3 and are 7.7 wide; the floor of 3 keeps
  // crowded pins visible.
  const double pitch = span / (count + 1), width = std::max(3.0, pitch * 0.5);
  for (int i = 1; i <= count; ++i) {
    double along = (horizontal ? body.x0 : body.y0) + pitch * i;
    double cx, cy, w, h;
    if (horizontal) {
      cx = along;
      // The pin is 4 longer than asked and shifted 2 inwards, so with length 9 it reaches 9
      // outside the body and 4 beneath it. The body, painted afterwards, hides the inner end and
      // no gap shows.
      cy = side == 0 ? body.y0 - length / 2 + 2 : body.y1 + length / 2 - 2;
      w = width;
      h = length + 4;
    } else {
      cy = along;
      cx = side == 3 ? body.x0 - length / 2 + 2 : body.x1 + length / 2 - 2;
      w = length + 4;
      h = width;
    }
    Shape pin = shape::RoundRect(cx, cy, w, h, std::min(w, h) * 0.35);
    c.Fill(shape::Grow(pin, 0.8), Darker(metal, 0.45));
    c.Fill(pin, Metal(pin.box, metal));
  }
}

// The chip package: pins, shadow, rim, glossy body and the orientation dot.
inline Shape Package(Canvas& c, double w, double h, int pinsAcross, int pinsDown, const ChipStyle& st, int generation) {
  // The body sits 2 px above the canvas centre, since its shadow falls downwards. DrawModule
  // repeats this centre as plain numbers (64, 62 on a 128 canvas and 58, 56 on a 116 one), so a
  // change here must be made there as well.
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0 - 2;
  const Shape body = shape::RoundRect(cx, cy, w, h, std::min(w, h) * 0.14);
  const Box b = body.box;
  c.Fill(shape::Move(shape::Grow(body, 6), 0, 5), Color{0, 0, 0, 0.3}, 6);
  // Pins go on after the shadow and before the body, which has to cover their inner ends. A count
  // of 0 leaves that pair of sides bare.
  if (pinsAcross > 0) {
    Pins(c, b, 0, pinsAcross, 9, st.pins);
    Pins(c, b, 2, pinsAcross, 9, st.pins);
  }
  if (pinsDown > 0) {
    Pins(c, b, 1, pinsDown, 9, st.pins);
    Pins(c, b, 3, pinsDown, 9, st.pins);
  }
  c.Sticker(body, st.body, 2.0);
  c.Fill(shape::Circle(b.x0 + 9, b.y0 + 9, 3.2), Lighter(st.body, 0.45));
  // Higher generations carry a thin accent frame.
  if (generation >= 3)
    c.Fill(shape::Subtract(shape::Grow(body, -4), shape::Grow(body, -6)),
           Alpha(st.accent, 0.55 + 0.1 * (generation - 3)));
  return body;
}

// The text is painted twice, first as a soft dark copy 1.2 px lower, so that it stays readable on
// light and dark bodies alike.
inline void Label(Canvas& c, const std::string& text, double cx, double cy, double height, Color color) {
  TextStyle ts{height, 0.13, 0.28};
  c.Fill(shape::Move(TextShape(text, cx, cy, ts), 0, 1.2), Color{0, 0, 0, 0.35}, 1.5);
  c.Fill(TextShape(text, cx, cy, ts), color);
}

// The tag takes the lower right corner of the body. The labels along the bottom edge in DrawModule
// are moved 8 to 14 px left of centre to leave it room.
inline void GenerationTag(Canvas& c, const Shape& body, int generation, const ChipStyle& st) {
  const Box b = body.box;
  Label(c, Numbered("G", generation), b.x1 - 15, b.y1 - 11, 9, Alpha(st.accent, 0.95));
}

inline Shape Spreader(Canvas& c, double cx, double cy, double size, Color tint) {
  Shape s = shape::RoundRect(cx, cy, size, size, size * 0.12);
  c.Fill(shape::Grow(s, 1.5), Darker(tint, 0.5));
  c.Fill(s, paint::Linear(s.box.x0, s.box.y0, Lighter(tint, 0.55), s.box.x1, s.box.y1, Darker(tint, 0.15)));
  return s;
}

// Quarter arcs of a wifi mark, opening upwards from (cx, cy).
inline Shape WifiArc(double cx, double cy, double r, double thickness) {
  // The triangle's sides rise at 45 degrees, which cuts a quarter out of the ring. Its flat top
  // lies 2r above the centre, well clear of the ring at r, so it does not clip the arc.
  Shape wedge = shape::Polygon({{cx, cy}, {cx - r * 2, cy - r * 2}, {cx + r * 2, cy - r * 2}});
  return shape::Intersect(shape::Ring(cx, cy, r, thickness), wedge);
}

}  // namespace module_detail

namespace module_detail {

// A small "+" medal in the corner marks the improved tier of a generation.
inline void TierMark(Canvas& c, const Shape& body, int tier, const ChipStyle& st) {
  if (tier < 2) return;
  const Box b = body.box;
  // The medal's centre is 4 px inside the top right corner and its radius is 10, so it hangs 6 px
  // over the body's edges; the canvas needs that margin.
  const double x = b.x1 - 4, y = b.y0 + 4;
  c.Sticker(shape::Circle(x, y, 10), st.accent, 2, 2, Hex(0xFFFFFF));
  c.Fill(shape::Capsule(x - 5, y, x + 5, y, 2), Darker(st.body, 0.3));
  c.Fill(shape::Capsule(x, y - 5, x, y + 5, 2), Darker(st.body, 0.3));
}

inline Shape SquareChip(Canvas& c, double size, const ChipStyle& st, int generation) {
  // Integer division adds a pin per side every second generation: at size 80, generations 1 and 2
  // have 4, 3 and 4 have 5, and 5 has 6.
  const int pins = 4 + (generation - 1) / 2 + (size > 85 ? 1 : 0);
  return Package(c, size, size, pins, pins, st, generation);
}

}  // namespace module_detail

// The chip picture of one module: its slot type's look in the generation's
// colours, with a "+" medal for the second tier.
inline Canvas DrawModule(const std::string& type, int generation, int tier = 1) {
  using namespace module_detail;
  ChipStyle st = Style(generation);
  // This has to come before Package and the marks, which read the accent from st, so that the
  // whole picture of the second tier is brighter.
  if (tier >= 2) st.accent = Lighter(st.accent, 0.2);
  const Color white = Hex(0xF4F7FA);
  const int extra = generation - 1;  // denser pins on later generations
  // Each branch calls this last, just before returning its canvas, so that the tag and medal lie
  // over the type's mark. It reads st by reference and so sees the brightened accent.
  auto finish = [&](Canvas& c, const Shape& body) {
    GenerationTag(c, body, generation, st);
    TierMark(c, body, tier, st);
  };
  if (type == "cpu" || type == "gpu" || type == "ai_chip") {
    Canvas c(128, 128);
    Shape body = Package(c, 92, 92, 5 + extra, 5 + extra, st, generation);
    const double cx = 64, cy = 62;
    if (type == "ai_chip") {
      // A little neural net: three layers of nodes, every node linked to the next layer.
      const double xs[3] = {cx - 24, cx, cx + 24};
      const int counts[3] = {3, 2, 3};
      std::vector<Vec> nodes[3];
      // Layers are centred on cy - 8 whatever their size: with cy = 62, three nodes land at y 34,
      // 54 and 74, and two at 44 and 64.
      for (int l = 0; l < 3; ++l)
        for (int k = 0; k < counts[l]; ++k) nodes[l].push_back({xs[l], cy - 8 - (counts[l] - 1) * 10.0 + k * 20});
      // Links are painted before the nodes, so the discs cover the line ends.
      for (int l = 0; l < 2; ++l)
        for (Vec a : nodes[l])
          for (Vec b : nodes[l + 1]) c.Fill(shape::Capsule(a.x, a.y, b.x, b.y, 1.3), Alpha(st.accent, 0.6));
      for (const auto& layer : nodes)
        for (Vec n : layer) c.Fill(shape::Circle(n.x, n.y, 5), st.accent);
      Label(c, "AI", cx - 8, cy + 26, 11, white);
      finish(c, body);
      return c;
    }
    Color tint = type == "cpu" ? Hex(0xB9C2CC) : Lerp(st.accent, Hex(0x9A7CFF), 0.5);
    Spreader(c, cx, cy - 4, 52, tint);
    if (type == "gpu") {
      for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row. The tiles sit 11 px either side of (cx, cy - 4),
        // the spreader's own centre, with 6 px gaps between them.
        double x = cx - 11 + (i % 2) * 22, y = cy - 15 + (i / 2) * 22;
        c.Fill(shape::RoundRect(x, y, 16, 16, 3), Alpha(Darker(tint, 0.35), 0.75));
      }
      Label(c, "GPU", cx - 8, cy + 28, 10, white);
    } else {
      Label(c, "CPU", cx, cy - 4, 15, Darker(st.body, 0.2));
    }
    finish(c, body);
    return c;
  }
  if (type == "ram" || type == "rom") {
    const bool ram = type == "ram";
    Canvas c(ram ? 156 : 132, ram ? 96 : 108);
    // The zero keeps pins off the short sides; memory chips have them along the top and bottom,
    // from 8 a side for RAM and 6 for ROM in generation 1.
    Shape body = Package(c, ram ? 128 : 100, ram ? 62 : 74, ram ? 8 + extra : 6 + extra, 0, st, generation);
    const Box b = body.box;
    if (ram) {
      for (int i = 0; i < 4; ++i)
        c.Fill(shape::RoundRect(b.x0 + 20 + i * 29, (b.y0 + b.y1) / 2 - 6, 20, 22, 3), Alpha(st.accent, 0.28));
      Label(c, "RAM", (b.x0 + b.x1) / 2 - 12, b.y1 - 14, 11, white);
    } else {
      // The parity of row + col alternates the opacity, giving a checkerboard of memory cells.
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col)
          c.Fill(shape::RoundRect(b.x0 + 17 + col * 13, b.y0 + 14 + row * 10, 9, 6, 1.5),
                 Alpha(st.accent, (row + col) % 2 ? 0.55 : 0.3));
      Label(c, "ROM", (b.x0 + b.x1) / 2 - 14, b.y1 - 13, 10, white);
    }
    finish(c, body);
    return c;
  }
  if (type == "camera" || type == "lidar") {
    Canvas c(128, 128);
    Shape body = Package(c, 96, 96, 0, 0, st, generation);
    const bool lidar = type == "lidar";
    // The camera lens grows with the generation, from radius 31 to 35. The lidar lens is smaller
    // and further left to make room for the dot window: its rim ends at 54 + 27 = 81, exactly
    // where the window begins.
    const double cx = lidar ? 54 : 62, cy = lidar ? 56 : 60, r = lidar ? 24 : 30 + generation;
    // The lens is stacked from the back: shadow, metal rim, dark barrel, glass, pupil, then two
    // highlights. Sizes after the barrel are fractions of r, so they follow the lens as it grows.
    c.Fill(shape::Circle(cx, cy + 3, r + 4), Color{0, 0, 0, 0.35}, 4);
    c.Fill(shape::Circle(cx, cy, r + 3), paint::Linear(cx - r, cy - r, Hex(0xE8ECF0), cx + r, cy + r, Hex(0x6B7178)));
    c.Fill(shape::Circle(cx, cy, r - 1), Hex(0x101318));
    const Color glass = lidar ? Hex(0x7A3AD6) : Hex(0x3A5BD6);
    c.Fill(shape::Circle(cx, cy, r * 0.68), paint::Radial(cx - 6, cy - 8, r * 0.9, glass, Hex(0x0B0F2A)));
    c.Fill(shape::Circle(cx, cy, r * 0.3), Hex(0x05060C));
    c.Fill(shape::Ellipse(cx - r * 0.32, cy - r * 0.36, r * 0.2, r * 0.13), Color{1, 1, 1, 0.75});
    c.Fill(shape::Circle(cx + r * 0.3, cy + r * 0.34, r * 0.07), Color{1, 1, 1, 0.45});
    const Box b = body.box;
    if (lidar) {
      // The scanner's dot window beside the lens.
      c.Fill(shape::RoundRect(b.x1 - 20, cy, 22, 44, 8), Hex(0x101318));
      for (int k = 0; k < 8; ++k)
        c.Fill(shape::Circle(b.x1 - 24 + (k % 2) * 8, cy - 15 + (k / 2) * 10, 2.2), Alpha(st.accent, 0.9));
    } else {
      c.Fill(shape::Circle(b.x1 - 12, b.y0 + 12, 5),
             paint::Radial(b.x1 - 13, b.y0 + 11, 6, Hex(0xFFFBE0), Hex(0xF2C14E)));
    }
    finish(c, body);
    return c;
  }
  if (type == "speaker") {
    Canvas c(148, 92);
    Shape body = Package(c, 122, 58, 0, 0, st, generation);
    const Box b = body.box;
    Shape grille = shape::RoundRect((b.x0 + b.x1) / 2 - 8, (b.y0 + b.y1) / 2, 84, 36, 18);
    c.Fill(grille, Darker(st.body, 0.45));
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 9; ++col) {
        // Odd rows move half a pitch to the right, which staggers the holes.
        double x = (b.x0 + b.x1) / 2 - 8 - 36 + col * 9 + (row % 2) * 4.5, y = (b.y0 + b.y1) / 2 - 9 + row * 9;
        // d is the signed distance to the grille's edge, negative inside. Asking for more than 4
        // px keeps a hole of radius 2.4 whole. The first hole of row 0, at (30, 35), is 3 px
        // inside the curved end and is dropped; the next, at (39, 35), is about 8.5 inside and is
        // drawn.
        if (grille.d(x, y) < -4) c.Fill(shape::Circle(x, y, 2.4), Lighter(st.body, 0.35));
      }
    // Both y values of the box are 0, so the metal gradient runs purely from left to right across
    // the 12 px button.
    c.Fill(shape::Circle(b.x1 - 16, (b.y0 + b.y1) / 2 - 6, 6), Metal({b.x1 - 22, 0, b.x1 - 10, 0}, st.pins));
    finish(c, body);
    return c;
  }
  if (type == "fingerprint") {
    Canvas c(116, 116);
    Shape body = Package(c, 84, 84, 0, 0, st, generation);
    const double cx = 58, cy = 56;
    Shape pad = shape::Circle(cx, cy, 32);
    c.Fill(pad, paint::Radial(cx - 8, cy - 10, 44, Lighter(st.body, 0.3), Darker(st.body, 0.3)));
    c.Fill(shape::Ring(cx, cy, 32, 2.5), Metal(pad.box, st.pins));
    std::vector<Shape> ridges;
    for (int k = 0; k < 5; ++k) ridges.push_back(shape::Ring(cx, cy + 6, 5 + k * 5, 2));
    // The rings, of radius 5 to 25, are cut to a finger-shaped oval 20 px to either side, so the
    // outer ones become open ridges at the sides and bottom.
    Shape print = shape::Intersect(shape::Union(std::move(ridges)), shape::Ellipse(cx, cy + 2, 20, 26));
    c.Fill(print, st.accent);
    finish(c, body);
    return c;
  }
  // The small square modules: a mark on a compact package.
  Canvas c(116, 116);
  // Types that reach this point share the compact package and differ in the mark alone; the larger
  // layouts have already returned.
  Shape body = SquareChip(c, 80, st, generation);
  const double cx = 58, cy = 56;
  if (type == "wifi") {
    for (int i = 0; i < 3; ++i) c.Fill(WifiArc(cx, cy + 18, 12 + i * 11, 5), Alpha(st.accent, 1.0 - 0.15 * i));
    c.Fill(shape::Circle(cx, cy + 18, 4.5), st.accent);
  } else if (type == "antenna") {
    for (int i = 0; i < 4; ++i) {
      // The bars grow from 10 to 37 px. Subtracting h / 2 from the centre puts all four feet on
      // the same line, cy + 18.
      double h = 10 + i * 9;
      c.Fill(shape::RoundRect(cx - 21 + i * 14, cy + 18 - h / 2, 9, h, 2.5), Alpha(st.accent, 0.55 + 0.15 * i));
    }
  } else if (type == "gps") {
    // Turning the drop about the point it was built from keeps the white dot, drawn at that same
    // point, in place. The gradient below reads the box of the turned shape.
    Shape pin = shape::Rotate(Drop(cx, cy - 6, 15), cx, cy - 6, 180);
    c.Fill(shape::Grow(pin, 2), Darker(Hex(0xE8534A), 0.4));
    c.Fill(pin, paint::Vertical(pin.box.y0, Hex(0xFF8A7A), pin.box.y1, Hex(0xE0443A)));
    c.Fill(shape::Circle(cx, cy - 6, 6), Hex(0xFFFFFF));
    c.Fill(shape::Ellipse(cx, cy + 24, 16, 4), Alpha(st.accent, 0.6));
  } else if (type == "sensor") {
    c.Fill(shape::Circle(cx, cy, 20), Hex(0x0D1016));
    c.Fill(shape::Ring(cx, cy, 20, 3), Metal({cx - 20, cy - 20, cx + 20, cy + 20}, st.pins));
    c.Fill(shape::Circle(cx, cy, 9), paint::Radial(cx - 2, cy - 2, 10, Hex(0xFF9A8A), Hex(0xC0262A)));
    c.Fill(shape::Circle(cx - 3, cy - 3, 3), Color{1, 1, 1, 0.7});
  } else if (type == "nfc") {
    for (int i = 0; i < 2; ++i) {
      // WifiArc opens upwards, so a quarter turn each way lays the two sets on their sides, back
      // to back, around centres 8 px apart.
      c.Fill(shape::Rotate(WifiArc(cx - 4, cy, 10 + i * 9, 4), cx - 4, cy, 90), Alpha(st.accent, 1.0 - 0.2 * i));
      c.Fill(shape::Rotate(WifiArc(cx + 4, cy, 10 + i * 9, 4), cx + 4, cy, -90), Alpha(st.accent, 1.0 - 0.2 * i));
    }
    Label(c, "NFC", cx - 10, cy + 24, 9, white);
  } else {
    // Reached by a type that none of the tests above knows: it is drawn as a bolt rather than
    // reported, so a misspelt name shows up as this picture.
    Shape bolt = shape::Bolt(cx, cy - 2, 36, 50);
    c.Fill(shape::Grow(bolt, 2.5), Darker(Hex(0xF2B92E), 0.45));
    c.Fill(bolt, paint::Vertical(bolt.box.y0, Hex(0xFFF2A0), bolt.box.y1, Hex(0xF2A922)));
  }
  finish(c, body);
  return c;
}

namespace module_detail {

// As in Style, the default serves generation 5 and numbers outside 1 to 4.
inline Color BatteryColor(int generation) {
  switch (generation) {
    case 1:
      return Hex(0x43B75A);
    case 2:
      return Hex(0x3C8DE0);
    case 3:
      return Hex(0x8B5CE0);
    case 4:
      return Hex(0xF08A2E);
    default:
      return Hex(0xE9B732);
  }
}

}  // namespace module_detail

// A battery pack: the generation's colour and "G<n>" on the label, one star per tier
// ("battery_<generation>_<tier>", as the battery table names them).
inline Canvas DrawBattery(int generation, int tier) {
  using namespace module_detail;
  Canvas c(160, 232);
  const Color color = BatteryColor(generation);
  const double cx = 80;
  Shape nub = shape::RoundRect(cx, 22, 56, 22, 7);
  Shape body = shape::RoundRect(cx, 124, 124, 184, 22);
  c.Fill(shape::Move(shape::Grow(body, 6), 0, 6), Color{0, 0, 0, 0.3}, 7);
  // The terminal is painted before the casing and reaches 1 px below its top edge (33 against 32),
  // so the two join without a gap.
  c.Sticker(nub, Hex(0xB9C0C8), 2.5);
  c.Sticker(body, Hex(0x2C3036), 3.0);
  Shape band = shape::RoundRect(cx, 128, 104, 122, 14);
  c.Sticker(band, color, 0);
  Shape bolt = shape::Bolt(cx, 116, 48, 70);
  c.Fill(shape::Grow(bolt, 3), Darker(color, 0.5));
  c.Fill(bolt, paint::Vertical(bolt.box.y0, Hex(0xFFFBE6), bolt.box.y1, Hex(0xFFE27A)));
  Label(c, Numbered("G", generation), cx, 170, 13, Hex(0xFFFFFF));
  const Color mark = Hex(0xFFFFFF, 0.9);
  c.Fill(shape::Capsule(cx - 6, 52, cx + 6, 52, 2.4), mark);
  c.Fill(shape::Capsule(cx, 46, cx, 58, 2.4), mark);
  // Stars are 20 px apart and centred as a row: tier 1 gives x 80, tier 2 gives 70 and 90, tier 3
  // gives 60, 80 and 100. They sit on the casing below the coloured band, which ends at 189.
  for (int i = 0; i < tier; ++i) c.Fill(shape::Star(cx - (tier - 1) * 10 + i * 20, 204, 7.5, 3.4, 5), Hex(0xFFE07A));
  return c;
}

// The capacity gauge's five pictures, from nearly empty (0) to full (4).
inline Canvas DrawBatteryLevel(int level) {
  // Expects a level from 0 to 4. The colour is red at 0, orange at 1 and green from 2 up.
  Canvas c(112, 56);
  const Color fill = level == 0 ? Hex(0xE8483F) : level == 1 ? Hex(0xF2A32E) : Hex(0x4CC75E);
  Shape shell = shape::RoundRect(52, 28, 92, 44, 10);
  Shape tip = shape::RoundRect(102, 28, 10, 18, 4);
  c.Sticker(tip, Hex(0xDDE3E8), 2, 0, Hex(0x4A5058));
  c.Sticker(shell, Hex(0x2C3036), 2.5, 3);
  // Level 1 gives two bars and level 4 gives five, so level 0 differs from the others by its
  // narrower bar as well as its colour.
  const int bars = level == 0 ? 1 : level + 1;  // an empty battery still shows a red sliver
  for (int i = 0; i < bars; ++i) {
    // Five bars fill the shell: the first starts at 12.5 and the fifth ends at 91.5, 6.5 px from
    // the shell's ends at 6 and 98. A sixth would run over the edge.
    Shape bar = shape::RoundRect(19 + i * 16.5, 28, level == 0 ? 8 : 13, 30, 4);
    c.Sticker(bar, fill, 0);
  }
  return c;
}

}  // namespace tools
