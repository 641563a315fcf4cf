// What the window's renderer keeps of pictures: a picture decoded from its
// file is kept only as its upload, and the upload goes when the picture has
// not been drawn for a while; drawn again, it is decoded again. Textures made
// from pixels in memory are kept while they live. Such a picture is uploaded
// at the largest size it is drawn at, never above its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/ImageShrink.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

namespace {

struct Surface {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ABGR8888);
  ~Surface() { SDL_FreeSurface(surface); }
};

// SDL's own software renderer into a surface: no window, no display.
// The surface outlives the renderer (bases are destroyed last to first).
class SurfaceRenderer : private Surface, public engine::SdlRenderer {
 public:
  SurfaceRenderer() { Attach(SDL_CreateSoftwareRenderer(surface)); }
  const char* Name() const override { return "surface"; }
  int Width() const override { return 32; }
  int Height() const override { return 32; }
  bool Ready() const { return Sdl() != nullptr; }
  SDL_Surface* Target() const { return surface; }

 protected:
  void FinishFrame() override {}
};

engine::Image Opaque(int w, int h) {
  engine::Image image;
  image.width = w, image.height = h;
  image.pixels.assign(static_cast<std::size_t>(w * h), engine::Image::Pack(200, 40, 40, 255));
  return image;
}

void DrawFrames(SurfaceRenderer& renderer, const std::shared_ptr<engine::Texture>& texture, int frames) {
  engine::DrawList list;
  if (texture) list.AddQuad(texture, {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, {1, 1, 1, 1});
  for (int i = 0; i < frames; ++i) renderer.Draw(list, {0, 0, 0, 1});
}

TEST(SdlRendererTest, APictureFromItsFileIsKeptOnlyWhileItIsDrawn) {
  SurfaceRenderer renderer;
  ASSERT_TRUE(renderer.Ready()) << SDL_GetError();
  int decodes = 0;
  auto picture = std::make_shared<engine::Texture>(4, 4, [&decodes] {
    ++decodes;
    return std::make_shared<const engine::Image>(Opaque(4, 4));
  });
  auto held = std::make_shared<engine::Texture>(Opaque(4, 4));

  DrawFrames(renderer, picture, 1);
  DrawFrames(renderer, held, 1);
  EXPECT_EQ(decodes, 1);
  EXPECT_FALSE(picture->Loaded()) << "uploaded, its decoded pixels go";
  EXPECT_TRUE(held->Loaded()) << "pixels in memory cannot be had again: kept";
  // Drawn on and on, it is neither decoded nor uploaded again.
  DrawFrames(renderer, picture, 2 * engine::SdlRenderer::kIdleFrames);
  EXPECT_EQ(decodes, 1);
  EXPECT_EQ(renderer.CachedTextureCount(), 2u);

  // Not drawn for longer than the renderer keeps idle pictures.
  DrawFrames(renderer, nullptr, engine::SdlRenderer::kIdleFrames + 240);
  EXPECT_EQ(renderer.CachedTextureCount(), 1u) << "the idle picture's upload went; the held texture stays";
  DrawFrames(renderer, picture, 1);
  EXPECT_EQ(decodes, 2) << "shown again, it is decoded again";
  EXPECT_EQ(renderer.CachedTextureCount(), 2u);

  // What the window shows of it: the picture's colour.
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_Surface* target = renderer.Target();
  SDL_GetRGBA(static_cast<const Uint32*>(target->pixels)[8 * target->pitch / 4 + 8], target->format, &r, &g, &b, &a);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 40);
}

// A picture of its own size from "its file", counting its decodes.
std::shared_ptr<engine::Texture> Picture(int w, int h, int* decodes = nullptr) {
  return std::make_shared<engine::Texture>(w, h, [w, h, decodes] {
    if (decodes) ++*decodes;
    return std::make_shared<const engine::Image>(Opaque(w, h));
  });
}

struct Placed {
  engine::Vec2 corners[4];
  engine::Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
};

void DrawPlaced(SurfaceRenderer& renderer, const std::shared_ptr<engine::Texture>& texture,
                const std::vector<Placed>& quads) {
  engine::DrawList list;
  for (const auto& q : quads) list.AddQuad(texture, q.corners, q.uvs, {1, 1, 1, 1});
  renderer.Draw(list, {0, 0, 0, 1});
}

