#pragma once

// The house-ads network's promotional pictures (full screen, like the story
// pictures) and the ad overlay's countdown ring. Words are the stroke font's
// capitals, so they need no translation.

#include <cmath>
#include <string>

#include "app/tools/BoardPicture.h"
#include "app/tools/Canvas.h"
#include "app/tools/EffectArt.h"
#include "app/tools/StoryArt.h"
#include "app/tools/StrokeFont.h"
#include "app/tools/UiArt.h"

namespace tools {

namespace promo_detail {

// A word on a rounded plate, the way the game's buttons look.
inline void Plate(Canvas& c, const std::string& word, double cx, double cy, double height, Color color) {
  TextStyle ts{height, 0.15, 0.18};
  const double w = TextWidth(word, ts) + height * 1.6;
  Shape plate = shape::RoundRect(cx, cy, w, height * 2.1, height * 0.6);
  c.Sticker(plate, color, 4, 8);
  Shape letters = TextShape(word, cx, cy, ts);
  c.Fill(shape::Grow(letters, height * 0.1), Darker(color, 0.45));
  c.Fill(letters, Hex(0xFFFFFF));
}

// Big outlined letters over the picture.
inline void Headline(Canvas& c, const std::string& text, double cx, double cy, double height, Color top, Color bottom) {
  TextStyle ts{height, 0.16, 0.16, 0.0, 0.04, 3};
  Shape letters = TextShape(text, cx, cy, ts);
  c.Fill(shape::Move(shape::Grow(letters, height * 0.15), 0, height * 0.09), Color{0, 0, 0, 0.35}, height * 0.07);
  c.Fill(shape::Grow(letters, height * 0.15), Hex(0x1A2350));
  c.Fill(shape::Grow(letters, height * 0.09), Hex(0xFFFFFF));
  c.Fill(letters, paint::Vertical(cy - height / 2, top, cy + height / 2, bottom));
}

}  // namespace promo_detail

// "Play now": the title's phone with its glowing board, and the spark.
inline Canvas DrawHouseAd1() {
  using namespace promo_detail;
  Canvas c(kStoryWide, kStoryHigh);
  ui_detail::CircuitBackdrop(c, Hex(0x1D2B6E), Hex(0x2A9D8F), Hex(0xFFFFFF, 0.08), 23);
  story_detail::Rays(c, 360, 700, Color{1, 1, 1, 0.05}, 16);
  DrawLogo(c, 360, 230, 84);
  DrawPhone(c, 360, 700, 330, 600, Hex(0x3B4252),
            [](Canvas& cv, const Shape& screen) { DrawMiniBoard(cv, screen, 3, true); });
  DrawMascot(c, 560, 470, 58);
  Sparkles(c, {40, 320, 680, 1000}, 12, 41);
  Plate(c, "PLAY NOW", 360, 1120, 54, Hex(0x4CC75E));
  return c;
}

// Double gold: coins pouring over a lit board.
inline Canvas DrawHouseAd2() {
  using namespace promo_detail;
  Canvas c(kStoryWide, kStoryHigh);
  story_detail::Backdrop(c, Hex(0x3A1F6E), Hex(0xB8551F));
  c.Fill(shape::Circle(360, 640, 420), paint::Radial(360, 640, 420, Hex(0xFFD24A, 0.35), Hex(0xFFD24A, 0.0)));
  BoardWithChips(c, 360, 700, 640, 2, true);
  SynthRandom random(57);
  const Canvas coin = DrawCoin();
  for (int i = 0; i < 22; ++i)
    c.Blit(coin, random.Range(60, 660), random.Range(330, 1060), random.Range(0.45, 0.9), random.Range(0.8, 1.0));
  Headline(c, "X2 GOLD", 360, 240, 76, Hex(0xFFF08A), Hex(0xFF9A1F));
  Plate(c, "BOOST", 360, 1150, 54, Hex(0xF59A2A));
  return c;
}

// Five generations: the phones growing from the first board to the fifth.
inline Canvas DrawHouseAd3() {
  using namespace promo_detail;
  Canvas c(kStoryWide, kStoryHigh);
  story_detail::Backdrop(c, Hex(0x13203A), Hex(0x1F6F5C));
  story_detail::Rays(c, 360, 1280, Color{1, 1, 1, 0.05});
  const Color bodies[] = {Hex(0x5A6070), Hex(0x4C6C8C), Hex(0x6A5AA8), Hex(0xD0772E), Hex(0xE3B341)};
  for (int g = 1; g <= 5; ++g) {
    const double h = 200 + g * 30, w = h * 0.5, x = 100 + (g - 1) * 130, y = 880 - h / 2;
    DrawPhone(c, x, y, w, h, bodies[g - 1],
              [g](Canvas& cv, const Shape& screen) { DrawMiniBoard(cv, screen, g, g == 5); });
    c.Blit(DrawGenerationBadge(g), x, 940, 0.7);
  }
  Headline(c, "GROW IT", 360, 240, 76, Hex(0xB9F6CA), Hex(0x2FBF71));
  DrawMascot(c, 620, 420, 44);
  Plate(c, "5 BOARDS", 360, 1130, 54, Hex(0x3D8FE8));
  return c;
}

// The countdown's ring: a dark disc with a light rim, the seconds go on top.
inline Canvas DrawCountdownRing() {
  Canvas c(160, 160);
  c.Fill(shape::Circle(80, 80, 74), Hex(0x0D1B2A, 0.8));
  c.Glow(shape::Ring(80, 80, 66, 5), Hex(0xF6C48A, 0.5), 6);
  c.Fill(shape::Ring(80, 80, 66, 4.5), Hex(0xF6C48A));
  return c;
}

}  // namespace tools
