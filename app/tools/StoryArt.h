/*
 * Builds the pictures as layered paintings on a 720 by 1280 canvas. A picture function takes no
 * arguments, creates its own canvas, fills in the backdrop and then paints from back to front, so
 * the order of calls decides what hides what. The helpers in story_detail paint one motif onto the
 * canvas they are handed and keep no state between calls. Scattered details come from generators
 * with seeds written into the code, so changing a seed rearranges that scatter and leaves the rest
 * alone. The finished canvas is returned by value to the caller.
 */
#pragma once

// Full-screen story pictures, wordless so they need no translation: the
// prologue (an old phone, the board inside, the board growing), the three
// epilogues after a reassemble and their follow-up, and the two frames of the
// board-upgrade cartoon.

#include <cmath>
#include <string>
#include <vector>

#include "app/tools/BoardArt.h"
#include "app/tools/BoardPicture.h"
#include "app/tools/Canvas.h"
#include "app/tools/EffectArt.h"
#include "app/tools/ModuleArt.h"
#include "app/tools/SoundSynth.h"
#include "app/tools/StrokeFont.h"
#include "app/tools/UiArt.h"

namespace tools {

// The scenes below write their positions as plain pixel numbers, such as 360 for the middle
// column, so changing these sizes alone would not move or rescale the artwork.
constexpr int kStoryWide = 720, kStoryHigh = 1280;

namespace story_detail {

// The rectangle is two pixels larger than the picture in both directions, which puts its edges one
// pixel outside the canvas instead of on the border pixels.
inline void Backdrop(Canvas& c, Color top, Color bottom) {
  c.Fill(shape::RoundRect(kStoryWide / 2.0, kStoryHigh / 2.0, kStoryWide + 2, kStoryHigh + 2, 0),
         paint::Vertical(0, top, kStoryHigh, bottom));
}

// Splits the circle into count equal sectors and fills the first half of each. With 18 rays a
// sector is 20 degrees: 10 painted, then 10 left open. The length of 1600 exceeds the canvas
// diagonal of about 1469, so the outer ends stay out of sight for any centre on the canvas.
inline void Rays(Canvas& c, double cx, double cy, Color color, int count = 18) {
  for (int i = 0; i < count; ++i) {
    double a0 = i * 2 * std::numbers::pi / count, a1 = a0 + std::numbers::pi / count;
    c.Fill(shape::Polygon({{cx, cy},
                           {cx + std::cos(a0) * 1600, cy + std::sin(a0) * 1600},
                           {cx + std::cos(a1) * 1600, cy + std::sin(a1) * 1600}}),
           color);
  }
}

// The desk runs from top down to 20 pixels below the picture. For top = 1000 the centre is 1150
// and the height 300, which covers 1000 to 1300, so the lower edge is hidden.
inline void Desk(Canvas& c, double top) {
  Shape desk =
      shape::RoundRect(kStoryWide / 2.0, (top + kStoryHigh) / 2.0 + 10, kStoryWide + 40, kStoryHigh - top + 20, 0);
  c.Fill(desk, paint::Vertical(top, Hex(0xA8693A), kStoryHigh, Hex(0x6E4023)));
  c.Fill(shape::RoundRect(kStoryWide / 2.0, top + 6, kStoryWide + 40, 12, 0), Hex(0xC98A52));
  for (int i = 0; i < 4; ++i)
    c.Fill(shape::Capsule(-20, top + 60 + i * 70, kStoryWide + 20, top + 80 + i * 70, 2), Hex(0x5C3419, 0.25));
}

// Walks nine jagged lines outward from the hit point. They start about 40 degrees apart with at
// most 0.25 radians of jitter, so neighbours begin at least 0.19 radians apart. The same seed
// repeats the same pattern.
inline void Cracks(Canvas& c, const Shape& clip, Vec hit, double reach, uint64_t seed) {
  SynthRandom random(seed);
  std::vector<Shape> lines;
  for (int i = 0; i < 9; ++i) {
    double a = i * 2 * std::numbers::pi / 9 + random.Range(-0.25, 0.25), len = 0;
    std::vector<Vec> pts = {hit};
    // The length is summed along the path, bends included, and tested before the step is added. A
    // line can therefore end up to one step, 34 pixels, past reach.
    while (len < reach) {
      double step = random.Range(18, 34);
      a += random.Range(-0.3, 0.3);
      len += step;
      pts.push_back({pts.back().x + std::cos(a) * step, pts.back().y + std::sin(a) * step});
    }
    lines.push_back(shape::Polyline(pts, 1.3));
  }
  // Joining the lines before filling keeps the translucent colour even where they crowd together
  // at the hit point. Clipping to the given shape stops them from running over the phone's body.
  c.Fill(shape::Intersect(shape::Union(std::move(lines)), clip), Hex(0xDDE8F5, 0.85));
}

// The crescent is a disc with a slightly smaller disc, shifted right and up, cut out of it, so the
// lit part lies at the lower left. The glow uses the uncut disc and goes first, which keeps the
// halo round.
inline void Moon(Canvas& c, double cx, double cy, double r) {
  c.Glow(shape::Circle(cx, cy, r), Hex(0xFFF3C0, 0.3), r * 0.3);
  c.Fill(shape::Subtract(shape::Circle(cx, cy, r), shape::Circle(cx + r * 0.45, cy - r * 0.25, r * 0.85)),
         Hex(0xFFF1B8));
}

// The tail points down and to the left, so the speaker belongs there. With the centre at (620,
// 520) and r = 44 its tip lands near (578, 584).
inline void Bubble(Canvas& c, double cx, double cy, double r, const std::string& mark) {
  Shape b = shape::Union(
      {shape::Circle(cx, cy, r),
       shape::Polygon({{cx - r * 0.5, cy + r * 0.6}, {cx - r * 0.95, cy + r * 1.45}, {cx + r * 0.05, cy + r * 0.85}})});
  c.Sticker(b, Hex(0xFFFFFF), 3, 5, Hex(0x2A3550));
  // The text style is filled by position: height, weight, spacing. Reordering the fields of
  // TextStyle would silently change this mark.
  c.Fill(TextShape(mark, cx, cy, {r * 0.95, 0.15, 0.2}), Hex(0x2A3550));
}

// The area bounds the centres of the pieces, so a piece may stick out of it by about half its
// size. Turning by up to 180 degrees covers every orientation, because a rectangle looks the same
// after half a turn.
inline void Confetti(Canvas& c, int count, uint64_t seed, const Box& area) {
  SynthRandom random(seed);
  const Color colors[] = {Hex(0xFF6B6B), Hex(0xFFD93D), Hex(0x6BCB77), Hex(0x4D96FF), Hex(0xC77DFF)};
  for (int i = 0; i < count; ++i) {
    double x = random.Range(area.x0, area.x1), y = random.Range(area.y0, area.y1);
    Shape bit =
        shape::Rotate(shape::RoundRect(x, y, random.Range(10, 18), random.Range(5, 8), 2), x, y, random.Range(0, 180));
    // Next() stays below 1, so the product picks index 0 to 4. The factor and the modulus both
    // have to follow the number of colours.
    c.Fill(bit, colors[static_cast<int>(random.Next() * 5) % 5]);
  }
}

inline void Gear(Canvas& c, double cx, double cy, double r, Color color) {
  Shape teeth = shape::Star(cx, cy, r, r * 0.78, 10);
  // The hole is subtracted after the disc and teeth are joined; cut from the teeth alone, it would
  // be filled again by the disc.
  Shape gear = shape::Subtract(shape::Union({shape::Grow(teeth, r * 0.06), shape::Circle(cx, cy, r * 0.8)}),
                               shape::Circle(cx, cy, r * 0.3));
  c.Sticker(gear, color, 3, 4);
}

// The body spans cy - 0.3h to cy + 0.5h and the lid cy - 0.44h to cy - 0.22h, so the lid overlaps
// the body. The body's ribbon has to be painted before the lid, and the lid's own ribbon after it;
// the knot goes last to cover the spot where the two loops meet.
inline void GiftBox(Canvas& c, double cx, double cy, double w, double h) {
  Shape box = shape::RoundRect(cx, cy + h * 0.1, w, h * 0.8, 14);
  Shape lid = shape::RoundRect(cx, cy - h * 0.33, w * 1.12, h * 0.22, 12);
  c.Sticker(box, Hex(0xE8505B), 3, 8);
  c.Fill(shape::RoundRect(cx, cy + h * 0.1, w * 0.16, h * 0.8, 0), Hex(0xFFD447));
  c.Sticker(lid, Hex(0xF0626C), 3, 4);
  c.Fill(shape::RoundRect(cx, cy - h * 0.33, w * 0.16, h * 0.22, 0), Hex(0xFFD447));
  for (double side : {-1.0, 1.0}) {
    Shape loop = shape::Ellipse(cx + side * w * 0.14, cy - h * 0.5, w * 0.14, h * 0.08);
    c.Sticker(loop, Hex(0xFFD447), 3, 0, Hex(0xC79A1E));
  }
  c.Sticker(shape::Circle(cx, cy - h * 0.47, w * 0.06), Hex(0xFFE07A), 3, 0, Hex(0xC79A1E));
}

}  // namespace story_detail

// Night, an old phone with a cracked screen; the spark peeks out, curious.
inline Canvas DrawProlog1() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0x1A1E4A), Hex(0x4A2F6E));
  Shape window = shape::RoundRect(190, 300, 260, 300, 18);
  c.Sticker(shape::Grow(window, 14), Hex(0x8C6A4A), 0, 6);
  // The gradient's limits, 150 and 450, are the top and bottom of the window: centre 300, height
  // 300. Move them together with the window.
  c.Fill(window, paint::Vertical(150, Hex(0x0F1640), 450, Hex(0x2B3A7A)));
  Moon(c, 240, 250, 46);
  Sparkles(c, {80, 170, 300, 440}, 7, 31, Hex(0xFFF6D0));
  // The window bars come after the moon and the stars so that these appear to be outside the
  // glass.
  c.Fill(shape::RoundRect(190, 300, 10, 300, 0), Hex(0x8C6A4A));
  c.Fill(shape::RoundRect(190, 300, 260, 10, 0), Hex(0x8C6A4A));
  Desk(c, 1000);
  DrawMascot(c, 540, 640, 46, false);
  Bubble(c, 620, 520, 44, "?");
  // The phone is painted after the mascot and covers part of it, which makes the spark peek out
  // from behind the right edge at x = 530.
  DrawPhone(c, 380, 760, 300, 520, Hex(0x5A6070), [](Canvas& cv, const Shape& screen) {
    cv.Fill(screen, paint::Vertical(screen.box.y0, Hex(0x1A2030), screen.box.y1, Hex(0x0A0D14)));
    Cracks(cv, screen, {420, 640}, 300, 41);
  });
  return c;
}

