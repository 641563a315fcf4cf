// Active-in-hierarchy and enable/disable delivery through long runs of
// activations and reparentings, some of them made from inside the callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Counts its OnEnable/OnDisable; the first few times it is enabled it flips
// another object's active flag (a callback changing the tree mid-propagation).
class Watcher : public Component {
 public:
  static inline int meddleBudget = 0;
  GameObject* meddleWith = nullptr;
  bool on = false;
  int enables = 0, disables = 0;

 protected:
  void OnEnable() override {
    EXPECT_FALSE(on) << gameObject().Name() << " enabled twice";
    on = true;
    ++enables;
    if (meddleWith && meddleBudget > 0) {
      --meddleBudget;
      meddleWith->SetActive(!meddleWith->ActiveSelf());
    }
  }
  void OnDisable() override {
    EXPECT_TRUE(on) << gameObject().Name() << " disabled twice";
    on = false;
    ++disables;
  }
};

bool WalkedActive(const GameObject* o) {
  for (; o; o = o->Parent())
    if (!o->ActiveSelf()) return false;
  return true;
}

}  // namespace

TEST(ActivationTest, CachedStateAndCallbacksMatchTheTreeAfterEveryChange) {
  Engine engine;
  Scene& scene = engine.GetScene();
  Random& random = engine.GetRandom();
  std::vector<GameObject*> objects;
  std::vector<Watcher*> watchers;
  for (int i = 0; i < 16; ++i) {
    GameObject* parent = i > 0 && random.Range(0, 3) > 0 ? objects[random.Range(0, i)] : nullptr;
    auto* o = scene.CreateObject(std::to_string(i), parent);
    objects.push_back(o);
    watchers.push_back(o->AddComponent<Watcher>());
  }
  for (int i = 0; i < 16; i += 3) watchers[i]->meddleWith = objects[random.Range(0, 16)];

  for (int step = 0; step < 2000; ++step) {
    Watcher::meddleBudget = 2;
    GameObject* o = objects[random.Range(0, 16)];
    switch (random.Range(0, 4)) {
      case 0:
      case 1:
        o->SetActive(!o->ActiveSelf());
        break;
      case 2: {
        GameObject* to = objects[random.Range(0, 16)];
        o->SetParent(to);  // refused when `to` is o or below it
        break;
      }
      case 3:
        o->SetParent(nullptr);
        break;
    }
    if (step % 100 == 0) engine.Frame();
    for (std::size_t i = 0; i < objects.size(); ++i) {
      ASSERT_EQ(objects[i]->ActiveInHierarchy(), WalkedActive(objects[i])) << "object " << i << " at step " << step;
      ASSERT_EQ(watchers[i]->on, objects[i]->ActiveInHierarchy()) << "object " << i << " at step " << step;
      ASSERT_EQ(watchers[i]->IsActiveAndEnabled(), objects[i]->ActiveInHierarchy());
    }
  }
  int changes = 0;
  for (auto* w : watchers) changes += w->enables + w->disables;
  EXPECT_GT(changes, 1000);
}
