/*
 * Checks how a scene keeps, finds, orders and drops its objects and components, driven through a
 * whole engine. Each test gets a fresh engine from the fixture, builds a small tree, changes it
 * and reads the result back. Destruction needs the end of a frame to finish, so the tests run the
 * engine before they expect a handle to read empty. The last two tests run tables of changes
 * against answers that are remembered, so a stale answer is reported under the name of the step
 * that caused it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {
// Counts its destruction through a pointer, so the count can still be read when the component
// itself is gone. Whatever `destroyed` points at must outlive the component.
struct Marker : Component {
  int value = 0;
  void OnDestroy() override { ++*destroyed; }
  // Points at the shared sink by default, which lets OnDestroy write without a null check in tests
  // that do not count.
  int* destroyed = &sink;
  static inline int sink = 0;
};
struct Other : Component {};

class SceneTest : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay declared after `engine`: members are initialised in the order of their declaration.
  Scene& scene = engine.GetScene();
};
}  // namespace

TEST_F(SceneTest, HandlesReadEmptyOnlyAfterTheFrameEnds) {
  auto* object = scene.CreateObject("a");
  auto* child = scene.CreateObject("b", object);
  Ref<GameObject> objectRef = object;
  Ref<GameObject> childRef = child;
  Ref<Marker> marker = child->AddComponent<Marker>();
  // Only the parent is named here; the child is marked with it, and the child's marker goes when
  // the child does.
  scene.Destroy(object);
  EXPECT_TRUE(objectRef);
  EXPECT_TRUE(childRef->PendingDestroy());
  engine.Frame();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(marker);
  EXPECT_EQ(marker.Get(), nullptr);
  EXPECT_EQ(scene.Find("a"), nullptr);
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneTest, DelayedDestroyWaitsForGameTime) {
  Ref<GameObject> object = scene.CreateObject("a");
  // Due at 3.0 s: 2.9 is still too early, and 2.9 + 0.2 = 3.1 is past it.
  scene.Destroy(object.Get(), 3.0);
  engine.RunFor(2.9);
  EXPECT_TRUE(object);
  engine.RunFor(0.2);
  EXPECT_FALSE(object);
}

TEST_F(SceneTest, DestroyingAComponentLeavesTheObject) {
  auto* object = scene.CreateObject("a");
  int destroyed = 0;
  auto* m = object->AddComponent<Marker>();
  m->destroyed = &destroyed;
  Ref<Marker> ref = m;
  scene.Destroy(m);
  EXPECT_EQ(object->GetComponent<Marker>(), nullptr);  // gone from lookups at once
  // The frame removes the component while the local counter is still alive; the fixture's engine
  // lives longer than this function's locals.
  engine.Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(scene.Find("a"), object);
}

TEST_F(SceneTest, LookupsByPathTypeAndTag) {
  auto* root = scene.CreateObject("root");
  auto* panel = scene.CreateObject("panel", root);
  auto* hidden = scene.CreateObject("hidden", panel);
  // Makes everything below inactive in effect: leaf keeps its own active flag, yet the tag search
  // further down skips it until hidden is shown.
  hidden->SetActive(false);
  auto* marker = hidden->AddComponent<Marker>();
  auto* leaf = scene.CreateObject("leaf", hidden);
  leaf->SetTag("Modules");

  // An object's Find starts at its children, the scene's at the top objects, so only the latter
  // path begins with "root". Neither minds that hidden is inactive.
  EXPECT_EQ(root->Find("panel"), panel);
  EXPECT_EQ(root->Find("panel/hidden/leaf"), leaf);
  EXPECT_EQ(root->Find("panel/missing"), nullptr);
  EXPECT_EQ(scene.Find("root/panel/hidden"), hidden);
  EXPECT_EQ(leaf->Path(), "root/panel/hidden/leaf");

  // Searches by type skip inactive objects unless `true` is passed.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), marker);
  EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Marker>(true), marker);
  EXPECT_TRUE(scene.FindGameObjectsWithTag("Modules").empty());
  hidden->SetActive(true);
  EXPECT_EQ(scene.FindObjectOfType<Marker>(), marker);
  EXPECT_EQ(scene.FindWithTag("Modules"), leaf);
  EXPECT_EQ(leaf->GetComponentInParent<Marker>(), marker);
  EXPECT_EQ(root->GetComponentInChildren<Other>(true), nullptr);
}

TEST_F(SceneTest, FirstActiveCarrierInTreeOrder) {
  auto* a = scene.CreateObject("a");
  auto* b = scene.CreateObject("b");
  // The marker on b is made before the one on a, so an answer by order of component creation would
  // be b's and fail the test.
  auto* onB = b->AddComponent<Marker>();
  auto* onA = a->AddComponent<Marker>();
  EXPECT_EQ(scene.FindObjectOfType<Marker>(), onA);
  a->SetActive(false);
  EXPECT_EQ(scene.FindObjectOfType<Marker>(), onB);
}

TEST_F(SceneTest, SiblingOrder) {
  auto* root = scene.CreateObject("root");
  auto* a = scene.CreateObject("a", root);
  auto* b = scene.CreateObject("b", root);
  auto* c = scene.CreateObject("c", root);
  // The order goes from a b c to b c a here, to c b a when c is put first, and to c a b when b is
  // sent to the end.
  a->SetAsLastSibling();
  EXPECT_EQ(root->Child(0), b);
  EXPECT_EQ(root->Child(2), a);
  c->SetAsFirstSibling();
  EXPECT_EQ(c->SiblingIndex(), 0);
  b->SetSiblingIndex(99);  // clamps to the end
  EXPECT_EQ(root->Child(2), b);
  a->SetParent(nullptr);
  EXPECT_EQ(root->ChildCount(), 2u);
  EXPECT_EQ(scene.Find("a"), a);
}

TEST_F(SceneTest, ClearKeepsOnlySurvivors) {
  // Handles rather than raw pointers, since the pointer to the dropped object would dangle after
  // the frame.
  Ref<GameObject> keep = scene.CreateObject("keep");
  keep->DontDestroyOnLoad();
  Ref<GameObject> drop = scene.CreateObject("drop");
  scene.Clear();
  engine.Frame();
  EXPECT_TRUE(keep);
  EXPECT_FALSE(drop);
}

TEST_F(SceneTest, WorldTransformComposesParents) {
  auto* parent = scene.CreateObject("p");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localRotation = 90;
  parent->transform().localScale = {2, 2};
  auto* child = scene.CreateObject("c", parent);
  // Scale comes first, then rotation, then position: (1, 0) doubles to (2, 0), turns by 90 degrees
  // to (0, 2) and moves to (10, 2).
  child->transform().localPosition = {1, 0, 0};
  auto world = child->WorldPosition();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.y, 2, 1e-4);
  // Has to undo the parent's transform: the offset (-10, 0) turned back is (0, 10), halved it is a
  // local position of (0, 5).
  child->SetWorldPosition({0, 0, 0});
  EXPECT_NEAR(child->WorldPosition().x, 0, 1e-4);
  EXPECT_NEAR(child->WorldPosition().y, 0, 1e-4);
}

// World matrices are remembered; whatever changes above an object shows in
// its world position at once, and a change beside it leaves it alone.
TEST_F(SceneTest, AWorldPositionFollowsChangesAboveItAfterItWasAsked) {
  auto* grand = scene.CreateObject("g");
  auto* parent = scene.CreateObject("p", grand);
  auto* child = scene.CreateObject("c", parent);
  auto* sibling = scene.CreateObject("s", parent);
  auto* elsewhere = scene.CreateObject("e");
  elsewhere->transform().localPosition = {-5, -5, 0};
  child->transform().localPosition = {1, 0, 0};
  // The changes add up: `world` is where the child stands after this step and all those before it,
  // so steps cannot be reordered or removed alone.
  struct Step {
    const char* name;
    std::function<void()> change;
    Vec2 world;
  };
  const Step steps[] = {
      {"as built", [] {}, {1, 0}},
      {"grandparent moved",
       [&] {
         grand->transform().localPosition = {10, 0, 0};
       },
       {11, 0}},
      {"parent turned", [&] { parent->transform().localRotation = 90; }, {10, 1}},
      {"grandparent scaled",
       [&] {
         grand->transform().localScale = {3, 3};
       },
       {10, 3}},
      {"parent turned again", [&] { parent->transform().localRotation = 180; }, {7, 0}},
      {"sibling moved",
       [&] {
         sibling->transform().localPosition = {7, 7, 0};
       },
       {7, 0}},
      {"moved to another parent", [&] { child->SetParent(elsewhere); }, {-4, -5}},
      {"new parent moved",
       [&] {
         elsewhere->transform().localPosition = {0, 0, 0};
       },
       {1, 0}},
      {"placed by world position",
       [&] {
         // Sets the child's local position through its parent; the next step turns that parent by
         // 90 degrees and takes (3, 4) to (-4, 3).
         child->SetWorldPosition({3, 4, 0});
       },
       {3, 4}},
      {"new parent turned", [&] { elsewhere->transform().localRotation = 90; }, {-4, 3}},
      {"placed by world position again",
       [&] {
         child->SetWorldPosition({3, 4, 0});
       },
       {3, 4}},
  };
  // Reading the position after each change also makes the scene remember it, so the next step
  // meets an answer that may have become stale.
  for (const auto& step : steps) {
    step.change();
    EXPECT_NEAR(child->WorldPosition().x, step.world.x, 1e-4) << step.name;
    EXPECT_NEAR(child->WorldPosition().y, step.world.y, 1e-4) << step.name;
  }
}

// GetComponent remembers its answers; every change to the object's
// components must show at once, in it and in PeekComponent.
TEST_F(SceneTest, ComponentLookupsFollowAddsAndDestroys) {
  struct Case {
    const char* what;
    int made;  // markers on the object before the change
    // Gets the marker list so that an adding change can append to it; `expect` may then index the
    // new marker, as 0 does when none was there before.
    std::function<void(GameObject&, std::vector<Marker*>&)> change;
    bool frameAfter;
    int expect;  // index of the marker GetComponent answers after the change; -1: none
  };
  const std::vector<Case> cases = {
      {"first destroyed", 2, [this](GameObject&, auto& m) { scene.Destroy(m[0]); }, false, 1},
      {"first gone after the frame", 2, [this](GameObject&, auto& m) { scene.Destroy(m[0]); }, true, 1},
      {"both destroyed", 2,
       [this](GameObject&, auto& m) {
         scene.Destroy(m[0]);
         scene.Destroy(m[1]);
       },
       false, -1},
      {"added where there was none", 0, [](GameObject& o, auto& m) { m.push_back(o.AddComponent<Marker>()); }, false,
       0},
      {"added behind the first", 1, [](GameObject& o, auto& m) { m.push_back(o.AddComponent<Marker>()); }, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* object = scene.CreateObject("o");
    // A component of another type in front, so a lookup that ignored the type would answer
    // wrongly.
    object->AddComponent<Other>();
    std::vector<Marker*> markers;
    for (int i = 0; i < c.made; ++i) markers.push_back(object->AddComponent<Marker>());
    EXPECT_EQ(object->PeekComponent<Marker>(), c.made ? markers[0] : nullptr);  // not remembered
    EXPECT_EQ(object->GetComponent<Marker>(), c.made ? markers[0] : nullptr);   // remembered from here on
    c.change(*object, markers);
    if (c.frameAfter) engine.Frame();
    // Taken after the change, as the list may have grown. A destroyed marker's pointer stays in
    // the list but is not followed.
    Marker* expected = c.expect < 0 ? nullptr : markers[c.expect];
    EXPECT_EQ(object->PeekComponent<Marker>(), expected) << "before it is remembered again";
    EXPECT_EQ(object->GetComponent<Marker>(), expected);
    EXPECT_EQ(object->PeekComponent<Marker>(), expected) << "as remembered";
    scene.Destroy(object);
    engine.Frame();
  }
}