TEST(SdlRendererTest, APictureIsUploadedAtTheSizeItIsDrawnAt) {
  struct Case {
    const char* what;
    std::vector<Placed> quads;
    int width, height;  // of the upload of a 32 × 16 picture
  };
  const Case cases[] = {
      {"at half its size", {{{{0, 0}, {16, 0}, {16, 8}, {0, 8}}}}, 16, 8},
      {"larger than its own: its own", {{{{0, 0}, {64, 0}, {64, 32}, {0, 32}}}}, 32, 16},
      {"squeezed across only", {{{{0, 0}, {8, 0}, {8, 16}, {0, 16}}}}, 8, 16},
      {"turned a quarter", {{{{16, 0}, {16, 16}, {8, 16}, {8, 0}}}}, 16, 8},
      {"mirrored", {{{{16, 0}, {0, 0}, {0, 8}, {16, 8}}}}, 16, 8},
      {"its left half at 8 × 8: the whole at 16 × 8",
       {{{{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}}}},
       16,
       8},
      {"twice in a frame, small and larger: the larger",
       {{{{0, 0}, {8, 0}, {8, 4}, {0, 4}}}, {{{0, 8}, {24, 8}, {24, 20}, {0, 20}}}},
       24,
       12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SurfaceRenderer renderer;
    ASSERT_TRUE(renderer.Ready()) << SDL_GetError();
    auto picture = Picture(32, 16);
    DrawPlaced(renderer, picture, c.quads);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.UploadedSize(*picture, w, h));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(renderer.UploadedBytes(), std::size_t(w) * h * 4);
    EXPECT_EQ(picture->Width(), 32) << "its size for layout stays its own";
  }
}

TEST(SdlRendererTest, APictureDrawnLargerIsDecodedLargerOnceItStopsGrowingOrWouldBlur) {
  SurfaceRenderer renderer;
  ASSERT_TRUE(renderer.Ready()) << SDL_GetError();
  int decodes = 0;
  auto picture = Picture(32, 16, &decodes);
  auto at = [&](float width) {
    DrawPlaced(renderer, picture, {{{{0, 0}, {width, 0}, {width, width / 2}, {0, width / 2}}}});
  };
  auto uploaded = [&] {
    int w = 0, h = 0;
    renderer.UploadedSize(*picture, w, h);
    return w;
  };
  at(8);
  EXPECT_EQ(uploaded(), 8);
  // Growing frame by frame (a zoom, a pop-in): the small upload serves until
  // it would be stretched to twice its size, or the growth stops.
  for (float width : {12.f, 14.f}) at(width);
  EXPECT_EQ(decodes, 1);
  at(16);
  EXPECT_EQ(uploaded(), 16) << "twice the upload: decoded again at once";
  at(20);
  EXPECT_EQ(uploaded(), 16);
  EXPECT_EQ(decodes, 2);
  at(20);
  EXPECT_EQ(uploaded(), 20) << "settled at a larger size: decoded again at it";
  EXPECT_EQ(decodes, 3);
  // Smaller again, or a hair larger (layout's rounding): the upload serves.
  at(10);
  at(20.04f);
  at(20.04f);
  EXPECT_EQ(uploaded(), 20);
  EXPECT_EQ(decodes, 3);
  EXPECT_FALSE(picture->Loaded()) << "its full-size pixels went after the upload";

  // Pixels in memory cannot be had again: uploaded whole whatever size they are drawn at.
  auto held = std::make_shared<engine::Texture>(Opaque(32, 16));
  DrawPlaced(renderer, held, {{{{0, 0}, {8, 0}, {8, 4}, {0, 4}}}});
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.UploadedSize(*held, w, h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
}

TEST(ImageShrinkTest, EachPixelIsTheAverageOfTheAreaItCovers) {
  using engine::Image;
  auto make = [](int w, int h, std::vector<uint32_t> pixels) {
    Image image;
    image.width = w, image.height = h, image.pixels = std::move(pixels);
    return image;
  };
  const uint32_t red = Image::Pack(255, 0, 0), blue = Image::Pack(0, 0, 255), clear = Image::Pack(0, 0, 0, 0);
  struct Case {
    const char* what;
    Image from;
    int width, height;
    Image want;
  };
  const Case cases[] = {
      {"halves average", make(2, 2, {red, blue, blue, red}), 1, 1, make(1, 1, {Image::Pack(128, 0, 128)})},
      {"a transparent neighbour thins the colour, never darkens it", make(2, 1, {red, clear}), 1, 1,
       make(1, 1, {Image::Pack(255, 0, 0, 128)})},
      {"all transparent stays transparent", make(2, 1, {clear, clear}), 1, 1, make(1, 1, {clear})},
      {"three to two: the middle pixel split between both", make(3, 1, {red, blue, blue}), 2, 1,
       make(2, 1, {Image::Pack(170, 0, 85), Image::Pack(0, 0, 255)})},
      {"one axis only", make(2, 2, {red, blue, red, blue}), 2, 1, make(2, 1, {red, blue})},
      {"never larger, never empty", make(2, 1, {red, blue}), 5, 0, make(2, 1, {red, blue})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Image got = engine::ShrinkImage(c.from, c.width, c.height);
    ASSERT_EQ(got.width, c.want.width);
    ASSERT_EQ(got.height, c.want.height);
    for (std::size_t i = 0; i < got.pixels.size(); ++i)
      for (int shift : {0, 8, 16, 24})
        EXPECT_NEAR(int(got.pixels[i] >> shift & 0xff), int(c.want.pixels[i] >> shift & 0xff), 1)
            << "pixel " << i << " channel " << shift / 8;
  }
}

}  // namespace
