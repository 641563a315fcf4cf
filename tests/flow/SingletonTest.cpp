/*
 * Checks two ways to reach a single shared instance. SceneSingleton looks for an active component
 * in the scene and makes a persistent object if it finds none, while Singleton builds a plain
 * object on first use. The scene tests create an engine before asking for an instance, since the
 * lookup works on that engine's scene.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "flow/SceneSingleton.h"
#include "flow/Singleton.h"

namespace {
class Manager_A : public SceneSingleton<Manager_A> {
 public:
  int value = 7;
};

// Both kinds derive from Base, so Base::Instance has to find components by their base type.
struct Base : SceneSingleton<Base> {};
struct IntroKind : Base {};
struct IngameKind : Base {};

// Each construction raises count, which shows how often Singleton built one.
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
  ingameObject->SetActive(false);

  EXPECT_EQ(Base::Instance(), intro);
  EXPECT_FALSE(introObject->Persistent());  // found, not created
  scene.Destroy(introObject);
  // The frame completes the destruction before the next lookup.
  engine.Frame();
  ingameObject->SetActive(true);
  EXPECT_EQ(Base::Instance(), ingame);
  EXPECT_EQ(scene.Roots().size(), 1u);  // nothing created
}

TEST(SingletonTest, MadeOnceOnFirstUse) {
  Plain::count = 0;
  Singleton<Plain>::ResetInstance();
  auto& a = Singleton<Plain>::Instance();
  auto& b = Singleton<Plain>::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(Plain::count, 1);
}
