// What the window's renderer keeps of pictures: a picture decoded from its
// file is kept only as its upload, and the upload goes when the picture has
// not been drawn for a while; drawn again, it is decoded again. Textures made
// from pixels in memory are kept while they live.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/DrawList.h"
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

}  // namespace
