// The software renderer's own quad drawing: coverage, sampling, tint and
// blending, and the copies it keeps between frames.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Image.h"
#include "engine/render/DrawList.h"
#include "engine/render/QuadRaster.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

struct Rgba {
  int r, g, b, a;
};
Rgba Unpack(uint32_t p) { return {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF), int(p >> 24)}; }
void ExpectPixel(uint32_t got, Rgba want, int tolerance, const std::string& where) {
  const Rgba g = Unpack(got);
  EXPECT_NEAR(g.r, want.r, tolerance) << where;
  EXPECT_NEAR(g.g, want.g, tolerance) << where;
  EXPECT_NEAR(g.b, want.b, tolerance) << where;
  EXPECT_NEAR(g.a, want.a, tolerance) << where;
}

// A small frame buffer to draw into.
struct Canvas {
  int w, h;
  std::vector<uint32_t> px;
  Canvas(int width, int height, uint32_t fill) : w(width), h(height), px(std::size_t(width) * height, fill) {}
  PixelTarget Target() { return {px.data(), w, h, w}; }
  uint32_t At(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

RasterQuad Box(float x0, float y0, float x1, float y1, Color color = {1, 1, 1, 1}) {
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color};
}

// Four quadrants of distinct opaque colours, `n` texels a side.
std::shared_ptr<Image> Quadrants(int n) {
  auto image = std::make_shared<Image>();
  image->width = image->height = n;
  image->pixels.resize(std::size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      image->pixels[std::size_t(y) * n + x] = x < n / 2
                                                  ? (y < n / 2 ? Image::Pack(255, 0, 0) : Image::Pack(0, 0, 255))
                                                  : (y < n / 2 ? Image::Pack(0, 255, 0) : Image::Pack(255, 255, 0));
  return image;
}

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};

TEST(QuadRasterTest, CoversThePixelsWhoseCentresItHoldsAndSharedEdgesOnce) {
  struct Case {
    const char* name;
    RasterQuad quad;
    int inside;  // pixels drawn
  };
  const Case cases[] = {
      {"whole pixels", Box(2, 3, 7, 9), 5 * 6},
      {"half pixels", Box(2.5f, 3.5f, 7.5f, 9.5f), 5 * 6},
      {"thinner than a pixel, no centre", Box(2.6f, 3, 3.4f, 9), 0},
      {"partly off the target", Box(-3, -2, 4, 3), 4 * 3},
      {"outside the target", Box(30, 30, 40, 40), 0},
  };
  for (const auto& c : cases) {
    Canvas canvas(20, 20, Image::Pack(0, 0, 0));
    ASSERT_TRUE(DrawQuad(canvas.Target(), {0, 0, 20, 20}, {}, c.quad)) << c.name;
    int drawn = 0;
    for (uint32_t p : canvas.px) drawn += p == Image::Pack(255, 255, 255);
    EXPECT_EQ(drawn, c.inside) << c.name;
  }
  // Two half-transparent quads meeting at a fractional edge: every pixel is
  // blended exactly once, none twice and none left out.
  Canvas canvas(20, 4, Image::Pack(0, 0, 0));
  DrawQuad(canvas.Target(), {0, 0, 20, 4}, {}, Box(0, 0, 7.3f, 4, {1, 1, 1, 0.5f}));
  DrawQuad(canvas.Target(), {0, 0, 20, 4}, {}, Box(7.3f, 0, 20, 4, {1, 1, 1, 0.5f}));
  for (int x = 0; x < 20; ++x) ExpectPixel(canvas.At(x, 1), {128, 128, 128, 255}, 1, "column " + std::to_string(x));
}

TEST(QuadRasterTest, SamplesTheTextureWhereverTheQuadGoes) {
  auto image = Quadrants(8);
  const RasterSource source{image.get(), true, true};
  struct Probe {
    int x, y;
    Rgba colour;
  };
  struct Case {
    const char* name;
    RasterQuad quad;
    std::vector<Probe> probes;
  };
  const float c = 20, h = 8;  // a 16-pixel quad centred at (20, 20)
  const Case cases[] = {
      {"pixel for texel", Box(4, 4, 12, 12), {{4, 4, kRed}, {11, 4, kGreen}, {4, 11, kBlue}, {11, 11, kYellow}}},
      {"scaled up",
       Box(c - h, c - h, c + h, c + h),
       {{13, 13, kRed}, {26, 13, kGreen}, {13, 26, kBlue}, {26, 26, kYellow}}},
      {"scaled down", Box(0, 0, 4, 4), {{0, 0, kRed}, {3, 0, kGreen}, {0, 3, kBlue}, {3, 3, kYellow}}},
      // A quarter turn clockwise on screen: the top-left quadrant ends top-right.
      {"turned",
       {{{c + h, c - h}, {c + h, c + h}, {c - h, c + h}, {c - h, c - h}},
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
        {1, 1, 1, 1}},
       {{26, 13, kRed}, {26, 26, kGreen}, {13, 13, kBlue}, {13, 26, kYellow}}},
      {"mirrored",
       {{{c + h, c - h}, {c - h, c - h}, {c - h, c + h}, {c + h, c + h}},
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
        {1, 1, 1, 1}},
       {{26, 13, kRed}, {13, 13, kGreen}, {26, 26, kBlue}, {13, 26, kYellow}}},
      // The right half of the texture only, as a glyph takes its cell from an atlas page.
      {"part of the texture",
       {{{4, 4}, {8, 4}, {8, 12}, {4, 12}}, {{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}}, {1, 1, 1, 1}},
       {{4, 4, kGreen}, {7, 4, kGreen}, {4, 11, kYellow}, {7, 11, kYellow}}},
  };
  for (const auto& cs : cases) {
    Canvas canvas(40, 40, Image::Pack(0, 0, 0));
    ASSERT_TRUE(DrawQuad(canvas.Target(), {0, 0, 40, 40}, source, cs.quad)) << cs.name;
    for (const auto& p : cs.probes)
      ExpectPixel(canvas.At(p.x, p.y), p.colour, 2,
                  std::string(cs.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
}

TEST(QuadRasterTest, TintsAndBlendsLikeStraightAlphaOver) {
  auto white = std::make_shared<Image>();
  white->width = white->height = 4;
  white->pixels.assign(16, Image::Pack(255, 255, 255, 255));
  auto halfRed = std::make_shared<Image>();
  halfRed->width = halfRed->height = 4;
  halfRed->pixels.assign(16, Image::Pack(255, 0, 0, 128));
  struct Case {
    const char* name;
    const Image* image;
    Color tint;
    Rgba expected;  // over opaque blue
  };
  const Case cases[] = {
      {"tinted", white.get(), {0.5f, 0.25f, 1, 1}, {128, 64, 255, 255}},
      {"half alpha by the tint", white.get(), {1, 1, 1, 0.5f}, {128, 128, 255, 255}},
      {"half alpha in the texture", halfRed.get(), {1, 1, 1, 1}, {128, 0, 127, 255}},
      {"both halves", halfRed.get(), {1, 1, 1, 0.5f}, {64, 0, 191, 255}},
      {"transparent tint", white.get(), {1, 1, 1, 0}, {0, 0, 255, 255}},
      {"solid colour", nullptr, {0, 1, 0, 0.5f}, {0, 128, 127, 255}},
  };
  for (const auto& c : cases) {
    // Pixel for texel and scaled: both ways must agree.
    for (float size : {4.f, 16.f}) {
      Canvas canvas(20, 20, Image::Pack(0, 0, 255));
      RasterQuad quad = Box(2, 2, 2 + size, 2 + size, c.tint);
      ASSERT_TRUE(DrawQuad(canvas.Target(), {0, 0, 20, 20}, {c.image, true, false}, quad)) << c.name;
      ExpectPixel(canvas.At(3, 3), c.expected, 2, std::string(c.name) + " at size " + std::to_string(int(size)));
    }
  }
}

// Rows are blended several pixels at a time: every pixel of rows of every
// length, transparent, half and opaque texels side by side, comes out right.
TEST(QuadRasterTest, EveryPixelOfARowIsBlendedWhateverItsLength) {
  const uint32_t texels[] = {Image::Pack(255, 0, 0, 128), Image::Pack(0, 0, 0, 0), Image::Pack(0, 255, 0, 255)};
  const Rgba over_blue[] = {{128, 0, 127, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
  const Rgba tinted[] = {{64, 0, 191, 255}, {0, 0, 255, 255}, {0, 128, 127, 255}};  // at half alpha
  for (int width = 1; width <= 11; ++width)
    for (float alpha : {1.f, 0.5f}) {
      auto image = std::make_shared<Image>();
      image->width = width, image->height = 1;
      for (int x = 0; x < width; ++x) image->pixels.push_back(texels[x % 3]);
      Canvas canvas(16, 3, Image::Pack(0, 0, 255));
      ASSERT_TRUE(DrawQuad(canvas.Target(), {0, 0, 16, 3}, {image.get(), true, false},
                           Box(1, 1, 1.f + width, 2, {1, 1, 1, alpha})));
      for (int x = 0; x < 16; ++x) {
        const bool in = x >= 1 && x <= width;
        const Rgba want = !in ? kBlue : alpha == 1 ? over_blue[(x - 1) % 3] : tinted[(x - 1) % 3];
        ExpectPixel(canvas.At(x, 1), want, 2,
                    "width " + std::to_string(width) + " alpha " + std::to_string(alpha) + " x " + std::to_string(x));
      }
    }
}

TEST(QuadRasterTest, ClipsAndRefusesWhatIsNotAParallelogram) {
  Canvas canvas(20, 20, Image::Pack(0, 0, 0));
  ASSERT_TRUE(DrawQuad(canvas.Target(), {5, 5, 10, 10}, {}, Box(0, 0, 20, 20)));
  int drawn = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool lit = canvas.At(x, y) == Image::Pack(255, 255, 255);
      drawn += lit;
      if (lit) {
        EXPECT_TRUE(x >= 5 && x < 10 && y >= 5 && y < 10) << x << "," << y;
      }
    }
  EXPECT_EQ(drawn, 25);
  RasterQuad kite{{{10, 0}, {20, 10}, {10, 12}, {0, 10}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 1}};
  Canvas untouched(20, 20, Image::Pack(0, 0, 0));
  EXPECT_FALSE(DrawQuad(untouched.Target(), {0, 0, 20, 20}, {}, kite));
  for (uint32_t p : untouched.px) EXPECT_EQ(p, Image::Pack(0, 0, 0));
}

// The renderer keeps a scaled copy of a whole picture per size and knows
// which textures are opaque; both must follow an edited texture.
class SoftwareRendererTest : public ::testing::Test {
 protected:
  SoftwareRenderer renderer{64, 64};
  uint32_t Draw(const std::function<void(DrawList&)>& fill, int x, int y) {
    DrawList list;
    fill(list);
    renderer.Draw(list, {0, 0, 0, 1});
    return renderer.ReadPixels()->At(x, y);
  }
  static void Picture(DrawList& list, const std::shared_ptr<Texture>& texture, float size, Color tint = {1, 1, 1, 1}) {
    const Vec2 corners[4] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    list.AddQuad(texture, corners, tint);
  }
};

TEST_F(SoftwareRendererTest, AScaledPictureFollowsItsTextureWhenItsPixelsChange) {
  Image image;
  image.width = image.height = 8;
  image.pixels.assign(64, Image::Pack(255, 0, 0));
  auto texture = std::make_shared<Texture>(std::move(image));
  ExpectPixel(Draw([&](DrawList& l) { Picture(l, texture, 40); }, 20, 20), kRed, 1, "first draw");
  ExpectPixel(Draw([&](DrawList& l) { Picture(l, texture, 40); }, 20, 20), kRed, 1, "kept copy");
  EXPECT_EQ(renderer.ScaledCopyCount(), 1u);

  // Edited to half-transparent green: the copy and the opacity are worked out again.
  texture->Editable()->pixels.assign(64, Image::Pack(0, 255, 0, 128));
  texture->Touch();
  ExpectPixel(Draw([&](DrawList& l) { Picture(l, texture, 40); }, 20, 20), {0, 128, 0, 255}, 2, "after the edit");
  // Another size is another copy; a tint applies to the copy.
  ExpectPixel(Draw(
                  [&](DrawList& l) {
                    Picture(l, texture, 30, {1, 1, 1, 0.5f});
                  },
                  10, 10),
              {0, 64, 0, 255}, 2, "tinted at another size");
}

// A part of a picture drawn at another size (a sliced frame's piece, a
// sheet's sprite) is kept scaled too, and looks as the quad drawn directly:
// the same texels, the neighbours across the part's edge blended in alike.
TEST_F(SoftwareRendererTest, APartOfAPictureScaledLooksAsDrawnDirectly) {
  Image image;
  image.width = image.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.pixels.push_back(Image::Pack(uint8_t(x * 32), uint8_t(y * 32), x < 4 ? 255 : 0));
  const Image source = image;
  auto texture = std::make_shared<Texture>(std::move(image));
  const Vec2 corners[4] = {{4, 6}, {54, 6}, {54, 40}, {4, 40}};
  const Vec2 uvs[4] = {{0.25f, 0.5f}, {1, 0.5f}, {1, 1}, {0.25f, 1}};
  DrawList list;
  list.AddQuad(texture, corners, uvs, {1, 1, 1, 1});
  for (int frame = 0; frame < 2; ++frame) renderer.Draw(list, {0, 0, 0, 1});
  EXPECT_EQ(renderer.ScaledCopyCount(), 1u) << "kept from one frame to the next";
  const auto drawn = renderer.ReadPixels();

  Canvas direct(64, 64, Image::Pack(0, 0, 0));
  RasterQuad quad{{corners[0], corners[1], corners[2], corners[3]}, {uvs[0], uvs[1], uvs[2], uvs[3]}, {1, 1, 1, 1}};
  ASSERT_TRUE(DrawQuad(direct.Target(), {0, 0, 64, 64}, {&source, true, true}, quad));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ExpectPixel(drawn->At(x, y), Unpack(direct.At(x, y)), 2, std::to_string(x) + "," + std::to_string(y));
}

// A scale animation asks for another size every frame: none is kept (each
// would be made and thrown away), yet every frame is drawn; the size it stops
// at is kept from its second frame on.
TEST_F(SoftwareRendererTest, SizesOfAnAnimationAreDrawnWithoutCopies) {
  Image image;
  image.width = image.height = 8;
  image.pixels.assign(64, Image::Pack(255, 0, 0));
  auto texture = std::make_shared<Texture>(std::move(image));
  for (int size = 20; size < 40; ++size) {
    ExpectPixel(Draw([&](DrawList& l) { Picture(l, texture, float(size)); }, 10, 10), kRed, 1,
                "size " + std::to_string(size));
    EXPECT_EQ(renderer.ScaledCopyCount(), 0u) << "size " << size;
  }
  ExpectPixel(Draw([&](DrawList& l) { Picture(l, texture, 40); }, 10, 10), kRed, 1, "stopped");
  ExpectPixel(Draw([&](DrawList& l) { Picture(l, texture, 40); }, 10, 10), kRed, 1, "stopped, again");
  EXPECT_EQ(renderer.ScaledCopyCount(), 1u);
}

TEST_F(SoftwareRendererTest, ScaledCopiesStayWithinTheirBudget) {
  Image image;
  image.width = image.height = 4;
  image.pixels.assign(16, Image::Pack(0, 0, 255));
  auto texture = std::make_shared<Texture>(std::move(image));
  // Sizes whose copies add up to far more than the budget.
  const int big = 600;
  for (int size = 5; size < 20; ++size) {
    DrawList list;
    const Vec2 corners[4] = {
        {0, 0}, {float(big + size), 0}, {float(big + size), float(big + size)}, {0, float(big + size)}};
    list.AddQuad(texture, corners, {1, 1, 1, 1});
    for (int frame = 0; frame < 2; ++frame) renderer.Draw(list, {0, 0, 0, 1});  // a size kept is drawn twice
    ExpectPixel(renderer.ReadPixels()->At(30, 30), kBlue, 1, "size " + std::to_string(size));
  }
  EXPECT_LE(renderer.ScaledCopyCount() * std::size_t(big) * big * 4, SoftwareRenderer::kScaledBytes);
}

TEST_F(SoftwareRendererTest, TrianglesAreDrawnInOrderBetweenQuads) {
  // In one batch: a red square, a blue triangle over its upper left half,
  // then a green square inside the triangle.
  const uint32_t onTop = Draw(
      [&](DrawList& l) {
        const Vec2 square[4] = {{8, 8}, {56, 8}, {56, 56}, {8, 56}};
        l.AddQuad(nullptr, square, {1, 0, 0, 1});
        l.AddTriangles(nullptr, {{{8, 8}, {0, 0, 1, 1}, {}}, {{56, 8}, {0, 0, 1, 1}, {}}, {{8, 56}, {0, 0, 1, 1}, {}}},
                       {0, 1, 2});
        const Vec2 inner[4] = {{20, 20}, {28, 20}, {28, 28}, {20, 28}};
        l.AddQuad(nullptr, inner, {0, 1, 0, 1});
      },
      24, 24);
  ExpectPixel(onTop, kGreen, 1, "the last quad on top of the triangle");
  auto image = renderer.ReadPixels();
  ExpectPixel(image->At(14, 14), kBlue, 1, "the triangle over the first quad");
  ExpectPixel(image->At(50, 50), kRed, 1, "the first quad where the triangle is not");
  ExpectPixel(image->At(2, 2), {0, 0, 0, 255}, 1, "the clear colour");
}

}  // namespace
