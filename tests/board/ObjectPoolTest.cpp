/*
 * Checks the life of pooled objects: templates build them, the pool hands them out under rising
 * keys, and deleting parks them in recycle_list until the same kind is asked for again. The
 * fixture registers small factories in place of the real effects and counts what they build, so a
 * test can tell a reused instance from a new one. Templates have to be registered before the pool
 * loads them, and loaded before Create can use them. Several tests destroy objects behind the
 * pool's back, where destruction finishes only on a later frame and the pool has to notice by
 * itself. The last test sets up its own engine to watch the delayed loading.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/Object_Manager.h"
#include "board/Phone_Object.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

using engine::GameObject;
using T = Phone_Object_Type;

namespace {

// Counts how often it was parked.
class CountingObject : public Phone_Object {
 public:
  // Lets a test tell one parking from two, which the inactive flag alone can't show.
  int disabled = 0;
  void DisablePhoneObject() override { ++disabled; }
};

class ObjectPoolTest : public ::testing::Test {
 protected:
  // Registers the factories first, then loads each kind by hand, which spares the tests the pool's
  // five-second loading delay. The log is cleared last, so that the log checks see only lines from
  // the test itself.
  void SetUp() override {
    for (T type : {T::Object_Effect_Water, T::Object_Effect_Smoke, T::Object_MoveText})
      Register(type, [this](engine::Scene& scene, GameObject* parent) {
        // Counts factory calls. Reuse doesn't come through here, so an unchanged count means that
        // no new instance was made.
        ++built;
        GameObject* root = scene.CreateObject("Fx", parent);
        root->AddComponent<CountingObject>();
        return root;
      });
    // A template without the pooled component on its root.
    Register(T::Object_Effect_Rust,
             [](engine::Scene& scene, GameObject* parent) { return scene.CreateObject("NotPooled", parent); });
    pool = engine.GetScene().CreateObject("Pool")->AddComponent<Object_Manager>();
    for (T type : {T::Object_Effect_Water, T::Object_Effect_Smoke, T::Object_MoveText, T::Object_Effect_Rust})
      ASSERT_TRUE(pool->LoadTemplate(type));
    engine::Log::Clear();
  }
  // The template registry outlives the fixture and the factories hold its this pointer, so they
  // are removed here, while the fixture still exists.
  void TearDown() override {
    for (const auto& path : registered) engine::Resources::UnregisterTemplate(path);
  }

  void Register(T type, engine::Resources::Factory factory) {
    // The path is stored before it is registered, so TearDown removes exactly the names that were
    // added.
    registered.emplace_back(PhoneObjectPath(type));
    engine::Resources::RegisterTemplate(registered.back(), std::move(factory));
  }

  // Create, returning the instance's component.
  CountingObject* Make(T type) {
    // Null both when the pool has nothing to give and when the object lacks the counting
    // component, so callers check the result before using it where that matters.
    GameObject* object = pool->Create(type);
    return object ? object->GetComponent<CountingObject>() : nullptr;
  }

  engine::Engine engine;
  // Owned by the engine's scene, and valid for as long as the engine above lives.
  Object_Manager* pool = nullptr;
  std::vector<std::string> registered;
  int built = 0;  // instances the templates made
};

// Three rounds of two kinds take six keys, though from the second round on the same two instances
// can come back. Each use must get a fresh number, so that an old key kept by a caller can't reach
// the instance's next use.
TEST_F(ObjectPoolTest, KeysAreNeverHandedOutTwice) {
  std::set<int32_t> seen;
  std::vector<int32_t> order;
  for (int round = 0; round < 3; ++round) {
    for (T type : {T::Object_Effect_Water, T::Object_Effect_Smoke}) {
      auto* instance = Make(type);
      ASSERT_NE(instance, nullptr);
      EXPECT_TRUE(seen.insert(instance->key_).second) << instance->key_;
      order.push_back(instance->key_);
      EXPECT_EQ(instance->type_, type);
      EXPECT_EQ(pool->FindObject(instance->key_), instance);
    }
    // Parked and taken again next round: the old keys stay unregistered.
    for (int32_t key : {order[order.size() - 2], order.back()}) pool->DeleteObject(key, false);
    // Checks the keys of all rounds so far, not just the two deleted now: reusing an instance must
    // not bring its earlier key back.
    for (int32_t key : seen) EXPECT_EQ(pool->FindObject(key), nullptr) << key;
  }
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(pool->object_map_.empty());
}

// Deleting without force parks an instance: inactive, told once through DisablePhoneObject, and
// kept for its own kind.
TEST_F(ObjectPoolTest, ParkedInstancesAreReusedByKind) {
  auto* water = Make(T::Object_Effect_Water);
  auto* smoke = Make(T::Object_Effect_Smoke);
  ASSERT_TRUE(water && smoke);
  pool->DeleteObject(water->key_, false);
  pool->DeleteObject(smoke->key_, false);
  EXPECT_FALSE(water->gameObject().ActiveSelf());
  EXPECT_EQ(water->disabled, 1);
  EXPECT_EQ(smoke->disabled, 1);
  EXPECT_EQ(pool->recycle_list.size(), 2u);

  // Kinds without a template yield nothing, whatever is parked.
  EXPECT_EQ(pool->Create(T::Object_Effect_Broken), nullptr);
  EXPECT_EQ(pool->Create(T::Object_Max), nullptr);

  // The water was parked first but the smoke is asked for first, so the match has to go by kind
  // and not by place in the list. The steady object count shows that nothing was built for either.
  const std::size_t objects = engine.GetScene().ObjectCount();
  EXPECT_EQ(Make(T::Object_Effect_Smoke), smoke);
  EXPECT_TRUE(smoke->gameObject().ActiveSelf());
  EXPECT_EQ(Make(T::Object_Effect_Water), water);
  EXPECT_EQ(engine.GetScene().ObjectCount(), objects);
  EXPECT_TRUE(pool->recycle_list.empty());

  // Nothing is parked any more, so this one must be built: a different instance, and one more
  // object in the scene.
  auto* fresh = Make(T::Object_Effect_Water);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, water);
  EXPECT_EQ(engine.GetScene().ObjectCount(), objects + 1);
}

// The water is attached first and so lies below the smoke. Parking leaves it under the same
// parent, and taking it again must move it to the end of the children, or it would reappear
// beneath effects that were added later.
TEST_F(ObjectPoolTest, ReusedInstancesComeOnTopOfTheirSiblings) {
  GameObject* parent = engine.GetScene().CreateObject("Board");
  const int32_t first = pool->AttachEffect(T::Object_Effect_Water, parent, -1, false);
  pool->AttachEffect(T::Object_Effect_Smoke, parent, -1, false);
  GameObject* water = &pool->FindObject(first)->gameObject();
  pool->DeleteObject(first, false);
  ASSERT_EQ(pool->Create(T::Object_Effect_Water), water);
  EXPECT_EQ(parent->Children().back(), water);
}

// Follows one instance through two uses: first with a life of 0.5 s and plain parking, then with
// no new life and forced deletion.
TEST_F(ObjectPoolTest, AttachEffectPlacesSetsLifeAndStarts) {
  GameObject* parent = engine.GetScene().CreateObject("Module");
  // A position other than zero shows that the effect is placed relative to its parent: its own x
  // stays 0, and only z is moved, to -2.
  parent->transform().localPosition = {3, 4, 0};
  const int32_t key = pool->AttachEffect(T::Object_Effect_Water, parent, 0.5f, false);
  ASSERT_GT(key, 0);
  Phone_Object* instance = pool->FindObject(key);
  ASSERT_NE(instance, nullptr);
  GameObject& object = instance->gameObject();
  EXPECT_EQ(object.Parent(), parent);
  EXPECT_FLOAT_EQ(object.transform().localPosition.z, -2);
  EXPECT_FLOAT_EQ(object.transform().localPosition.x, 0);
  EXPECT_FLOAT_EQ(object.transform().localScale.x, 1);
  EXPECT_FLOAT_EQ(instance->life_time_, 0.5f);

  // The two runs bracket the life of 0.5 s: alive at 0.4 s, gone from the map and parked at 0.6 s.
  engine.RunFor(0.4);
  EXPECT_EQ(pool->FindObject(key), instance);
  engine.RunFor(0.2);
  EXPECT_EQ(pool->FindObject(key), nullptr);
  EXPECT_FALSE(object.ActiveSelf());
  EXPECT_EQ(pool->recycle_list.size(), 1u);

  // Reused with a life of -1: the old life stays, as callers are told.
  object.transform().localScale = {5, 5};
  const int32_t again = pool->AttachEffect(T::Object_Effect_Water, parent, -1, true);
  ASSERT_EQ(pool->FindObject(again), instance);
  EXPECT_FLOAT_EQ(object.transform().localScale.y, 1);
  EXPECT_FLOAT_EQ(instance->life_time_, 0.5f);
  EXPECT_TRUE(instance->force_destory_);
  // The kept life of 0.5 s counts down anew for this use, so it is over about 0.1 s before this
  // run ends.
  engine.RunFor(0.6);
  // Its forced deletion destroys it 3 s later instead of parking it.
  EXPECT_FALSE(object.ActiveSelf());
  EXPECT_TRUE(pool->recycle_list.empty());
  // A Ref empties when its object is destroyed, whereas the plain reference above can't tell.
  // Counted from the end of the life, the checks fall at about 2.6 s, still there, and 3.2 s,
  // destroyed.
  engine::Ref<GameObject> ref(&object);
  engine.RunFor(2.5);
  EXPECT_TRUE(ref);
  engine.RunFor(0.6);
  EXPECT_FALSE(ref);
}

// The Rust factory does make an object, but one the pool can't manage, so it has to be removed
// again: after one frame the object count is back where it was. Failed attempts use up no key, and
// AttachEffect reports them as -1.
TEST_F(ObjectPoolTest, TemplatesWithoutThePooledComponentYieldNothing) {
  const std::size_t objects = engine.GetScene().ObjectCount();
  EXPECT_EQ(pool->Create(T::Object_Effect_Rust), nullptr);
  EXPECT_EQ(pool->AttachEffect(T::Object_Effect_Rust, nullptr, 1, false), -1);
  EXPECT_EQ(pool->AttachEffect(T::Object_Effect_Broken, nullptr, 1, false), -1);
  engine.Frame();
  EXPECT_EQ(engine.GetScene().ObjectCount(), objects);
  EXPECT_EQ(pool->key_, 0);
}

// Destroying a parent takes its effects along without telling the pool, so the map still holds a
// key whose object is going. FindObject must return null before the frame that finishes the
// destruction, and drop the entry as it does so. The lost instance is not parked either.
TEST_F(ObjectPoolTest, FindObjectAfterTheParentWasDestroyedForgetsTheKey) {
  GameObject* module = engine.GetScene().CreateObject("Module");
  const int32_t key = pool->AttachEffect(T::Object_Effect_Smoke, module, -1, false);
  ASSERT_NE(pool->FindObject(key), nullptr);
  engine.GetScene().Destroy(module);
  // Gone as soon as its destruction is under way, then for good.
  EXPECT_EQ(pool->FindObject(key), nullptr);
  EXPECT_EQ(pool->object_map_.count(key), 0u);
  engine.Frame();
  EXPECT_EQ(pool->FindObject(key), nullptr);
  EXPECT_TRUE(pool->recycle_list.empty());

  // A parked instance destroyed with its parent is skipped when reusing.
  GameObject* other = engine.GetScene().CreateObject("Other");
  const int32_t parkedKey = pool->AttachEffect(T::Object_Effect_Smoke, other, -1, false);
  engine::Ref<Phone_Object> parked = pool->FindObject(parkedKey);
  // Parked but still a child of other, which is why destroying other takes it too.
  pool->DeleteObject(parkedKey, false);
  engine.GetScene().Destroy(other);
  engine.Frame();
  ASSERT_FALSE(parked);
  // Its memory may hold the next object, so identity is told by what the template built.
  const int builtBefore = built;
  auto* fresh = Make(T::Object_Effect_Smoke);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(built, builtBefore + 1) << "the destroyed instance was handed out again";
  EXPECT_TRUE(fresh->gameObject().ActiveSelf());
  EXPECT_TRUE(pool->recycle_list.empty());
  // An instance that is already gone is passed over silently; the message is for one whose
  // destruction is still pending, as the next test shows.
  EXPECT_FALSE(engine::Log::Contains("GetRecycleObject gameobject null"));
}

// No frame runs between Destroy and Make, so the parked smoke still exists in memory but is due to
// go. Handing it out would give the caller an object that vanishes on the next frame, so the pool
// logs it and builds another.
TEST_F(ObjectPoolTest, AParkedObjectAboutToBeDestroyedIsNotReused) {
  auto* smoke = Make(T::Object_Effect_Smoke);
  pool->DeleteObject(smoke->key_, false);
  engine.GetScene().Destroy(&smoke->gameObject());
  auto* fresh = Make(T::Object_Effect_Smoke);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, smoke);
  EXPECT_TRUE(engine::Log::Contains("GetRecycleObject gameobject null"));
}

// Neither kind of deletion may disturb the pool for a key it doesn't hold. The second delete of
// the water matters most: parking it twice would put one instance in the list two times, and two
// later callers would share it.
TEST_F(ObjectPoolTest, DeletingUnknownKeysDoesNothing) {
  auto* water = Make(T::Object_Effect_Water);
  for (int32_t key : {0, -1, 99}) {
    pool->DeleteObject(key, false);
    pool->DeleteObject(key, true);
  }
  pool->DeleteObject(water->key_, false);
  pool->DeleteObject(water->key_, false);  // already parked
  EXPECT_EQ(pool->recycle_list.size(), 1u);
  EXPECT_EQ(water->disabled, 1);
}

// The effect under doomed is destroyed without the pool being asked for it in between, so
// DeleteAllObject meets the loss by itself. Only the three live instances may end up parked, each
// told once.
TEST_F(ObjectPoolTest, DeleteAllParksTheLiveAndForgetsTheDestroyed) {
  GameObject* doomed = engine.GetScene().CreateObject("Doomed");
  std::vector<CountingObject*> live = {Make(T::Object_Effect_Water), Make(T::Object_Effect_Smoke),
                                       Make(T::Object_MoveText)};
  const int32_t lost = pool->AttachEffect(T::Object_Effect_Water, doomed, -1, false);
  engine.GetScene().Destroy(doomed);
  engine.Frame();

  pool->DeleteAllObject();
  EXPECT_TRUE(pool->object_map_.empty());
  EXPECT_EQ(pool->recycle_list.size(), live.size());
  for (auto* instance : live) {
    EXPECT_FALSE(instance->gameObject().ActiveSelf());
    EXPECT_EQ(instance->disabled, 1);
  }
  EXPECT_EQ(pool->FindObject(lost), nullptr);
}

// Deleted after 1 s of its 2 s life. The following 3 s are longer than both the second that
// remained and a whole life, so an old countdown still running would take the reused instance
// away.
TEST_F(ObjectPoolTest, PhoneObjectDeleteStopsItsLifeAndReturnsToThePool) {
  const int32_t key = pool->AttachEffect(T::Object_Effect_Water, nullptr, 2, false);
  Phone_Object* instance = pool->FindObject(key);
  engine.RunFor(1);
  instance->Delete();
  EXPECT_EQ(pool->FindObject(key), nullptr);
  EXPECT_EQ(pool->recycle_list.size(), 1u);

  // Taken again without a new life: the stopped countdown does not come back.
  GameObject* again = pool->Create(T::Object_Effect_Water);
  ASSERT_EQ(again, &instance->gameObject());
  const int32_t newKey = instance->key_;
  engine.RunFor(3);
  EXPECT_EQ(pool->FindObject(newKey), instance);
}

// Uses no fixture, because that loads its templates by hand and would hide the timing. Until the
// delay is over the map stays empty and Create yields null; afterwards the kinds arrive one by one
// until Is_Ready_ is set.
TEST(ObjectPoolLoading, TemplatesLoadFiveSecondsInOnePerFrameSkippingMissingOnes) {
  engine::Engine engine;
  // Only a few kinds exist here; the others are skipped without a word.
  const T present[] = {T::Object_MoveText, T::Object_Effect_Signal, T::Object_Effect_Signal_Light,
                       T::Object_Effect_Sparks};
  for (T type : present)
    engine::Resources::RegisterTemplate(std::string(PhoneObjectPath(type)), [](engine::Scene& s, GameObject* p) {
      GameObject* root = s.CreateObject("Fx", p);
      root->AddComponent<Phone_Object>();
      return root;
    });
  auto* pool = engine.GetScene().CreateObject("Pool")->AddComponent<Object_Manager>();
  engine.Frame();
  EXPECT_FALSE(pool->Is_Ready_);
  engine.RunFor(Object_Manager::kLoadDelaySeconds - 0.2);
  EXPECT_TRUE(pool->template_map_.empty());
  EXPECT_EQ(pool->Create(T::Object_MoveText), nullptr);

  std::vector<T> loaded;
  int frames = 0;
  // The limit of 100 frames makes a pool that is never ready fail the test instead of hanging it.
  while (!pool->Is_Ready_ && frames < 100) {
    const std::size_t before = pool->template_map_.size();
    engine.Frame();
    ++frames;
    ASSERT_LE(pool->template_map_.size(), before + 1);
    // At most one kind is added per frame, so collecting the new one after each frame gives the
    // loading order, whatever order the map itself keeps.
    for (auto& [type, path] : pool->template_map_)
      if (std::find(loaded.begin(), loaded.end(), type) == loaded.end()) loaded.push_back(type);
  }
  EXPECT_TRUE(pool->Is_Ready_);
  EXPECT_EQ(loaded, (std::vector<T>{T::Object_MoveText, T::Object_Effect_Signal, T::Object_Effect_Signal_Light,
                                    T::Object_Effect_Sparks}));
  EXPECT_NE(pool->Create(T::Object_Effect_Signal_Light), nullptr);
  // The registry is shared with the other tests, so these kinds must not stay in it.
  for (T type : present) engine::Resources::UnregisterTemplate(PhoneObjectPath(type));
}

}  // namespace
