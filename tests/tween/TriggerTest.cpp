#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

using namespace engine;

namespace {

// Records every trigger entry its object hears.
class Recorder : public Component {
 public:
  std::vector<std::string> entered;
  void OnTriggerEnter2D(Collider2D& other) override { entered.push_back(other.gameObject().Name()); }
};

struct ShapeCase {
  const char* name;
  bool circleA;
  Vec2 sizeA;  // radius in x for circles
  Vec3 posA;
  float rotA;
  bool circleB;
  Vec2 sizeB;
  Vec3 posB;
  float rotB;
  bool overlap;
};

class TriggerTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene = engine.GetScene();

  Collider2D* Make(const std::string& name, bool circle, Vec2 size, Vec3 pos, float rot = 0) {
    GameObject* o = scene.CreateObject(name);
    o->transform().localPosition = pos;
    o->transform().localRotation = rot;
    o->AddComponent<Recorder>();
    if (circle) {
      auto* c = o->AddComponent<CircleCollider2D>();
      c->SetRadius(size.x);
      return c;
    }
    auto* b = o->AddComponent<BoxCollider2D>();
    b->SetSize(size);
    return b;
  }
  static Recorder& Heard(Collider2D* c) { return *c->gameObject().GetComponent<Recorder>(); }
  void Step() { engine.Frame(engine.PhysicsStepDuration()); }
};

TEST_F(TriggerTest, ShapesOverlapInWorldSpace) {
  const ShapeCase cases[] = {
      {"circles apart", true, {1, 0}, {0, 0, 0}, 0, true, {1, 0}, {2.1f, 0, 0}, 0, false},
      {"circles overlapping", true, {1, 0}, {0, 0, 0}, 0, true, {1, 0}, {1.9f, 0, 0}, 0, true},
      {"circles touching", true, {1, 0}, {0, 0, 0}, 0, true, {1, 0}, {2, 0, 0}, 0, true},
      {"circle near a box corner", true, {1, 0}, {0, 0, 0}, 0, false, {2, 2}, {1.8f, 1.8f, 0}, 0, false},
      {"circle on a box edge", true, {1, 0}, {0, 0, 0}, 0, false, {2, 2}, {1.9f, 0, 0}, 0, true},
      {"circle inside a box", true, {0.1f, 0}, {0, 0, 0}, 0, false, {4, 4}, {0, 0, 0}, 0, true},
      {"boxes apart", false, {2, 2}, {0, 0, 0}, 0, false, {2, 2}, {2.2f, 0, 0}, 0, false},
      {"boxes overlapping", false, {2, 2}, {0, 0, 0}, 0, false, {2, 2}, {1.5f, 1.5f, 0}, 0, true},
      // A diamond's tip reaches √2 ≈ 1.41 from its centre; the square's side is at 1.
      {"turned box clear of a square", false, {2, 2}, {0, 0, 0}, 0, false, {2, 2}, {2.5f, 0, 0}, 45, false},
      {"turned box tip in a square", false, {2, 2}, {0, 0, 0}, 0, false, {2, 2}, {2.3f, 0, 0}, 45, true},
      {"thin boxes crossing", false, {4, 0.2f}, {0, 0, 0}, 0, false, {4, 0.2f}, {0, 0, 0}, 90, true},
  };
  for (const auto& c : cases) {
    Collider2D* a = Make("a", c.circleA, c.sizeA, c.posA, c.rotA);
    Collider2D* b = Make("b", c.circleB, c.sizeB, c.posB, c.rotB);
    EXPECT_EQ(a->Overlaps(*b), c.overlap) << c.name;
    EXPECT_EQ(b->Overlaps(*a), c.overlap) << c.name;
    scene.Destroy(&a->gameObject());
    scene.Destroy(&b->gameObject());
    engine.Frame(0);
  }
}

TEST_F(TriggerTest, ScaleAndParentsCount) {
  Collider2D* probe = Make("probe", true, {0.1f, 0}, {3, 0, 0});
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().localPosition = {1, 0, 0};
  parent->transform().localScale = {2, 2};
  Collider2D* circle = Make("circle", true, {0.5f, 0}, {0, 0, 0});
  circle->gameObject().SetParent(parent);
  // Centre at x = 1 with radius 1 after the scale: reaches x = 2, short of the probe.
  EXPECT_FALSE(circle->Overlaps(*probe));
  circle->gameObject().transform().localPosition = {0.5f, 0, 0};  // now centre 2, radius 1
  EXPECT_TRUE(circle->Overlaps(*probe));
}

