/*
 * Checks two ways of sharing one instance. SceneSingleton looks for an active component in the
 * running engine's scene: Existing() only looks, while Instance() creates a persistent object when
 * the look-up fails. Singleton needs no scene and makes its object on first use. The scene
 * look-ups take no engine argument, so each of those tests builds its Engine before asking.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "engine/Engine.h"
#include "flow/SceneSingleton.h"
#include "flow/Singleton.h"

namespace {
class Manager_A : public SceneSingleton<Manager_A> {
 public:
  int value = 7;
};

// The look-up is made through Base, so either derived kind can answer it.
struct Base : SceneSingleton<Base> {};
struct IntroKind : Base {};
struct IngameKind : Base {};

// Asked for only through Existing(), since Instance() would create one and hide a miss.
struct Sought : SceneSingleton<Sought> {};

// Each construction raises the shared count, so the count tells how many objects were made.
struct Plain {
  int made = ++count;
  static inline int count = 0;
};
}  // namespace

TEST(SceneSingletonTest, CreatesASurvivingObjectWhenNoneExists) {
  engine::Engine engine;
  auto* first = Manager_A::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().Name(), "@Manager_A");
  EXPECT_TRUE(first->gameObject().Persistent());
  EXPECT_EQ(first->value, 7);
  EXPECT_EQ(Manager_A::Instance(), first);
  // Clearing the scene must spare the persistent object, and the single root afterwards shows that
  // no replacement was made.
  engine.GetScene().Clear();
  engine.Frame();
  EXPECT_EQ(Manager_A::Instance(), first);
  EXPECT_EQ(engine.GetScene().Roots().size(), 1u);
}

TEST(SceneSingletonTest, FindsTheFirstActiveOneAndFindsAgainAfterItIsDestroyed) {
  engine::Engine engine;
  auto& scene = engine.GetScene();
  auto* introObject = scene.CreateObject("Intro");
  auto* intro = introObject->AddComponent<IntroKind>();
  auto* ingameObject = scene.CreateObject("InGame");
  auto* ingame = ingameObject->AddComponent<IngameKind>();
  // Inactive objects are passed over, so this one can answer only after it is switched on below.
  ingameObject->SetActive(false);

  EXPECT_EQ(Base::Instance(), intro);
  EXPECT_FALSE(introObject->Persistent());  // found, not created
  scene.Destroy(introObject);
  engine.Frame();
  ingameObject->SetActive(true);
  EXPECT_EQ(Base::Instance(), ingame);
  EXPECT_EQ(scene.Roots().size(), 1u);  // nothing created
}

// A miss is remembered (the scene is not walked again on every ask) only
// until something happens that could make a look-up find one.
TEST(SceneSingletonTest, AMissIsFoundOnceTheSceneCouldAnswerOtherwise) {
  struct Objects {
    engine::GameObject *holder, *parent, *hidden;
  };
  // The labels also steer the set-up below by string comparison, so renaming a case changes what
  // it tests.
  const std::pair<const char*, void (*)(Objects&)> cases[] = {
      {"added to an active object", [](Objects& o) { o.holder->AddComponent<Sought>(); }},
      {"added where there was none", [](Objects& o) { o.holder->AddComponent<Sought>(); }},
      {"its object activated", [](Objects& o) { o.hidden->SetActive(true); }},
      {"its parent activated", [](Objects& o) { o.parent->SetActive(true); }},
      {"its object moved out from under an inactive parent", [](Objects& o) { o.hidden->SetParent(o.holder); }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    engine::Engine engine;
    auto& scene = engine.GetScene();
    Objects o{scene.CreateObject("holder"), scene.CreateObject("parent"), nullptr};
    o.hidden = scene.CreateObject("hidden", o.parent);
    if (std::string_view(what) != "added where there was none") o.hidden->AddComponent<Sought>();
    // Hidden twice over: by its own switch unless it is to be activated by its parent's.
    if (std::string_view(what) != "its object activated") o.parent->SetActive(false);
    // The parent and moved cases leave the object's own switch on, so their change alone reveals
    // it.
    if (std::string_view(what) == "its object activated" || std::string_view(what) == "added to an active object")
      o.hidden->SetActive(false);
    // This first miss is the one that gets remembered; without it the later look-up would prove
    // nothing.
    EXPECT_EQ(Sought::Existing(), nullptr);
    // Changes that cannot make one appear.
    scene.CreateObject("unrelated");
    // Two flips restore the parent's state, with no look-up in between.
    o.parent->SetActive(!o.parent->ActiveSelf());
    o.parent->SetActive(!o.parent->ActiveSelf());
    EXPECT_EQ(Sought::Existing(), nullptr);
    change(o);
    EXPECT_NE(Sought::Existing(), nullptr);
  }
}

TEST(SingletonTest, MadeOnceOnFirstUse) {
  // Static state outlives a test, so both the count and the instance are reset first.
  Plain::count = 0;
  Singleton<Plain>::ResetInstance();
  auto& a = Singleton<Plain>::Instance();
  auto& b = Singleton<Plain>::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(Plain::count, 1);
}
