/*
 * Places colliders in a real engine, advances it by physics steps and compares the trigger entries
 * heard with the overlaps expected. A recording component on each object notes who entered, while
 * engine-wide counts of contacts and entries confirm the same result from the other side. Overlaps
 * are sampled at steps, so a test changes positions, layers or enabled flags first and then steps
 * to see the effect. Table tests destroy their objects and run a frame of zero length between
 * rows, which keeps one row's colliders out of the next. The last test checks random crowds
 * against a plain comparison of all pairs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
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

// One pair of shapes and the expected answer. For boxes the size is the full width and height;
// rotations are in degrees.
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

  // Each collider gets a Recorder on the same object, so any test can ask what it heard. A circle
  // takes its radius from size.x and ignores size.y. The returned collider belongs to its object,
  // which is destroyed through the scene.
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
  // Returns the object's Recorder by dereferencing the lookup, so it may be used only on objects
  // that have one, as those from Make do.
  static Recorder& Heard(Collider2D* c) { return *c->gameObject().GetComponent<Recorder>(); }
  // One frame exactly as long as a physics step, so that overlaps are sampled once per call.
  void Step() { engine.Frame(engine.PhysicsStepDuration()); }
};

TEST_F(TriggerTest, ShapesOverlapInWorldSpace) {
  // Margins are small so that a wrong formula shows. Circles of radius 1 part beyond a distance of
  // 2, and exactly 2 still counts as overlap. The box near the corner case has its corner at (0.8,
  // 0.8), about 1.13 from the circle's centre, so they miss although their bounding boxes overlap.
  // The tip of the turned box reaches x = 2.5 - 1.41 = 1.09 in the clear case and 2.3 - 1.41 =
  // 0.89 in the other, on either side of the square's edge at 1.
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
    // Asked both ways round, since a circle against a box and a box against a circle must agree.
    EXPECT_EQ(b->Overlaps(*a), c.overlap) << c.name;
    scene.Destroy(&a->gameObject());
    scene.Destroy(&b->gameObject());
    // Destruction is carried out by a frame, and a length of zero does it without letting time
    // pass.
    engine.Frame(0);
  }
}

TEST_F(TriggerTest, ScaleAndParentsCount) {
  Collider2D* probe = Make("probe", true, {0.1f, 0}, {3, 0, 0});
  GameObject* parent = scene.CreateObject("parent");
  parent->transform().localPosition = {1, 0, 0};
  parent->transform().localScale = {2, 2};
  Collider2D* circle = Make("circle", true, {0.5f, 0}, {0, 0, 0});
  // The local position stays (0, 0, 0) under the new parent, which puts the centre at the parent's
  // x = 1. Moving it to a local 0.5 adds 0.5 × 2 in world units, so it then reaches x = 3, past
  // the probe's near edge at 2.9.
  circle->gameObject().SetParent(parent);
  // Centre at x = 1 with radius 1 after the scale: reaches x = 2, short of the probe.
  EXPECT_FALSE(circle->Overlaps(*probe));
  circle->gameObject().transform().localPosition = {0.5f, 0, 0};  // now centre 2, radius 1
  EXPECT_TRUE(circle->Overlaps(*probe));
}

TEST_F(TriggerTest, EnterIsHeardOncePerEntryOnBothSides) {
  Collider2D* signal = Make("signal", true, {0.2f, 0}, {-5, 0, 0});
  Collider2D* module = Make("module", false, {1, 1}, {0, 0, 0});
  // At a steady 5 units a second the signal overlaps the module for 1.4 units, or 0.28 s, which
  // spans several steps but must give one entry. After 2 s the tween is over, so the positions
  // written below are not overwritten by it.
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
  // The step while apart is what makes the return a new entry; without it the engine would never
  // sample the pair as separated.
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
  // This step samples the signal at x = -5 and the next one at x = 5. The module in between spans
  // only -0.25 to 0.25, so neither sample touches it.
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
  // Switching off counts as leaving, provided a step runs while it is off. Activating again
  // without moving is then a second entry for both sides.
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
  // This is a second Recorder on the same object. Heard still finds the first, enabled one, so the
  // two lists can be compared.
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
  // Must be set before the first step, as the callback dereferences it. The counter lives in the
  // test because this component destroys its own object and could not be asked afterwards.
  int* heard = nullptr;
  void OnTriggerEnter2D(Collider2D& other) override {
    ++*heard;
    scene().Destroy(&other.gameObject());
    scene().Destroy(&gameObject());
  }
};

TEST_F(TriggerTest, ListenersMayDestroyWhatTheyTouch) {
  // Targets stand at x = 0, 3 and 6, too far apart to meet each other, and the bomb at 3 with
  // radius 4 covers all of them. That gives three entries, each pair counted once. The bomb asks
  // for its own destruction three times, which must do no harm.
  for (int i = 0; i < 3; ++i) Make("target" + std::to_string(i), false, {1, 1}, {3.f * i, 0, 0});
  Collider2D* bomb = Make("bomb", true, {4, 0}, {3, 0, 0});
  int heard = 0;
  bomb->gameObject().AddComponent<Breaker>()->heard = &heard;
  Step();
  // Destruction waits for the end of the frame, so every entry of the step is still told.
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(Physics2D::EntryCount(engine), 3u);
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
  // The slot's box covers 4.5 to 5.5 on both axes, so a probe at 4.8 is inside only if the anchor
  // has been worked out.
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
      // Worked out again before the step: the step must still see it as new.
      {"collider grown and looked at",
       [](GameObject&, GameObject&, GameObject&, BoxCollider2D& box) {
         box.SetSize({13, 13});
         box.CurrentShape();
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
    // Two steps before the change: the first meets the collider as new, the second as one that has
    // stayed still, which is the state under test. The empty list proves that the probe was not
    // touched beforehand.
    Step();
    Step();
    EXPECT_TRUE(heard->entered.empty()) << c.name;
    c.change(*board, *slot, *other, *box);
    Step();
    EXPECT_EQ(heard->entered, std::vector<std::string>{"probe"}) << c.name;
    // Walks a copy of the root list, so the loop does not depend on what Destroy does to the
    // scene's own. Destroying the roots takes the board, slot and module along with the probe.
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
  // Only the canvas changes; the slot and its collider are not touched, yet the collider must
  // follow the anchor from 5 to 7.
  Ui::RectOf(*canvas).SetSizeDelta({14, 14});  // the corner moves to (7, 7)
  Step();
  EXPECT_EQ(heard->entered, std::vector<std::string>{"probe"});
}

TEST_F(TriggerTest, LayersDecideWhichPairsMayTouch) {
  constexpr uint32_t kAll = Collider2D::kAllLayers;
  auto bit = [](int layer) { return Collider2D::LayerBit(layer); };
  struct Case {
    const char* name;
    int layerA;
    uint32_t maskA;
    int layerB;
    uint32_t maskB;
    bool enabledB;
    bool touch;
  };
  // Both sides must agree: each mask has to hold the bit of the other's layer. With a on layer 1
  // wanting 2, and b on layer 2 wanting 3, a accepts b but b refuses a, so they do not touch. The
  // shapes overlap in every row, which leaves layers, masks and the enabled flag to decide.
  const Case cases[] = {
      {"defaults", 0, kAll, 0, kAll, true, true},
      {"one layer that does not touch itself", 1, bit(2), 1, bit(2), true, false},
      {"two layers touching each other", 1, bit(2), 2, bit(1), true, true},
      {"only one side wants the other", 1, bit(2), 2, bit(3), true, false},
      {"neither wants the other", 1, bit(3), 2, bit(3), true, false},
      {"the highest layer", 31, bit(0), 0, bit(31), true, true},
      {"an empty mask", 0, 0, 0, kAll, true, false},
      {"allowed, but one side disabled", 1, bit(2), 2, bit(1), false, false},
  };
  for (const auto& c : cases) {
    Collider2D* a = Make("a", true, {1, 0}, {0, 0, 0});
    Collider2D* b = Make("b", false, {1, 1}, {0.5f, 0, 0});
    a->SetLayer(c.layerA), a->SetTouchMask(c.maskA);
    b->SetLayer(c.layerB), b->SetTouchMask(c.maskB);
    b->SetEnabled(c.enabledB);
    Step();
    EXPECT_EQ(Heard(a).entered.size(), c.touch ? 1u : 0u) << c.name;
    EXPECT_EQ(Heard(b).entered.size(), c.touch ? 1u : 0u) << c.name;
    EXPECT_EQ(Physics2D::ContactCount(engine), c.touch ? 1u : 0u) << c.name;
    // MayTouch looks at layers and masks, not at whether a collider is enabled. The shortcut works
    // because the one disabled row has layers that allow the touch; a disabled row with forbidden
    // layers would need its own expected value.
    EXPECT_EQ(a->MayTouch(*b), c.touch || !c.enabledB) << c.name;
    scene.Destroy(&a->gameObject());
    scene.Destroy(&b->gameObject());
    engine.Frame(0);
  }
}

TEST_F(TriggerTest, APileOnALayerThatDoesNotTouchItselfOnlyMeetsWhatItMayTouch) {
  // Signals held in one place by a delayed module: each meets the module once, never each other.
  Collider2D* module = Make("module", false, {2, 2}, {0, 0, 0});
  module->SetLayer(2), module->SetTouchMask(Collider2D::LayerBit(1));
  std::vector<Collider2D*> pile;
  // The 40 signals all overlap one another, which would be 780 pairs, but their masks hold only
  // the module's layer. Exactly 40 contacts may remain, and the second step must add no entries.
  for (int i = 0; i < 40; ++i) {
    pile.push_back(Make("signal" + std::to_string(i), true, {0.3f, 0}, {0.01f * (i % 3), 0, 0}));
    pile.back()->SetLayer(1), pile.back()->SetTouchMask(Collider2D::LayerBit(2));
  }
  Step();
  Step();
  EXPECT_EQ(Heard(module).entered.size(), pile.size());
  for (Collider2D* signal : pile) EXPECT_EQ(Heard(signal).entered, std::vector<std::string>{"module"});
  EXPECT_EQ(Physics2D::ContactCount(engine), pile.size());
}

TEST_F(TriggerTest, ChangingALayerOrMaskAtRunTimeCountsFromTheNextStep) {
  Collider2D* a = Make("a", true, {1, 0}, {0, 0, 0});
  Collider2D* b = Make("b", true, {1, 0}, {0.5f, 0, 0});
  Step();
  ASSERT_EQ(Heard(b).entered.size(), 1u);
  // Forbidden while overlapping: the pair counts as separated ...
  b->SetTouchMask(~Collider2D::LayerBit(0));
  Step();
  EXPECT_EQ(Physics2D::ContactCount(engine), 0u);
  EXPECT_EQ(Heard(b).entered.size(), 1u);
  // ... so allowing it again is a new entry.
  b->SetTouchMask(Collider2D::kAllLayers);
  Step();
  EXPECT_EQ(Heard(b).entered.size(), 2u);
  EXPECT_EQ(Heard(a).entered.size(), 2u);
  // The same by moving a to a layer b does not touch, and back.
  b->SetTouchMask(Collider2D::LayerBit(0));
  a->SetLayer(5);
  Step();
  EXPECT_EQ(Physics2D::ContactCount(engine), 0u);
  a->SetLayer(0);
  Step();
  EXPECT_EQ(Heard(b).entered.size(), 3u);

  // A layer out of range is refused and the old one kept.
  for (int bad : {-1, Collider2D::kLayers}) {
    Log::Clear();
    a->SetLayer(bad);
    EXPECT_EQ(a->Layer(), 0);
    EXPECT_TRUE(Log::Contains("collider layer out of range: " + std::to_string(bad)));
  }
}

// Many colliders on a coarse grid (piles, equal edges) on a few layers with
// random masks; each step some move, some stay, some change their mask or are
// switched off or on: every step's entries are exactly the pairs that
// overlap, may touch and did not overlap the step before.
TEST_F(TriggerTest, EntriesAreExactlyTheNewOverlapsThatMayTouch) {
  // A fixed seed repeats the same layout and moves on each run, so a failing step can be
  // reproduced.
  Random random(7);
  std::vector<Collider2D*> all;
  auto place = [&](Collider2D* c) {
    c->gameObject().transform().localPosition = {static_cast<float>(random.Range(0, 6)),
                                                 static_cast<float>(random.Range(0, 6)), 0};
  };
  for (int i = 0; i < 60; ++i) {
    const bool circle = random.Range(0, 2) == 0;
    Collider2D* c = Make(std::to_string(i), circle, {random.Range(0.5f, 2.f), random.Range(0.5f, 2.f)}, {},
                         circle ? 0.f : 30.f * random.Range(0, 3));
    c->SetLayer(random.Range(0, 3));
    c->SetTouchMask(static_cast<uint32_t>(random.Range(0, 8)));
    place(c);
    all.push_back(c);
  }
  std::set<std::pair<int, int>> before;
  for (int step = 0; step < 40; ++step) {
    for (Collider2D* c : all) switch (random.Range(0, 8)) {
        case 0:
        case 1:
        case 2:
          place(c);
          break;
        case 3:
          c->SetTouchMask(static_cast<uint32_t>(random.Range(0, 8)));
          break;
        case 4:
          c->SetEnabled(!c->Enabled());
          break;
        default:
          break;  // stays as it is
      }
    std::vector<std::size_t> heardBefore;
    // Taken after the changes and just before the step, so that the difference afterwards is what
    // this one step told.
    for (Collider2D* c : all) heardBefore.push_back(Heard(c).entered.size());
    Step();
    std::set<std::pair<int, int>> now;
    std::vector<std::size_t> expected(all.size(), 0);
    // The plain way to get the answer: every pair once, with i < j, using the colliders' own
    // Overlaps and MayTouch. Enabled is asked separately because MayTouch does not cover it. A
    // pair missing from the step before is one entry for each side.
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
      for (int j = i + 1; j < static_cast<int>(all.size()); ++j)
        if (all[i]->Enabled() && all[j]->Enabled() && all[i]->MayTouch(*all[j]) && all[i]->Overlaps(*all[j])) {
          now.insert({i, j});
          if (!before.count({i, j})) ++expected[i], ++expected[j];
        }
    EXPECT_EQ(Physics2D::ContactCount(engine), now.size()) << "step " << step;
    for (std::size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(Heard(all[i]).entered.size() - heardBefore[i], expected[i]) << "step " << step << ", collider " << i;
    // Replaced, not merged: a pair that has separated must drop out, or its next overlap would not
    // be expected as an entry.
    before = now;
  }
}

}  // namespace
