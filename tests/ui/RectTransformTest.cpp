/*
 * Checks where UI rectangles land on screen, using the canvas, root, scene and engine of the
 * fixture. Layout is given in canvas units with y up, while the expected rectangles are screen
 * pixels with y down; at 540 × 960 the 1080 × 1920 canvas has a scale of 0.5, so 100 units make 50
 * pixels. The table tests build a small tree, ask SceneView for its screen rectangle, and remove
 * the tree before the next case. Screen size and canvas settings are shared by the cases of a
 * test, so a case that changes them needs them put back.
 */
#include <cmath>
#include <functional>

#include "tests/ui/UiFixture.h"

using namespace engine;

namespace {

// The function receives the canvas root and returns the object to measure, which may be a child of
// something else it built.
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
         // The margins are left, bottom, right, top: 10 and 40 units give the corner (5, 20), and
         // the size is 540 - 5 - 15 = 520 by 960 - 20 - 10 = 930.
         Ui::RectOf(*o).Stretch(10, 20, 30, 40);
         return o;
       },
       {5, 20, 520, 930}},
      {"top-left corner",
       [&](GameObject* r) {
         auto* o = make(r);
         // Place uses the given point as both anchor and pivot, so the object's own top-left
         // corner sits 20 right of and 30 below the canvas corner: (10, 15) in pixels.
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
         // Between the anchors lie 540 of 1080 units, or 270 pixels from x = 135. A size delta is
         // added to that span, so 0 keeps the full width; vertically the anchors coincide and 100
         // is the whole height.
         Ui::RectOf(*o).SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f}).SetSizeDelta({0, 100});
         return o;
       },
       {135, 455, 270, 50}},
      {"pivot at the bottom-left",
       [&](GameObject* r) {
         auto* o = make(r);
         // The pivot stays at the screen centre (270, 480) and the object now extends right and up
         // from it, so its top is at 480 - 50 = 430.
         Ui::RectOf(*o).SetPivot({0, 0});
         return o;
       },
       {270, 430, 50, 50}},
      {"inside a moved parent",
       [&](GameObject* r) {
         auto* parent = make(r);
         Ui::RectOf(*parent).SetSizeDelta({400, 400}).SetAnchoredPosition({100, 0});
         auto* o = make(parent);
         // The parent covers 200 pixels from (220, 380); margins of 25 pixels leave 150 from (245,
         // 405).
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
         // The screen rectangle is the upright box around the turned object, so 100 × 50 pixels
         // becomes 50 × 100 about the same centre.
         o->transform().localRotation = 90;
         return o;
       },
       {245, 430, 50, 100}},
      {"SetSize under stretched anchors",
       [&](GameObject* r) {
         auto* o = make(r);
         // SetSize gives the final size whatever the anchors span: the delta has to become 100 -
         // 1080 = -980 across and 100 - 1920 = -1820 down.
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
    // The centre suits the turned case too, since a rectangle and the upright box around it share
    // their centre.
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
  // The smaller of width / 1080 and height / 1920 is the scale, so the reference always fits. For
  // 600 × 960 that is min(0.556, 0.5) = 0.5, and the canvas becomes 600 / 0.5 = 1200 wide.
  const ScreenCase cases[] = {
      {540, 960, 0.5f, {1080, 1920}},
      {1080, 1920, 1, {1080, 1920}},
      {600, 960, 0.5f, {1200, 1920}},  // wider than 9:16: the canvas widens
      {540, 1200, 0.5f, {1080, 2400}},
  };
  for (const auto& c : cases) {
    // The same stretched object is measured at all four sizes with no frame in between, so its
    // rectangle has to follow the screen immediately.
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
  // The same place as a default object under an unmoved canvas; the holder's scale of 3 would have
  // made it 150 pixels wide.
  EXPECT_NEAR(r->x, 245, 0.01);
  EXPECT_NEAR(r->width, 50, 0.01);
}

TEST_F(RectTransformTest, UiPositionIsTheLocalPosition) {
  // So position tweens and "local position (0,0,0)" work on UI objects.
  GameObject* o = Ui::CreateObject(root, "o");
  Ui::RectOf(*o).SetAnchoredPosition({-517, 733});
  EXPECT_EQ(o->transform().localPosition.x, -517);
  EXPECT_EQ(o->transform().localPosition.y, 733);
  // The other direction: writing the transform must change the anchored position, as both describe
  // one place.
  o->transform().localPosition = {0, 0, 0};
  EXPECT_EQ(Ui::RectOf(*o).AnchoredPosition(), (Vec2{0, 0}));
}

// Sizes and matrices are remembered between frames; a change anywhere above a
// rectangle must show in it at once. Each change is made once after the
// rectangle was asked for and once on a fresh tree before anything was asked:
// both must give the same place.
TEST_F(RectTransformTest, ARememberedRectangleFollowsChangesAboveIt) {
  struct Case {
    const char* name;
    // Receives the whole tree, so a case can change the measured cell, something above it, or the
    // canvas through the panel's parent.
    std::function<void(GameObject& panel, GameObject& row, GameObject& cell, GameObject& other)> change;
  };
  const Case cases[] = {
      {"panel moved",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         Ui::RectOf(p).SetAnchoredPosition({-120, 300});
       }},
      {"panel resized",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         Ui::RectOf(p).SetSizeDelta({900, 300});
       }},
      {"panel pivot",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         // The anchored position stays as it was, so moving the pivot shifts the rectangle itself.
         Ui::RectOf(p).SetPivot({0, 1});
       }},
      {"panel anchors",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         Ui::RectOf(p).SetAnchors({0, 0}, {1, 0.5f});
       }},
      {"panel stretched",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) { Ui::RectOf(p).Stretch(40, 80, 120, 160); }},
      {"panel placed",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         Ui::RectOf(p).Place({1, 0}, {-50, 50}, {300, 300});
       }},
      {"panel given a size",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         Ui::RectOf(p).SetSize({500, 700});
       }},
      {"panel scaled",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         p.transform().localScale = {0.5f, 2};
       }},
      {"panel turned", [](GameObject& p, GameObject&, GameObject&, GameObject&) { p.transform().localRotation = 30; }},
      {"row moved to another panel", [](GameObject&, GameObject& r, GameObject&, GameObject& o) { r.SetParent(&o); }},
      {"cell resized",
       [](GameObject&, GameObject&, GameObject& c, GameObject&) {
         // The 5-unit margins amount to a size delta of (-10, -10), so only the height changes:
         // from 90 to 130 units, 20 pixels more.
         Ui::RectOf(c).SetSizeDelta({-10, 30});
       }},
      {"canvas reference",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         // Halving the reference doubles the scale from 0.5 to 1. The canvas outlives the case,
         // which is why it is reset below.
         p.Parent()->GetComponent<Canvas>()->SetReferenceResolution({540, 960});
       }},
      {"canvas placed in the world",
       [](GameObject& p, GameObject&, GameObject&, GameObject&) {
         p.Parent()->GetComponent<Canvas>()->SetMode(CanvasMode::World);
       }},
      {"screen resized", [](GameObject&, GameObject&, GameObject&, GameObject&) { Screen::SetSize(720, 960); }},
      {"the row's rectangle removed", [](GameObject&, GameObject& r, GameObject&,
                                         GameObject&) { r.scene().Destroy(r.GetComponent<RectTransform>()); }},
  };
  // The row hangs from the panel's top edge and follows its width, and the cell follows the row,
  // so a new panel width reaches the cell through two levels. Under a panel 600 wide the cell
  // measures 570 × 90 units.
  auto build = [&](GameObject*& panel, GameObject*& row, GameObject*& cell, GameObject*& other) {
    panel = Box(root, "panel", {100, -200}, {600, 400});
    other = Box(root, "other", {-300, 500}, {200, 800});
    row = Ui::CreateObject(panel, "row");
    Ui::RectOf(*row).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({-20, 100});
    cell = Ui::CreateObject(row, "cell");
    Ui::RectOf(*cell).Stretch(5, 5, 5, 5);
  };
  for (const auto& c : cases) {
    GameObject *panel, *row, *cell, *other;
    build(panel, row, cell, other);
    // Asking before the change is what gets the rectangle remembered; without it both passes would
    // measure a fresh tree.
    ASSERT_TRUE(SceneView::ScreenRect(*cell)) << c.name;
    const Rect before = *SceneView::ScreenRect(*cell);
    c.change(*panel, *row, *cell, *other);
    engine.Frame(0);
    const Rect after = *SceneView::ScreenRect(*cell);
    // Guards the table itself: if a change left the cell in place, a stale rectangle would match
    // the fresh one and the comparison below would prove nothing.
    EXPECT_GT(std::abs(after.x - before.x) + std::abs(after.y - before.y) + std::abs(after.width - before.width) +
                  std::abs(after.height - before.height),
              1)
        << c.name << ": the change must move the cell";
    // Row and cell hang under one of these two even after the row has changed panels, so
    // destroying both removes the whole tree. Screen and canvas go back to their defaults as well,
    // or the second pass would start from the changed state.
    for (auto* o : {panel, other}) scene.Destroy(o);
    engine.Frame(0);
    Screen::SetSize(540, 960);
    canvas->SetReferenceResolution(Canvas::kReferenceResolution);
    canvas->SetMode(CanvasMode::Overlay);

    // The second pass builds new objects and asks for no rectangle until the change is made, so
    // nothing old can be remembered for them.
    build(panel, row, cell, other);
    c.change(*panel, *row, *cell, *other);
    engine.Frame(0);
    const Rect fresh = *SceneView::ScreenRect(*cell);
    EXPECT_NEAR(after.x, fresh.x, 0.01) << c.name;
    EXPECT_NEAR(after.y, fresh.y, 0.01) << c.name;
    EXPECT_NEAR(after.width, fresh.width, 0.01) << c.name;
    EXPECT_NEAR(after.height, fresh.height, 0.01) << c.name;
    for (auto* o : {panel, other}) scene.Destroy(o);
    engine.Frame(0);
    Screen::SetSize(540, 960);
    canvas->SetReferenceResolution(Canvas::kReferenceResolution);
    canvas->SetMode(CanvasMode::Overlay);
  }
}

}  // namespace