TEST_F(TriggerTest, EnterIsHeardOncePerEntryOnBothSides) {
  Collider2D* signal = Make("signal", true, {0.2f, 0}, {-5, 0, 0});
  Collider2D* module = Make("module", false, {1, 1}, {0, 0, 0});
  Tweens::LocalMove(&signal->gameObject(), {5, 0, 0}, 2).SetEase(Ease::Linear);
  engine.RunFor(2.5);
  EXPECT_EQ(Heard(signal).entered, std::vector<std::string>{"module"});
  EXPECT_EQ(Heard(module).entered, std::vector<std::string>{"signal"});

  // Staying inside is not a new entry; leaving and coming back is.
  signal->gameObject().transform().localPosition = {0, 0, 0};
  engine.RunFor(1);
  signal->gameObject().transform().localPosition = {0.3f, 0, 0};
  engine.RunFor(1);
  EXPECT_EQ(Heard(module).entered.size(), 2u);
  signal->gameObject().transform().localPosition = {4, 0, 0};
  Step();
  signal->gameObject().transform().localPosition = {0, 0, 0};
  Step();
  EXPECT_EQ(Heard(module).entered.size(), 3u);
  EXPECT_EQ(Heard(signal).entered.size(), 3u);
}

TEST_F(TriggerTest, FastMoverBetweenStepsIsNotSeen) {
  // Overlaps are sampled once per physics step, as the engine promises.
  Collider2D* signal = Make("signal", true, {0.1f, 0}, {-5, 0, 0});
  Collider2D* module = Make("module", false, {0.5f, 0.5f}, {0, 0, 0});
  Step();
  signal->gameObject().transform().localPosition = {5, 0, 0};
  Step();
  EXPECT_TRUE(Heard(module).entered.empty());
}

TEST_F(TriggerTest, DisabledOrInactiveCollidersDoNotEnterAndReenableCountsAgain) {
  Collider2D* a = Make("a", true, {1, 0}, {0, 0, 0});
  Collider2D* b = Make("b", true, {1, 0}, {0.5f, 0, 0});
  a->SetEnabled(false);
  Step();
  EXPECT_TRUE(Heard(b).entered.empty());
  a->SetEnabled(true);
  Step();
  EXPECT_EQ(Heard(b).entered.size(), 1u);
  b->gameObject().SetActive(false);
  Step();
  b->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(Heard(b).entered.size(), 2u);
  EXPECT_EQ(Heard(a).entered.size(), 2u);
}

TEST_F(TriggerTest, OnlyEnabledComponentsHearIt) {
  Collider2D* a = Make("a", true, {1, 0}, {0, 0, 0});
  Make("b", true, {1, 0}, {0.5f, 0, 0});
  auto* quiet = a->gameObject().AddComponent<Recorder>();
  quiet->SetEnabled(false);
  Step();
  EXPECT_EQ(Heard(a).entered.size(), 1u);
  EXPECT_TRUE(quiet->entered.empty());
}

TEST_F(TriggerTest, CollidersOnOneObjectIgnoreEachOther) {
  Collider2D* a = Make("a", true, {1, 0}, {0, 0, 0});
  a->gameObject().AddComponent<BoxCollider2D>();
  Step();
  EXPECT_TRUE(Heard(a).entered.empty());
}

// A listener that destroys both objects when it hears the first entry.
class Breaker : public Component {
 public:
  int* heard = nullptr;
  void OnTriggerEnter2D(Collider2D& other) override {
    ++*heard;
    scene().Destroy(&other.gameObject());
    scene().Destroy(&gameObject());
  }
};

TEST_F(TriggerTest, ListenersMayDestroyWhatTheyTouch) {
  for (int i = 0; i < 3; ++i) Make("target" + std::to_string(i), false, {1, 1}, {3.f * i, 0, 0});
  Collider2D* bomb = Make("bomb", true, {4, 0}, {3, 0, 0});
  int heard = 0;
  bomb->gameObject().AddComponent<Breaker>()->heard = &heard;
  Step();
  // Destruction waits for the end of the frame, so every entry of the step is still told.
  EXPECT_EQ(heard, 3);
  engine.RunFor(0.2);
  EXPECT_EQ(Physics2D::ColliderCount(engine), 0u);
  EXPECT_EQ(Physics2D::ContactCount(engine), 0u);
}

