/*
 * Draws small scenes into memory at 540 × 960 and checks the resulting pixels. A test fills the
 * fixture's scene, Frame() renders it and reads the image back, and Pixel() with ExpectNear()
 * compares chosen points. The canvas is 1080 × 1920 units, so sizes and offsets given to Fill()
 * halve on screen, counted from the centre at (270, 480). The renderer belongs to the fixture, so
 * what it caches lasts through one test and not into the next.
 */
#include <filesystem>

#include "engine/Image.h"
#include "engine/render/Camera2D.h"
#include "engine/render/PngFile.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"

using namespace engine;

namespace {

struct Rgba {
  int r, g, b, a;
};
// The packed pixel has red in its lowest byte and alpha in its highest: 0xFF00FF00 reads as {0,
// 255, 0, 255}.
Rgba Pixel(const Image& image, int x, int y) {
  uint32_t p = image.At(x, y);
  return {int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF), int(p >> 24)};
}
// Alpha is left out of the comparison. The tolerance of 3 absorbs rounding in blending, such as
// 127 or 128 for a half grey.
void ExpectNear(Rgba got, Rgba want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 3) << where;
  EXPECT_NEAR(got.g, want.g, 3) << where;
  EXPECT_NEAR(got.b, want.b, 3) << where;
}

class RenderTest : public UiFixture {
 protected:
  SoftwareRenderer renderer{540, 960};
  std::shared_ptr<Image> Frame() {
    SceneView::Render(scene, renderer);
    return renderer.ReadPixels();
  }
  UiImage* Fill(GameObject* parent, const char* name, Color c, Vec2 pos, Vec2 size) {
    auto* image = Ui::CreateImage(parent, name, c);
    Ui::RectOf(*image).SetSizeDelta(size).SetAnchoredPosition(pos);
    return image;
  }
  // At scale 1 the 100 pixels span one world unit, which is 50 screen pixels here.
  SpritePtr Solid(uint32_t color) {
    auto image = std::make_shared<Image>();
    image->width = image->height = 100;
    image->pixels.assign(100 * 100, color);
    return Sprite::FromImage(image);
  }
};

TEST_F(RenderTest, WorldLayerIsDrawnUnderTheCanvasInOrder) {
  auto* camera = scene.CreateObject("Camera")->AddComponent<Camera2D>();
  camera->SetBackground({0, 0, 0, 1});
  GameObject* board = scene.CreateObject("Board");
  board->transform().localScale = {2, 2};  // 2 units = 200 reference px = 100 screen px
  board->AddComponent<SpriteRenderer>()->SetSprite(Solid(Image::Pack(0, 255, 0)));
  GameObject* chip = scene.CreateObject("Chip");
  auto* chipSprite = chip->AddComponent<SpriteRenderer>();
  chipSprite->SetSprite(Solid(Image::Pack(255, 0, 255)));
  chipSprite->SetSortingOrder(-1);  // under the board despite coming later
  // The fixture made the canvas before the board and the chip, so it moves to the end of the
  // siblings to come after them in drawing order.
  canvas->gameObject().SetAsLastSibling();
  Fill(root, "Cover", {0, 0, 1, 1}, {0, 0}, {40, 40});  // 20 px in the middle

  auto image = Frame();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 540);
  EXPECT_EQ(image->height, 960);
  ExpectNear(Pixel(*image, 270, 480), {0, 0, 255, 255}, "UI over the world");
  ExpectNear(Pixel(*image, 300, 480), {0, 255, 0, 255}, "board over the chip");
  // The board reaches 50 px from the centre, to x = 320, so 330 is past its edge.
  ExpectNear(Pixel(*image, 330, 480), {0, 0, 0, 255}, "background beyond the board");
  chipSprite->SetSortingOrder(1);
  image = Frame();
  // x = 290 is past the cover, which ends at 280, and inside the chip, which ends at 295.
  ExpectNear(Pixel(*image, 290, 480), {255, 0, 255, 255}, "chip now on top");
}

TEST_F(RenderTest, ColoursAlphaAndSiblingOrder) {
  Fill(root, "Back", {1, 1, 1, 1}, {0, 0}, {1080, 1920});
  Fill(root, "Red", {1, 0, 0, 1}, {-200, 0}, {200, 200});
  auto* faded = Fill(root, "Faded", {0, 0, 0, 1}, {200, 0}, {200, 200});
  faded->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Fill(root, "Top", {0, 0, 1, 1}, {-150, 0}, {100, 100});

  auto image = Frame();
  // Red covers x from 120 to 220 and Top from 170 to 220, so 130 shows red alone while 195 lies in
  // both.
  ExpectNear(Pixel(*image, 270 - 100 - 40, 480), {255, 0, 0, 255}, "red");
  ExpectNear(Pixel(*image, 270 - 75, 480), {0, 0, 255, 255}, "later sibling on top");
  ExpectNear(Pixel(*image, 270 + 100, 480), {128, 128, 128, 255}, "half black over white");
}

