#pragma once

// Small icons of the heads-up display (gem, TP, the bar plate behind the
// numbers) and the five action icons over a module (level-up, upgrade, buy,
// warning, repair). Icons are 96 px, meant to be shown at about that size.

#include "app/tools/Canvas.h"
#include "app/tools/StrokeFont.h"

namespace tools {

// A cut gem in the gem colour.
inline Canvas DrawGemIcon() {
  Canvas c(96, 96);
  Shape gem = shape::Polygon({{28, 22}, {68, 22}, {86, 42}, {48, 82}, {10, 42}});
  c.Fill(shape::Move(shape::Grow(gem, 3), 0, 4), Color{0, 0, 0, 0.3}, 3);
  c.Fill(shape::Grow(gem, 3), Hex(0x0B5C80));
  c.Fill(gem, paint::Linear(20, 20, Hex(0xB8F1FF), 76, 80, Hex(0x1FA8E0)));
  c.Fill(shape::Polygon({{28, 22}, {48, 42}, {10, 42}}), Color{1, 1, 1, 0.35});
  c.Fill(shape::Polygon({{68, 22}, {86, 42}, {48, 42}}), Color{0, 0.2, 0.4, 0.18});
  c.Fill(shape::Polygon({{48, 42}, {86, 42}, {48, 82}}), Color{0, 0.2, 0.4, 0.22});
  return c;
}

// A purple chip with "TP" on it.
inline Canvas DrawTpIcon() {
  Canvas c(96, 96);
  for (int i = 0; i < 3; ++i) {
    const double y = 32 + i * 16;
    c.Fill(shape::RoundRect(14, y, 12, 6, 2), Hex(0xE3C9FF));
    c.Fill(shape::RoundRect(82, y, 12, 6, 2), Hex(0xE3C9FF));
  }
  Shape body = shape::RoundRect(48, 48, 60, 64, 10);
  c.Sticker(body, Hex(0xA98BFF), 3, 4, Hex(0x4B2FA0));
  TextStyle ts{26, 0.14, 0.2};
  c.Fill(TextShape("TP", 48, 49, ts), Hex(0xFFFFFF));
  return c;
}

// The dark glass plate the HUD's numbers sit on (nine-sliced: 30 on every side).
inline Canvas DrawHudPlate() {
  Canvas c(96, 96);
  Shape body = shape::RoundRect(48, 48, 88, 80, 28);
  c.Fill(body, Hex(0x0D1B2A, 0.8));
  c.Fill(shape::Subtract(body, shape::Grow(body, -3)), Color{1, 1, 1, 0.12});
  return c;
}

namespace icon_detail {
inline Canvas Disc(Color color) {
  Canvas c(96, 96);
  c.Sticker(shape::Circle(48, 46, 36), color, 4, 4, Hex(0xFFFFFF));
  return c;
}
inline Shape UpArrow(double cx, double top, double w, double h) {
  const double stem = w * 0.36;
  return shape::Polygon({{cx, top},
                         {cx + w / 2, top + h * 0.5},
                         {cx + stem / 2, top + h * 0.5},
                         {cx + stem / 2, top + h},
                         {cx - stem / 2, top + h},
                         {cx - stem / 2, top + h * 0.5},
                         {cx - w / 2, top + h * 0.5}});
}
}  // namespace icon_detail

// Level-up: a white arrow on green.
inline Canvas DrawLevelupIcon() {
  Canvas c = icon_detail::Disc(Hex(0x4CC75E));
  c.Fill(icon_detail::UpArrow(48, 20, 40, 48), Hex(0xFFFFFF));
  return c;
}

// Upgrade (change into the next module): two chevrons on orange.
inline Canvas DrawUpgradeIcon() {
  Canvas c = icon_detail::Disc(Hex(0xF59A2A));
  for (double y : {26.0, 46.0}) c.Fill(shape::Polyline({{30, y + 14}, {48, y}, {66, y + 14}}, 5), Hex(0xFFFFFF));
  return c;
}

// Buy: a white plus on gold.
inline Canvas DrawBuyIcon() {
  Canvas c = icon_detail::Disc(Hex(0xF2B51C));
  c.Fill(shape::RoundRect(48, 46, 40, 11, 5), Hex(0xFFFFFF));
  c.Fill(shape::RoundRect(48, 46, 11, 40, 5), Hex(0xFFFFFF));
  return c;
}

// Warning: a red triangle with an exclamation mark.
inline Canvas DrawWarningIcon() {
  Canvas c(96, 96);
  Shape tri = shape::Polygon({{48, 12}, {86, 80}, {10, 80}});
  c.Fill(shape::Move(shape::Grow(tri, 4), 0, 4), Color{0, 0, 0, 0.28}, 3);
  c.Fill(shape::Grow(tri, 4), Hex(0xFFFFFF));
  c.Fill(tri, Hex(0xFF5A5F));
  c.Fill(shape::Capsule(48, 36, 48, 58, 5), Hex(0xFFFFFF));
  c.Fill(shape::Circle(48, 70, 5), Hex(0xFFFFFF));
  return c;
}

// Repair: a spanner on blue.
inline Canvas DrawRepairIcon() {
  Canvas c = icon_detail::Disc(Hex(0x3D8FE8));
  Shape handle = shape::Capsule(34, 62, 58, 38, 6);
  Shape head = shape::Subtract(shape::Circle(60, 34, 14), shape::Circle(66, 28, 7));
  c.Fill(shape::Union({handle, head}), Hex(0xFFFFFF));
  return c;
}

// Development under way: a white hourglass on TP purple.
inline Canvas DrawDevelopIcon() {
  Canvas c = icon_detail::Disc(Hex(0x8F6BF0));
  c.Fill(shape::RoundRect(48, 22, 38, 7, 3), Hex(0xFFFFFF));
  c.Fill(shape::RoundRect(48, 70, 38, 7, 3), Hex(0xFFFFFF));
  Shape glass = shape::Union({shape::Polygon({{33, 26}, {63, 26}, {50, 46}, {46, 46}}),
                              shape::Polygon({{46, 46}, {50, 46}, {63, 66}, {33, 66}})});
  c.Fill(glass, Hex(0xFFFFFF));
  // The sand: a little left above, a heap below.
  c.Fill(shape::Polygon({{41, 33}, {55, 33}, {49, 42}, {47, 42}}), Hex(0xF6C48A));
  c.Fill(shape::Polygon({{48, 52}, {58, 65}, {38, 65}}), Hex(0xF6C48A));
  return c;
}

// Development finished: a white tick on green.
inline Canvas DrawDevelopDoneIcon() {
  Canvas c = icon_detail::Disc(Hex(0x4CC75E));
  c.Fill(shape::Polyline({{28, 48}, {42, 62}, {68, 32}}, 6), Hex(0xFFFFFF));
  return c;
}

// Module information: a white "i" on blue.
inline Canvas DrawInfoIcon() {
  Canvas c = icon_detail::Disc(Hex(0x3D8FE8));
  c.Fill(shape::Circle(48, 27, 6), Hex(0xFFFFFF));
  c.Fill(shape::Capsule(48, 42, 48, 66, 6), Hex(0xFFFFFF));
  return c;
}

}  // namespace tools