// Inside the phone: the spark runs along the copper from the battery.
inline Canvas DrawProlog2() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0x1D5C6B), Hex(0x123040));
  Rays(c, 360, 620, Color{1, 1, 1, 0.04});
  Shape frame = shape::RoundRect(360, 640, 520, 1000, 70);
  c.Sticker(frame, Hex(0xB8C2CC), 5, 12);
  c.Fill(shape::Grow(frame, -18), Hex(0x202833));
  c.Blit(DrawBoard(1), 360, 640, 0.72);
  c.Blit(DrawBoardLine(1), 360, 640, 0.72);
  const std::vector<Vec>& route = BoardRoute(1);
  // Repeats for single points what the two board blits do to the whole picture: scale by 0.72
  // about (360, 640). A board pixel at (100, 200) lands at (172.8, 323.2). Change the blits and
  // these constants together, or the battery and the spark drift off the copper.
  auto place = [&](Vec p) {
    Vec px = BoardToPixel(p.x, p.y);
    return Vec{360 + (px.x - 360) * 0.72, 640 + (px.y - 640) * 0.72};
  };
  Vec start = place(route.front());
  c.Blit(DrawBattery(1, 1), start.x - 70, start.y + 20, 0.55);
  // The spark rides the left side of the route with a trail behind it.
  Vec a = place(route[9]), b = place(route[10]);
  // Six fading dots lie between route points 9 and 10, from t = 0.45 back to 0.15, shrinking from
  // radius 18 to 6. The mascot follows at t = 0.5, ahead of them and on top. The route must have
  // at least 11 points.
  for (int i = 0; i < 6; ++i) {
    double t = 0.45 - i * 0.06;
    Vec p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    c.Fill(shape::Circle(p.x, p.y, 18 - i * 2.4), Hex(0xFFE36A, 0.5 - i * 0.07), 3);
  }
  Vec head{a.x + (b.x - a.x) * 0.5, a.y + (b.y - a.y) * 0.5};
  DrawMascot(c, head.x + 6, head.y, 40);
  Sparkles(c, {120, 200, 600, 1100}, 9, 52);
  return c;
}