// Bars 100 × 40 screen px, 60 px above their parents once these turn them a
// quarter: the turned one stands up, the upright one lies across.
TEST_F(RenderTest, UprightImageKeepsItsPlaceButNotItsParentsTurn) {
  Fill(root, "Back", {0, 0, 0, 1}, {0, 0}, {1080, 1920});
  for (bool upright : {false, true}) {
    auto* turn = Fill(root, "Turn", {0, 0, 0, 0}, {upright ? 200.f : -200.f, 0}, {10, 10});
    turn->gameObject().transform().localRotation = 90;
    Fill(&turn->gameObject(), "Bar", {1, 0, 0, 1}, {120, 0}, {200, 80})->SetUpright(upright);
  }
  auto image = Frame();
  const Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  for (bool upright : {false, true}) {
    SCOPED_TRACE(upright ? "upright" : "turned");
    const int x = upright ? 370 : 170;
    ExpectNear(Pixel(*image, x, 420), red, "its centre where the turn puts it");
    // This sample and the next lie 40 px from the bar's centre, between its half height of 20 and
    // its half length of 50, so the bar's direction decides which of them is red.
    ExpectNear(Pixel(*image, x - 40, 420), upright ? red : black, "across");
    ExpectNear(Pixel(*image, x, 380), upright ? black : red, "along the turn");
  }
}

TEST_F(RenderTest, MaskClipsChildren) {
  Fill(root, "Back", {0, 0, 0, 1}, {0, 0}, {1080, 1920});
  auto* view = Fill(root, "View", {0, 0, 0, 0}, {0, 0}, {200, 200});
  view->gameObject().AddComponent<RectMask>();
  Fill(&view->gameObject(), "Row", {1, 1, 0, 1}, {0, 0}, {600, 100});
  auto image = Frame();
  ExpectNear(Pixel(*image, 270, 480), {255, 255, 0, 255}, "inside the mask");
  // The row runs to x = 420 but the view ends at 320, so without clipping 350 would be yellow.
  ExpectNear(Pixel(*image, 270 + 80, 480), {0, 0, 0, 255}, "outside the mask");
}

TEST_F(RenderTest, TextLeavesInkInItsRectangle) {
  Fill(root, "Back", {1, 1, 1, 1}, {0, 0}, {1080, 1920});
  Text* label = Ui::CreateText(root, "Label", "한글 かな Latin", 60, {0, 0, 0, 1});
  Ui::RectOf(*label).SetSizeDelta({1000, 100});
  auto image = Frame();
  Rect r = *SceneView::ScreenRect(label->gameObject());
  int dark = 0, outside = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      // The backdrop is white, so a low red channel marks glyph pixels; pale smoothed edges stay
      // above the limit and do not count.
      bool ink = Pixel(*image, x, y).r < 100;
      if (!ink) continue;
      if (r.Contains({float(x), float(y)}))
        ++dark;
      else
        ++outside;
    }
  EXPECT_GT(dark, 300);
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, ScreenshotIsAPortraitPng) {
  Fill(root, "Back", {0.2f, 0.4f, 0.6f, 1}, {0, 0}, {1080, 1920});
  auto image = Frame();
  // The process id keeps test runs going on at the same time from sharing a file.
  auto file = std::filesystem::temp_directory_path() / ("zorvik-render-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(WritePngFile(*image, file));
  auto back = LoadImageFile(file);
  // Removed before the result is checked, so a failed load leaves no file behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width * 16, back->height * 9);
  ExpectNear(Pixel(*back, 10, 10), {51, 102, 153, 255}, "read back");
  EXPECT_FALSE(WritePngFile(*image, "/nonexistent-dir/x.png"));
}

TEST_F(RenderTest, UploadsAreKeptAcrossFrames) {
  // Solid() builds a new image per call, so the ten tiles do not share one.
  for (int i = 0; i < 10; ++i) Fill(root, "Tile", {1, 1, 1, 1}, {0, 0}, {10, 10})->SetSprite(Solid(0xFFFFFFFF));
  Ui::CreateText(root, "Label", "same text", 40);
  Frame();
  // The first frame fills the cache and sets the baseline; a texture added again for an unchanged
  // image or text would raise the count.
  std::size_t uploads = renderer.CachedTextureCount();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(renderer.CachedTextureCount(), uploads);
}

}  // namespace
