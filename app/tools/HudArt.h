#pragma once

// The heads-up display's own pieces: the bars' glass, the level ring's disc
// and beads, the small plus buttons, the menu, the board button in its
// usable and unusable looks, the happy-hour alarm, the two banners with
// their icons, and the check box of the banners' day toggle.

#include "app/tools/Canvas.h"
#include "app/tools/StrokeFont.h"

namespace tools {

// The glass strip behind a bar of the HUD (nine-sliced: 24 on every side).
inline Canvas DrawHudBar() {
  Canvas c(64, 64);
  c.Fill(shape::RoundRect(32, 32, 64, 64, 0), Hex(0x0D1B2A, 0.8));
  c.Fill(shape::RoundRect(32, 1.5, 64, 3, 0), Color{1, 1, 1, 0.1});
  c.Fill(shape::RoundRect(32, 62.5, 64, 3, 0), Color{1, 1, 1, 0.1});
  return c;
}

// The disc behind the level ring: dark glass with a copper rim.
inline Canvas DrawLevelDisc() {
  Canvas c(128, 128);
  Shape disc = shape::Circle(64, 64, 60);
  c.Fill(disc, Hex(0xE39A55));
  c.Fill(shape::Grow(disc, -4), paint::Radial(64, 50, 60, Hex(0x22364E), Hex(0x0D1B2A)));
  return c;
}

// One bead of the level ring, white to be tinted.
inline Canvas DrawRingBead() {
  Canvas c(32, 32);
  c.Fill(shape::Circle(16, 16, 13), Hex(0xFFFFFF));
  return c;
}

// A small round plus on green: "get more" beside gold and gems.
inline Canvas DrawPlusIcon() {
  Canvas c(96, 96);
  c.Sticker(shape::Circle(48, 46, 36), Hex(0x5CC46A), 4, 4, Hex(0xFFFFFF));
  c.Fill(shape::RoundRect(48, 46, 40, 11, 5), Hex(0xFFFFFF));
  c.Fill(shape::RoundRect(48, 46, 11, 40, 5), Hex(0xFFFFFF));
  return c;
}

// The menu: three white bars on a blue rounded square.
inline Canvas DrawMenuIcon() {
  Canvas c(96, 96);
  c.Sticker(shape::RoundRect(48, 46, 76, 76, 22), Hex(0x3D8FE8), 4, 4, Hex(0xFFFFFF));
  for (double y : {30.0, 46.0, 62.0}) c.Fill(shape::RoundRect(48, y, 44, 9, 4.5), Hex(0xFFFFFF));
  return c;
}

// The board button: a green board with a copper trace and an up arrow; the
// unusable look is the same in grey, paler.
inline Canvas DrawBoardIcon(bool usable) {
  Canvas c(120, 120);
  const Color board = usable ? Hex(0x2E9E52) : Hex(0x7D8792);
  const Color trace = usable ? Hex(0xF6C48A) : Hex(0xC3C9CF);
  const Color arrow = usable ? Hex(0xFFFFFF) : Hex(0xE6E9EC);
  Shape body = shape::RoundRect(60, 58, 92, 92, 18);
  c.Sticker(body, board, 4, 5, usable ? Hex(0xFFFFFF) : Hex(0xD5DADF));
  c.Fill(shape::Polyline({{26, 82}, {40, 82}, {40, 68}, {54, 68}}, 3), Alpha(trace, 0.9));
  c.Fill(shape::Polyline({{94, 34}, {82, 34}, {82, 48}}, 3), Alpha(trace, 0.9));
  c.Fill(shape::Circle(26, 82, 5), trace);
  c.Fill(shape::Circle(94, 34, 5), trace);
  Shape up = shape::Polygon({{60, 22}, {86, 52}, {70, 52}, {70, 88}, {50, 88}, {50, 52}, {34, 52}});
  c.Fill(shape::Move(shape::Grow(up, 3), 0, 3), Color{0, 0, 0, 0.25}, 3);
  c.Fill(shape::Grow(up, 3), usable ? Hex(0x1F5F36) : Hex(0x59626C));
  c.Fill(up, arrow);
  return c;
}

// The happy-hour alarm: a golden bell with a red dot.
inline Canvas DrawAlarmIcon() {
  Canvas c(96, 96);
  c.Sticker(shape::Circle(48, 46, 38), Hex(0xF59A2A), 4, 4, Hex(0xFFFFFF));
  Shape bell = shape::Union({shape::RoundRect(48, 44, 34, 34, 16), shape::RoundRect(48, 58, 46, 8, 4)});
  c.Fill(bell, Hex(0xFFF3C4));
  c.Fill(shape::Circle(48, 67, 5), Hex(0xFFF3C4));
  c.Fill(shape::Circle(48, 25, 4), Hex(0xFFF3C4));
  c.Fill(shape::Circle(72, 24, 11), Hex(0xFFFFFF));
  c.Fill(shape::Circle(72, 24, 8.5), Hex(0xFF5A5F));
  return c;
}

// A banner plate (nine-sliced: 40 on every side) in its colour, with a light rim.
inline Canvas DrawBannerPlate(Color color) {
  Canvas c(128, 128);
  Shape body = shape::RoundRect(64, 62, 116, 108, 28);
  c.Fill(shape::Move(body, 0, 5), Color{0, 0, 0, 0.32}, 6);
  c.Fill(shape::Grow(body, 3), Alpha(Lighter(color, 0.55), 0.95));
  c.Fill(body, paint::Vertical(8, Lighter(color, 0.12), 116, Darker(color, 0.22)));
  c.Fill(shape::Intersect(shape::Grow(body, -5), shape::RoundRect(64, 20, 128, 24, 0)), Color{1, 1, 1, 0.14});
  return c;
}

// The event banner's picture: a sun over a clock face (the hours that bring bonuses).
inline Canvas DrawHappyHourIcon() {
  Canvas c(128, 128);
  c.Fill(shape::Star(64, 62, 58, 44, 12), Hex(0xFFD45A));
  c.Sticker(shape::Circle(64, 62, 40), Hex(0xFFFFFF), 4, 4, Hex(0xF59A2A));
  for (int h = 0; h < 12; ++h) {
    const double a = h * std::numbers::pi / 6;
    c.Fill(shape::Circle(64 + 31 * std::sin(a), 62 - 31 * std::cos(a), h % 3 == 0 ? 3.5 : 2), Hex(0x3A2E1F));
  }
  c.Fill(shape::Capsule(64, 62, 64, 38, 4), Hex(0x3A2E1F));
  c.Fill(shape::Capsule(64, 62, 82, 70, 4), Hex(0xFF5A5F));
  c.Fill(shape::Circle(64, 62, 5), Hex(0x3A2E1F));
  return c;
}

// The booster banner's picture: a lightning bolt over a coin.
inline Canvas DrawBoostersIcon() {
  Canvas c(128, 128);
  c.Sticker(shape::Circle(52, 70, 40), Hex(0xFFC83D), 4, 4, Hex(0x8A5A00));
  c.Fill(shape::Ring(52, 70, 28, 4), Hex(0xFFE9A8));
  Shape bolt = shape::Bolt(82, 52, 52, 86);
  c.Fill(shape::Move(shape::Grow(bolt, 4), 0, 4), Color{0, 0, 0, 0.3}, 4);
  c.Fill(shape::Grow(bolt, 4), Hex(0xFFFFFF));
  c.Fill(bolt, paint::Vertical(10, Hex(0x8FE3FF), 95, Hex(0x1FA8E0)));
  return c;
}

// The day toggle's box and its tick.
inline Canvas DrawCheckBox() {
  Canvas c(64, 64);
  Shape box = shape::RoundRect(32, 32, 52, 52, 12);
  c.Fill(box, Hex(0xFFFFFF));
  c.Fill(shape::Grow(box, -4), Hex(0x0D1B2A, 0.55));
  return c;
}

inline Canvas DrawCheckMark() {
  Canvas c(64, 64);
  c.Fill(shape::Polyline({{16, 33}, {28, 45}, {50, 19}}, 5), Hex(0x5CC46A));
  return c;
}

}  // namespace tools