// The board grows: chips in their slots, coins flying, a level-up.
inline Canvas DrawProlog3() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0x5CC3F0), Hex(0x2C7FC9));
  Rays(c, 360, 560, Color{1, 1, 1, 0.08});
  BoardWithChips(c, 360, 640, 900, 2, true);
  Canvas coin = DrawCoin();
  SynthRandom random(63);
  for (int i = 0; i < 9; ++i) c.Blit(coin, random.Range(80, 640), random.Range(120, 520), random.Range(0.8, 1.4));
  c.Blit(DrawLevelup(2), 250, 180, 1.4);
  DrawMascot(c, 560, 1120, 70);
  Sparkles(c, {40, 80, 680, 1240}, 12, 64);
  return c;
}

// Fully reassembled: the phone shines.
inline Canvas DrawEpilogue1() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0xFFC65C), Hex(0xF07F3A));
  Rays(c, 360, 600, Color{1, 1, 1, 0.13});
  // The circle and its gradient share the radius 330, so the white has faded to nothing at the rim
  // and shows no edge.
  c.Fill(shape::Circle(360, 600, 330), paint::Radial(360, 600, 330, Hex(0xFFFFFF, 0.55), Hex(0xFFFFFF, 0.0)));
  DrawPhone(c, 360, 640, 320, 600, Hex(0xE3B341),
            [](Canvas& cv, const Shape& screen) { DrawMiniBoard(cv, screen, 5, true); });
  DrawMascot(c, 170, 1050, 66);
  Sparkles(c, {60, 120, 660, 1200}, 16, 71, Hex(0xFFFFFF));
  return c;
}