TEST_F(TriggerTest, WorldCanvasObjectsCollideWhereTheyAreDrawn) {
  Canvas* canvas = Ui::CreateCanvas(scene, "Board");
  canvas->SetMode(CanvasMode::World);
  Ui::RectOf(*canvas).SetSizeDelta({10, 10});
  GameObject* slot = Ui::CreateObject(&canvas->gameObject(), "slot");
  // Anchored to the canvas' top-right corner: world (5, 5).
  Ui::RectOf(*slot).Place({1, 1}, {0, 0}, {1, 1});
  slot->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  slot->AddComponent<Recorder>();
  Make("probe", true, {0.2f, 0}, {4.8f, 4.8f, 0});
  Step();
  EXPECT_EQ(slot->GetComponent<Recorder>()->entered, std::vector<std::string>{"probe"});
}

// A module keeps its shape between steps while nothing above it changes; any
// change above it, or to the collider itself, must be seen on the next step.
TEST_F(TriggerTest, AStillColliderIsSeenWhereItIsAfterAnythingAboveItChanges) {
  struct Case {
    const char* name;
    std::function<void(GameObject& board, GameObject& slot, GameObject& other, BoxCollider2D& box)> change;
    Vec3 probe;  // where the module is after the change (and was not before)
  };
  // The module starts at world (0, 6), 2 × 2 wide; "other" is at (6, -6).
  const Case cases[] = {
      {"board moved",
       [](GameObject& board, GameObject&, GameObject&, BoxCollider2D&) {
         board.transform().localPosition = {6, 0, 0};
       },
       {6, 6, 0}},
      {"board scaled",
       [](GameObject& board, GameObject&, GameObject&, BoxCollider2D&) {
         board.transform().localScale = {3, 3};
       },
       {0, 18, 0}},
      {"board turned",
       [](GameObject& board, GameObject&, GameObject&, BoxCollider2D&) { board.transform().localRotation = -90; },
       {6, 0, 0}},
      {"slot moved",
       [](GameObject&, GameObject& slot, GameObject&, BoxCollider2D&) {
         slot.transform().localPosition = {6, 6, 0};
       },
       {6, 6, 0}},
      {"slot moved to a parent elsewhere",
       [](GameObject&, GameObject& slot, GameObject& other, BoxCollider2D&) { slot.SetParent(&other); },
       {6, 0, 0}},
      {"slot placed by world position",
       [](GameObject&, GameObject& slot, GameObject&, BoxCollider2D&) {
         slot.SetWorldPosition({6, 6, 0});
       },
       {6, 6, 0}},
      {"collider grown",
       [](GameObject&, GameObject&, GameObject&, BoxCollider2D& box) {
         box.SetSize({13, 13});
       },
       {6, 0, 0}},
      {"collider offset",
       [](GameObject&, GameObject&, GameObject&, BoxCollider2D& box) {
         box.SetOffset({6, -6});
       },
       {6, 0, 0}},
  };
  for (const auto& c : cases) {
    GameObject* board = scene.CreateObject("board");
    GameObject* other = scene.CreateObject("other");
    other->transform().localPosition = {6, -6, 0};
    GameObject* slot = scene.CreateObject("slot", board);
    slot->transform().localPosition = {0, 6, 0};
    GameObject* module = scene.CreateObject("module", slot);
    auto* box = module->AddComponent<BoxCollider2D>();
    box->SetSize({2, 2});
    auto* heard = module->AddComponent<Recorder>();
    Make("probe", true, {0.2f, 0}, c.probe);
    Step();
    Step();
    EXPECT_TRUE(heard->entered.empty()) << c.name;
    c.change(*board, *slot, *other, *box);
    Step();
    EXPECT_EQ(heard->entered, std::vector<std::string>{"probe"}) << c.name;
    for (auto* root : std::vector<GameObject*>(scene.Roots())) scene.Destroy(root);
    engine.Frame(0);
  }
}

TEST_F(TriggerTest, AStillColliderOnAWorldCanvasFollowsTheRectanglesAboveIt) {
  Canvas* canvas = Ui::CreateCanvas(scene, "Board");
  canvas->SetMode(CanvasMode::World);
  Ui::RectOf(*canvas).SetSizeDelta({10, 10});
  GameObject* slot = Ui::CreateObject(&canvas->gameObject(), "slot");
  Ui::RectOf(*slot).Place({1, 1}, {0, 0}, {1, 1});  // the canvas' top-right corner: world (5, 5)
  slot->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  auto* heard = slot->AddComponent<Recorder>();
  Make("probe", true, {0.2f, 0}, {7, 7, 0});
  Step();
  EXPECT_TRUE(heard->entered.empty());
  Ui::RectOf(*canvas).SetSizeDelta({14, 14});  // the corner moves to (7, 7)
  Step();
  EXPECT_EQ(heard->entered, std::vector<std::string>{"probe"});
}

}  // namespace
