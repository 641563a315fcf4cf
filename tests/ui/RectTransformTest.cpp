#include <functional>

#include "tests/ui/UiFixture.h"

using namespace engine;

namespace {

struct LayoutCase {
  const char* name;
  std::function<GameObject*(GameObject* root)> build;
  Rect expected;  // screen pixels, y down
};

class RectTransformTest : public UiFixture {};

TEST_F(RectTransformTest, PlacesRectanglesOnScreen) {
  auto make = [](GameObject* parent) { return Ui::CreateObject(parent, "o"); };
  const LayoutCase cases[] = {
      {"default: centred 100×100", [&](GameObject* r) { return make(r); }, {245, 455, 50, 50}},
      {"stretched with margins",
       [&](GameObject* r) {
         auto* o = make(r);
         Ui::RectOf(*o).Stretch(10, 20, 30, 40);
         return o;
       },
       {5, 20, 520, 930}},
      {"top-left corner",
       [&](GameObject* r) {
         auto* o = make(r);
         Ui::RectOf(*o).Place({0, 1}, {20, -30}, {200, 100});
         return o;
       },
       {10, 15, 100, 50}},
      {"bottom-right corner",
       [&](GameObject* r) {
         auto* o = make(r);
         Ui::RectOf(*o).Place({1, 0}, {-10, 10}, {100, 100});
         return o;
       },
       {485, 905, 50, 50}},
      {"anchors spanning half the width",
       [&](GameObject* r) {
         auto* o = make(r);
         Ui::RectOf(*o).SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f}).SetSizeDelta({0, 100});
         return o;
       },
       {135, 455, 270, 50}},
      {"pivot at the bottom-left",
       [&](GameObject* r) {
         auto* o = make(r);
         Ui::RectOf(*o).SetPivot({0, 0});
         return o;
       },
       {270, 430, 50, 50}},
      {"inside a moved parent",
       [&](GameObject* r) {
         auto* parent = make(r);
         Ui::RectOf(*parent).SetSizeDelta({400, 400}).SetAnchoredPosition({100, 0});
         auto* o = make(parent);
         Ui::RectOf(*o).Stretch(50, 50, 50, 50);
         return o;
       },
       {245, 405, 150, 150}},
      {"inside a scaled parent",
       [&](GameObject* r) {
         auto* parent = make(r);
         parent->transform().localScale = {2, 2};
         return make(parent);
       },
       {220, 430, 100, 100}},
      {"turned a quarter",
       [&](GameObject* r) {
         auto* o = make(r);
         Ui::RectOf(*o).SetSizeDelta({200, 100});
         o->transform().localRotation = 90;
         return o;
       },
       {245, 430, 50, 100}},
      {"SetSize under stretched anchors",
       [&](GameObject* r) {
         auto* o = make(r);
         Ui::RectOf(*o).SetAnchors({0, 0}, {1, 1}).SetSize({100, 100});
         return o;
       },
       {245, 455, 50, 50}},
  };
  for (const auto& c : cases) {
    GameObject* o = c.build(root);
    auto r = SceneView::ScreenRect(*o);
    ASSERT_TRUE(r) << c.name;
    EXPECT_NEAR(r->x, c.expected.x, 0.01) << c.name;
    EXPECT_NEAR(r->y, c.expected.y, 0.01) << c.name;
    EXPECT_NEAR(r->width, c.expected.width, 0.01) << c.name;
    EXPECT_NEAR(r->height, c.expected.height, 0.01) << c.name;
    // Back from the screen to the object's own space.
    Vec2 centre = SceneView::ScreenToLocal(*o, r->Center());
    Rect local = Ui::RectOf(*o).LocalRect();
    EXPECT_NEAR(centre.x, local.Center().x, 0.01) << c.name;
    EXPECT_NEAR(centre.y, local.Center().y, 0.01) << c.name;
    scene.Destroy(o);
    engine.Frame(0);
  }
}

TEST_F(RectTransformTest, CanvasFitsTheReferenceToTheScreen) {
  GameObject* o = Ui::CreateObject(root, "full");
  Ui::RectOf(*o).Stretch();
  struct ScreenCase {
    int w, h;
    float scale;
    Vec2 canvasSize;
  };
  const ScreenCase cases[] = {
      {540, 960, 0.5f, {1080, 1920}},
      {1080, 1920, 1, {1080, 1920}},
      {600, 960, 0.5f, {1200, 1920}},  // wider than 9:16: the canvas widens
      {540, 1200, 0.5f, {1080, 2400}},
  };
  for (const auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
    EXPECT_EQ(canvas->CanvasSize(), c.canvasSize);
    auto r = SceneView::ScreenRect(*o);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->width, c.w, 0.01);
    EXPECT_NEAR(r->height, c.h, 0.01);
  }
}

TEST_F(RectTransformTest, ScreenCanvasIgnoresWhatItHangsUnder) {
  GameObject* holder = scene.CreateObject("UI_Manager");
  holder->transform().localPosition = {500, 500, 0};
  holder->transform().localScale = {3, 3};
  Canvas* inner = Ui::CreateCanvas(scene, "Popups", 1, holder);
  GameObject* o = Ui::CreateObject(&inner->gameObject(), "o");
  auto r = SceneView::ScreenRect(*o);
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->x, 245, 0.01);
  EXPECT_NEAR(r->width, 50, 0.01);
}

TEST_F(RectTransformTest, UiPositionIsTheLocalPosition) {
  // So position tweens and "local position (0,0,0)" work on UI objects.
  GameObject* o = Ui::CreateObject(root, "o");
  Ui::RectOf(*o).SetAnchoredPosition({-517, 733});
  EXPECT_EQ(o->transform().localPosition.x, -517);
  EXPECT_EQ(o->transform().localPosition.y, 733);
  o->transform().localPosition = {0, 0, 0};
  EXPECT_EQ(Ui::RectOf(*o).AnchoredPosition(), (Vec2{0, 0}));
}

}  // namespace