// The phone goes out as a present.
inline Canvas DrawEpilogue2() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0xFFD6E8), Hex(0xB8A6F0));
  DrawPhone(c, 360, 560, 240, 440, Hex(0xE3B341),
            [](Canvas& cv, const Shape& screen) { DrawMiniBoard(cv, screen, 5, true); });
  // Painted after the phone, so the box covers the phone's lower end and the phone seems to rise
  // out of the present.
  GiftBox(c, 360, 900, 460, 420);
  DrawMascot(c, 600, 420, 54);
  Confetti(c, 60, 81, {20, 60, 700, 1240});
  return c;
}

// Morning after: a fresh board, the spark waves, ready to start again.
inline Canvas DrawEpilogue3() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0xFF9E6B), Hex(0xFFE3A3));
  c.Glow(shape::Circle(360, 860, 150), Hex(0xFFF3B0, 0.5), 60);
  c.Fill(shape::Circle(360, 860, 150), Hex(0xFFF0A0));
  Shape hills = shape::Union({shape::Ellipse(140, 1140, 420, 260), shape::Ellipse(620, 1180, 380, 240)});
  // The gradient begins at 880, the top of the left hill (1140 - 260). The hills follow the sun
  // and hide its lower part.
  c.Fill(hills, paint::Vertical(880, Hex(0x7BCB6A), 1280, Hex(0x3E8E4A)));
  c.Fill(shape::Ellipse(200, 180, 90, 34), Hex(0xFFFFFF, 0.85), 2);
  c.Fill(shape::Ellipse(250, 160, 60, 36), Hex(0xFFFFFF, 0.85), 2);
  c.Fill(shape::Ellipse(540, 300, 80, 28), Hex(0xFFFFFF, 0.75), 2);
  c.Blit(DrawBoard(1), 470, 980, 0.22);
  DrawMascot(c, 230, 930, 72);
  // A waving arm and motion marks.
  c.Fill(shape::Capsule(290, 900, 340, 820, 12), Hex(0xFFC62E));
  c.Fill(shape::Circle(342, 812, 16), Hex(0xFFE07A));
  for (int i = 0; i < 3; ++i) c.Fill(shape::Capsule(372, 800 + i * 22, 392, 790 + i * 22, 3), Hex(0xFFFFFF, 0.9));
  return c;
}

