#pragma once

// The five main boards. Each generation gets three layers of one size, drawn
// in board-local coordinates mapped to pixels by one fixed rule (below): the
// board itself with its copper trace along that generation's signal route,
// the lit signal line, and the wider booster line. A renderer that places the
// pictures by the same rule sees the signal travel exactly on the copper.

#include <cmath>
#include <string>
#include <vector>

#include "app/tools/Canvas.h"
#include "app/tools/SoundSynth.h"
#include "app/tools/StrokeFont.h"

namespace tools {

// Board pictures cover board-local x in [-720, 720] and y in [-1280, 1280]
// (y up) at half a pixel per local unit; local (0, 0) is the picture's centre.
constexpr int kBoardPixelsWide = 720;
constexpr int kBoardPixelsHigh = 1280;
constexpr double kBoardPixelsPerUnit = 0.5;

inline Vec BoardToPixel(double x, double y) {
  return {kBoardPixelsWide / 2.0 + x * kBoardPixelsPerUnit, kBoardPixelsHigh / 2.0 - y * kBoardPixelsPerUnit};
}

// The signal routes of the five generations, in board-local units, in travel order.
inline const std::vector<Vec>& BoardRoute(int generation) {
  static const std::vector<std::vector<Vec>> routes = {
      {{319, 450},   {319, 558},  {460, 558},  {460, 868},   {300, 868},  {128, 750},  {128, 648},
       {-53, 648},   {-124, 702}, {-556, 702}, {-556, -446}, {-45, -446}, {-45, -523}, {-140, -561},
       {-140, -861}, {554, -861}, {554, -673}, {401, -515},  {282, -515}, {282, -324}},
      {{-40, -65},  {-40, -15},  {140, -15},  {140, -953}, {422, -953}, {422, -642}, {334, -576}, {334, -381},
       {231, -304}, {231, -150}, {435, -150}, {435, 54},   {280, 54},   {198, 93},   {-195, 93},  {-195, 289},
       {-60, 289},  {-8, 315},   {526, 316},  {526, 442},  {475, 442},  {475, 750},  {438, 780},  {438, 1087},
       {204, 1087}, {204, 860},  {102, 765},  {-552, 765}, {-552, 309}, {-470, 309}, {-398, 250}, {-396, -65}},
      {{284, -402},  {284, -568},  {387, -568},   {387, -1011},  {538, -1011},  {656, -901},
       {656, -648},  {558, -648},  {558, 192},    {643, 192},    {643, 685},    {504, 685},
       {504, 1028},  {34, 1030},   {34, 948},     {22, 934},     {22, 760},     {-536, 760},
       {-536, 304},  {-578, 304},  {-578, -326},  {-562, -346},  {-562, -820},  {-454, -824},
       {-454, -797}, {-266, -797}, {-266, -1035}, {-381, -1162}, {-144, -1162}, {-124, -1178},
       {49, -1178},  {49, -1059},  {97, -1013},   {97, -659},    {213, -543},   {213, -402}},
      {{491, 353},    {491, 426},    {454, 464},    {454, 862},    {568, 862},   {568, 1088},  {412, 1154},
       {62, 1154},    {62, 1059},    {270, 1059},   {270, 839},    {20, 839},    {20, 723},    {133, 723},
       {133, 565},    {37, 565},     {-159, 763},   {-260, 763},   {-260, 603},  {-125, 603},  {-125, 435},
       {-375, 435},   {-443, 404},   {-544, 404},   {-544, 243},   {-629, 243},  {-629, 51},   {-386, 51},
       {-386, -247},  {-601, -247},  {-601, -507},  {-375, -507},  {-375, -845}, {-556, -845}, {-556, -1074},
       {-487, -1074}, {-458, -1153}, {-108, -1153}, {-108, -1191}, {-36, -1191}, {-36, -1037}, {485, -1037},
       {485, -759}},
      {{140, -863},   {140, -1036},  {391, -1036}, {391, -659},  {601, -659},   {601, -378},   {279, -378},
       {279, -253},   {335, -157},   {335, 43},    {585, 43},    {585, 421},    {562, 467},    {562, 701},
       {546, 724},    {546, 840},    {387, 840},   {387, 991},   {196, 991},    {161, 1016},   {20, 1016},
       {20, 898},     {179, 898},    {179, 738},   {-131, 738},  {-165, 765},   {-612, 765},   {-612, -155},
       {-634, -196},  {-622, -539},  {-622, -839}, {-599, -862}, {-599, -1058}, {-494, -1058}, {-418, -1134},
       {-243, -1134}, {-181, -1194}, {81, -1194},  {81, -863}},
  };
  static const std::vector<Vec> none;
  return generation >= 1 && generation <= 5 ? routes[generation - 1] : none;
}

namespace board_detail {

struct BoardStyle {
  Color mask;     // solder mask
  Color copper;   // route trace
  Color accent;   // silkscreen accents
  uint64_t seed;  // decoration layout
};

inline BoardStyle Style(int generation) {
  switch (generation) {
    case 1:
      return {Hex(0x2E8B4F), Hex(0xD9903F), Hex(0xF2F5EE), 101};
    case 2:
      return {Hex(0x23804C), Hex(0xE09A46), Hex(0xF2F5EE), 202};
    case 3:
      return {Hex(0x1E7A5E), Hex(0xE7B14C), Hex(0xF4F6EE), 303};
    case 4:
      return {Hex(0x1B6E5A), Hex(0xEFC05A), Hex(0xF6F3E6), 404};
    default:
      return {Hex(0x18513F), Hex(0xF4CF6A), Hex(0xF8EED2), 505};
  }
}

inline std::vector<Vec> RoutePixels(int generation) {
  std::vector<Vec> px;
  for (Vec p : BoardRoute(generation)) px.push_back(BoardToPixel(p.x, p.y));
  return px;
}

inline double DistanceToPath(const std::vector<Vec>& path, double x, double y) {
  double best = 1e18;
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    best = std::min(best, shape::SegmentDistance(x, y, path[i].x, path[i].y, path[i + 1].x, path[i + 1].y));
  return best;
}

// Distance between segment ab and the path (sampled along ab; segments here are short).
inline double SegmentClearance(const std::vector<Vec>& path, Vec a, Vec b) {
  double len = Length(b.x - a.x, b.y - a.y);
  int steps = std::max(1, static_cast<int>(len / 3));
  double best = 1e18;
  for (int i = 0; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    best = std::min(best, DistanceToPath(path, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
  }
  return best;
}

constexpr double kMargin = 10, kCorner = 44;
inline Shape Outline() {
  return shape::RoundRect(kBoardPixelsWide / 2.0, kBoardPixelsHigh / 2.0, kBoardPixelsWide - 2 * kMargin,
                          kBoardPixelsHigh - 2 * kMargin, kCorner);
}

inline std::vector<Vec> MountingHoles() {
  const double in = kMargin + 30;
  return {{in, in},
          {kBoardPixelsWide - in, in},
          {in, kBoardPixelsHigh - in},
          {kBoardPixelsWide - in, kBoardPixelsHigh - in}};
}

// Faint inner-layer traces with 45-degree bends that keep clear of the route.
inline void Decoration(Canvas& c, const std::vector<Vec>& route, const BoardStyle& st, const Box& keepOut) {
  SynthRandom random(st.seed);
  const Color buried = Lighter(st.mask, 0.16);
  const Color ring = Lighter(st.mask, 0.28);
  const Shape board = shape::Grow(Outline(), -24);
  auto inside = [&](Vec p) { return board.d(p.x, p.y) < 0; };
  auto nearHole = [&](Vec p) {
    if (p.x > keepOut.x0 && p.x < keepOut.x1 && p.y > keepOut.y0 && p.y < keepOut.y1) return true;
    for (Vec h : MountingHoles())
      if (Length(p.x - h.x, p.y - h.y) < 40) return true;
    return false;
  };
  for (int n = 0; n < 70; ++n) {
    Vec p{random.Range(30, kBoardPixelsWide - 30), random.Range(30, kBoardPixelsHigh - 30)};
    if (!inside(p) || nearHole(p) || DistanceToPath(route, p.x, p.y) < 22) continue;
    std::vector<Vec> pts = {p};
    int dir = static_cast<int>(random.Next() * 4) * 2;  // 0, 2, 4, 6 of eight directions
    const int legs = 2 + static_cast<int>(random.Next() * 3);
    for (int leg = 0; leg < legs; ++leg) {
      double len = random.Range(20, 90);
      double a = dir * std::numbers::pi / 4;
      Vec q{pts.back().x + std::cos(a) * len, pts.back().y + std::sin(a) * len};
      if (!inside(q) || nearHole(q) || SegmentClearance(route, pts.back(), q) < 18) break;
      pts.push_back(q);
      dir = (dir + (random.Next() < 0.5 ? 1 : 7)) % 8;  // bend 45 degrees either way
    }
    if (pts.size() < 2) continue;
    c.Fill(shape::Polyline(pts, 1.6), buried);
    c.Fill(shape::Ring(pts.front().x, pts.front().y, 3.2, 1.6), ring);
    c.Fill(shape::Ring(pts.back().x, pts.back().y, 3.2, 1.6), ring);
  }
  // Small parts (resistors and capacitors) in the free areas.
  for (int n = 0; n < 60; ++n) {
    Vec p{random.Range(40, kBoardPixelsWide - 40), random.Range(40, kBoardPixelsHigh - 40)};
    if (!inside(p) || nearHole(p) || DistanceToPath(route, p.x, p.y) < 30) continue;
    bool across = random.Next() < 0.5;
    double w = across ? 14 : 7, h = across ? 7 : 14;
    bool cap = random.Next() < 0.4;
    Color body = cap ? Hex(0xC9A46A) : Hex(0x2B2B2E);
    c.Fill(shape::Move(shape::RoundRect(p.x, p.y, w + 1, h + 1, 1.5), 0, 1.5), Color{0, 0, 0, 0.25}, 1.5);
    c.Fill(shape::RoundRect(p.x, p.y, w, h, 1.5), body);
    Color metal = Hex(0xD8DCE0);
    if (across) {
      c.Fill(shape::RoundRect(p.x - w / 2 + 2, p.y, 4, h, 1), metal);
      c.Fill(shape::RoundRect(p.x + w / 2 - 2, p.y, 4, h, 1), metal);
    } else {
      c.Fill(shape::RoundRect(p.x, p.y - h / 2 + 2, w, 4, 1), metal);
      c.Fill(shape::RoundRect(p.x, p.y + h / 2 - 2, w, 4, 1), metal);
    }
  }
}

// The first spot (centre of a w x h box) among the candidates that stays clear of the route.
inline Vec ClearSpot(const std::vector<Vec>& route, const std::vector<Vec>& candidates, double w, double h) {
  for (Vec c : candidates) {
    bool clear = true;
    for (double dx = -w / 2; dx <= w / 2 && clear; dx += 6)
      for (double dy = -h / 2; dy <= h / 2 && clear; dy += 6)
        if (DistanceToPath(route, c.x + dx, c.y + dy) < 22) clear = false;
    if (clear) return c;
  }
  return candidates.front();
}

// Start and end of a route can lie ~30 px apart, so the pads stay small.
inline void Terminal(Canvas& c, Vec p, bool positive, const BoardStyle& st) {
  c.Fill(shape::Circle(p.x, p.y + 2, 13.5), Color{0, 0, 0, 0.3}, 3);
  c.Fill(shape::Circle(p.x, p.y, 13.5), Darker(st.copper, 0.35));
  c.Fill(shape::Circle(p.x, p.y, 11.5), paint::Radial(p.x - 4, p.y - 4, 17, Lighter(st.copper, 0.45), st.copper));
  const Color mark = Hex(0xFFFFFF, 0.95);
  c.Fill(shape::Capsule(p.x - 5, p.y, p.x + 5, p.y, 1.9), mark);
  if (positive) c.Fill(shape::Capsule(p.x, p.y - 5, p.x, p.y + 5, 1.9), mark);
}

}  // namespace board_detail

// The board picture of a generation: mask, decoration, copper route with vias
// at every bend, battery (+) and return (-) terminals, and silkscreen labels.
inline Canvas DrawBoard(int generation) {
  using namespace board_detail;
  const BoardStyle st = Style(generation);
  const std::vector<Vec> route = RoutePixels(generation);
  Canvas c(kBoardPixelsWide, kBoardPixelsHigh);
  const Shape outline = Outline();
  c.Fill(shape::Move(outline, 0, 4), Color{0, 0, 0, 0.35}, 6);
  c.Fill(shape::Grow(outline, 3), Darker(st.mask, 0.5));
  c.Fill(outline, paint::Radial(kBoardPixelsWide * 0.42, kBoardPixelsHigh * 0.38, kBoardPixelsHigh * 0.75,
                                Lighter(st.mask, 0.1), Darker(st.mask, 0.22)));
  // Edge plating and a dotted grid: the board reads as a board even between the parts.
  c.Fill(shape::Subtract(shape::Grow(outline, -6), shape::Grow(outline, -9)), Lighter(st.mask, 0.1));
  const Color dot = Darker(st.mask, 0.18);
  for (double y = 40; y < kBoardPixelsHigh - 30; y += 24)
    for (double x = 40; x < kBoardPixelsWide - 30; x += 24)
      if (DistanceToPath(route, x, y) > 14) c.Fill(shape::Circle(x, y, 1.3), dot);

  // Silkscreen goes where the route leaves room; decoration keeps clear of it.
  const std::vector<Vec> spots = {{180, 1190}, {540, 1190}, {180, 90}, {540, 90}, {360, 1190}, {360, 90}, {360, 640}};
  TextStyle big{22, 0.11, 0.3};
  const std::string name = Numbered("ZORVIK G", generation);
  const double labelW = TextWidth(name, big) + 30;
  const Vec at = ClearSpot(route, spots, labelW, 60);
  Decoration(c, route, st, {at.x - labelW / 2 - 12, at.y - 42, at.x + labelW / 2 + 12, at.y + 42});

  for (Vec h : MountingHoles()) {
    c.Fill(shape::Circle(h.x, h.y, 17), Hex(0xE8C873));
    c.Fill(shape::Circle(h.x, h.y, 15), paint::Radial(h.x - 4, h.y - 4, 20, Hex(0xFFF1C1), Hex(0xC9A24A)));
    c.Fill(shape::Circle(h.x, h.y, 9), Hex(0x101512));
  }

  // The route: shadow, dark edge, copper, and a highlight along its centre.
  c.Fill(shape::Move(shape::Polyline(route, 8), 0, 2), Color{0, 0, 0, 0.3}, 3);
  c.Fill(shape::Polyline(route, 8), Darker(st.copper, 0.35));
  c.Fill(shape::Polyline(route, 6.2), st.copper);
  c.Fill(shape::Polyline(route, 2.0), Lighter(st.copper, 0.42));
  for (std::size_t i = 1; i + 1 < route.size(); ++i) {
    Vec p = route[i];
    c.Fill(shape::Circle(p.x, p.y, 9.5), Darker(st.copper, 0.3));
    c.Fill(shape::Circle(p.x, p.y, 8), paint::Radial(p.x - 3, p.y - 3, 12, Lighter(st.copper, 0.5), st.copper));
    c.Fill(shape::Circle(p.x, p.y, 3.2), Darker(st.mask, 0.55));
  }
  Terminal(c, route.front(), true, st);
  Terminal(c, route.back(), false, st);

  c.Fill(TextShape(name, at.x, at.y - 10, big), Alpha(st.accent, 0.9));
  TextStyle small{11, 0.12, 0.3};
  c.Fill(TextShape(Numbered("REV ", generation) + ".0", at.x, at.y + 20, small), Alpha(st.accent, 0.75));
  return c;
}

// The lit signal line of a generation: transparent except along the route.
inline Canvas DrawBoardLine(int generation) {
  const std::vector<Vec> route = board_detail::RoutePixels(generation);
  Canvas c(kBoardPixelsWide, kBoardPixelsHigh);
  const Shape line = shape::Polyline(route, 2.5);
  c.Glow(line, Hex(0x7FE9FF, 0.55), 4);
  c.Fill(line, Hex(0xDFFBFF));
  return c;
}

// The booster line: wider and warmer, with a strong halo.
inline Canvas DrawBoardBooster(int generation) {
  const std::vector<Vec> route = board_detail::RoutePixels(generation);
  Canvas c(kBoardPixelsWide, kBoardPixelsHigh);
  const Shape line = shape::Polyline(route, 4.5);
  c.Glow(line, Hex(0xFF8A1E, 0.6), 7);
  c.Fill(line, Hex(0xFFC93C));
  c.Fill(shape::Polyline(route, 1.8), Hex(0xFFF6C8));
  return c;
}

}  // namespace tools