// Five phones in a row, each a generation better than the last.
inline Canvas DrawEpilogueUpgrade() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0x23306E), Hex(0x3A8FC9));
  Rays(c, 360, 1280, Color{1, 1, 1, 0.05});
  const Color bodies[] = {Hex(0x5A6070), Hex(0x4C6C8C), Hex(0x6A5AA8), Hex(0xD0772E), Hex(0xE3B341)};
  for (int g = 1; g <= 5; ++g) {
    // Subtracting half the height puts all the phones on one base line at y = 950. They grow from
    // 115 by 230 to 175 by 350 while their centres stay 132 apart, so the larger ones overlap and
    // the later phone lies in front.
    double h = 200 + g * 30, w = h * 0.5, x = 90 + (g - 1) * 132, y = 950 - h / 2;
    DrawPhone(c, x, y, w, h, bodies[g - 1],
              [g](Canvas& cv, const Shape& screen) { DrawMiniBoard(cv, screen, g, g == 5); });
    c.Blit(DrawGenerationBadge(g), x, y - h / 2 - 60, 0.8);
  }
  for (int i = 0; i < 4; ++i) {
    // The first arrow sits at 156, midway between the phone centres at 90 and 222, and the step of
    // 132 matches the phones' spacing.
    double x = 156 + i * 132;
    c.Fill(shape::Polygon({{x - 14, 1030}, {x + 14, 1050}, {x - 14, 1070}}), Hex(0xFFFFFF, 0.85));
  }
  Sparkles(c, {40, 100, 680, 400}, 10, 91);
  return c;
}

// Board upgrade, first frame: the next board on the blueprint table.
inline Canvas DrawUpgradeFirst() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0x1F4E8C), Hex(0x16386A));
  for (int x = 0; x <= kStoryWide; x += 40) c.Fill(shape::RoundRect(x, 640, 1.5, 1280, 0), Hex(0xFFFFFF, 0.1));
  for (int y = 0; y <= kStoryHigh; y += 40) c.Fill(shape::RoundRect(360, y, 720, 1.5, 0), Hex(0xFFFFFF, 0.1));
  Shape outline = shape::RoundRect(360, 560, 420, 746, 30);
  // Cutting a copy shrunk by 4 pixels out of the outline leaves a thin frame, so the blueprint
  // grid still shows inside it.
  c.Fill(shape::Subtract(outline, shape::Grow(outline, -4)), Hex(0xFFFFFF, 0.9));
  std::vector<Vec> pts;
  // Board coordinates run upward and pixels downward, hence the minus for y. The point (100, 200)
  // becomes (389, 502).
  for (Vec p : BoardRoute(3)) pts.push_back({360 + p.x * 0.29, 560 - p.y * 0.29});
  c.Fill(shape::Polyline(pts, 3), Hex(0xFFFFFF, 0.85));
  for (std::size_t i = 0; i < pts.size(); i += 4) c.Fill(shape::Ring(pts[i].x, pts[i].y, 9, 3), Hex(0xFFFFFF, 0.9));
  Gear(c, 600, 210, 70, Hex(0xB8C2CC));
  Gear(c, 500, 140, 40, Hex(0xE3B341));
  // A wrench lying across the corner.
  Shape wrench = shape::Rotate(
      shape::Subtract(shape::Union({shape::RoundRect(140, 1000, 40, 260, 20), shape::Circle(140, 870, 48)}),
                      shape::RoundRect(140, 838, 34, 60, 6)),
      140, 1000, -35);
  // The notch is cut into the round head before the whole tool is turned about the middle of its
  // handle, so the jaw turns with it.
  c.Sticker(wrench, Hex(0xC0C8D0), 3, 6);
  DrawMascot(c, 560, 1060, 64);
  return c;
}

// Board upgrade, second frame: the new board revealed.
inline Canvas DrawUpgradeSecond() {
  using namespace story_detail;
  Canvas c(kStoryWide, kStoryHigh);
  Backdrop(c, Hex(0x2B1F5C), Hex(0x0F2A4A));
  // Rays, halo and board go from back to front; the halo reaches zero opacity at its own radius of
  // 360 and blends into the rays.
  Rays(c, 360, 620, Hex(0xFFE9A0, 0.08), 20);
  c.Fill(shape::Circle(360, 620, 360), paint::Radial(360, 620, 360, Hex(0xFFE9A0, 0.35), Hex(0xFFE9A0, 0.0)));
  BoardWithChips(c, 360, 640, 860, 4, true);
  DrawMascot(c, 590, 170, 60);
  Sparkles(c, {40, 60, 680, 1240}, 18, 102, Hex(0xFFFFFF));
  return c;
}

}  // namespace tools
