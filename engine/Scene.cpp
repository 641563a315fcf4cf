/*
 * Owns a tree of game objects and calls their components' start, step, pause, quit and destroy
 * callbacks. Register gives a component its serial, Enabled and Disabled move it in and out of the
 * lists, and RunStarts passes it from the waiting list to the step lists that FixedUpdateAll and
 * UpdateAll run through. Destroy only marks and queues; ProcessDestroyQueue later delivers the
 * last callbacks and frees the memory.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/Engine.h"

namespace engine {
namespace {
constexpr double kTimeEpsilon = 1e-6;
}

namespace {
// One count for every scene, so no two scenes share a look-up version.
std::atomic<uint64_t> lookupClock{1};
}  // namespace

Scene::Scene(Engine& engine) : engine_(&engine), lookupVersion_(lookupClock++), addedVersion_(lookupClock++) {}

void Scene::TreeChanged() {
  ++treeVersion_;
  ActivationChanged();
}

void Scene::ActivationChanged() { lookupVersion_ = lookupClock++; }

Scene::~Scene() {
  // Tear down without callbacks: the engine is going away with everything in it.
  for (auto& [ptr, object] : objects_) {
    for (auto& c : object->components_) c->life_->alive = false;
    object->life_->alive = false;
  }
  objects_.clear();
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = object.get();
  objects_.emplace(raw, std::move(object));
  raw->parent_ = parent;
  raw->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
  SiblingsOf(raw).push_back(raw);
  return raw;
}

std::vector<GameObject*>& Scene::SiblingsOf(GameObject* object) {
  return object->parent_ ? object->parent_->children_ : roots_;
}

void Scene::Destroy(GameObject* object, double delay) {
  if (!object || object->pendingDestroy_) return;
  if (delay > 0) {
    // pendingDestroy_ stays unset while the delay runs, so an earlier Destroy still takes effect.
    // Destroy(o, 2) at game time 10 falls due at 12.
    delayed_.push_back({object, engine_->GameTime() + delay});
    return;
  }
  std::function<void(GameObject*)> mark = [&](GameObject* o) {
    o->pendingDestroy_ = true;
    for (auto* child : o->children_) mark(child);
  };
  // Marking the whole subtree makes a later Destroy of a child return at once; only the top object
  // is queued, and DestroyNow takes the children along.
  mark(object);
  destroyQueue_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  TreeChanged();
  if (component->object_) component->object_->ForgetLookups();
  componentQueue_.push_back(component);
}

void Scene::Clear() {
  for (auto* root : std::vector<GameObject*>(roots_))
    if (!root->persistent_) Destroy(root);
}

GameObject* Scene::Find(std::string_view path) const {
  auto slash = path.find('/');
  auto rootName = path.substr(0, slash);
  for (auto* root : roots_) {
    if (root->name_ != rootName) continue;
    if (slash == std::string_view::npos) return root;
    // Several roots may share a name: for "A/B/C" each root "A" is asked for "B/C" until one has
    // it.
    if (auto* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::Walk(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    visit(*o);
    // Copied after the visit, so children that the visit just added are walked too, and later
    // changes to the list do not disturb the loop.
    for (auto* child : std::vector<GameObject*>(o->children_)) walk(child);
  };
  for (auto* root : std::vector<GameObject*>(roots_)) walk(root);
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto* root : roots_)
    Search(*root, false, [&](GameObject& o) {
      if (o.tag_ == tag) out.push_back(&o);
      return false;
    });
  return out;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  for (auto* root : roots_)
    if (Search(*root, false, [&](GameObject& o) {
          if (o.tag_ != tag) return false;
          found = &o;
          return true;
        }))
      break;
  return found;
}

void Scene::Register(Component* c) {
  // The serial comes first because the lists file the component under it. It grows with each
  // registration, which lets the broadcasts tell later arrivals by number.
  c->serial_ = nextSerial_++;
  TreeChanged();
  addedVersion_ = lookupClock++;
  all_.Insert(c, c->serial_);
}

// visualOnly_ picks the list for Insert and for Remove alike, so it must not change while the
// component is listed, or Remove would search the wrong list.
ComponentList& Scene::FixedList(const Component* c) { return c->visualOnly_ ? visualFixed_ : fixed_; }
ComponentList& Scene::FrameList(const Component* c) { return c->visualOnly_ ? visualFrame_ : frame_; }

void Scene::Enabled(Component* c) {
  if (!c->started_) {
    starting_.Insert(c, c->serial_);
    return;
  }
  if (c->stepsFixed_) FixedList(c).Insert(c, c->serial_);
  if (c->stepsFrame_) FrameList(c).Insert(c, c->serial_);
}

// Only the lists it may be in are searched: a started component has left
// `starting_`, and one whose base step has run never joins that step's list again.
void Scene::Disabled(Component* c) {
  if (!c->started_) starting_.Remove(c, c->serial_);
  if (c->stepsFixed_) FixedList(c).Remove(c, c->serial_);
  if (c->stepsFrame_) FrameList(c).Remove(c, c->serial_);
}

void Scene::Forget(Component* c) {
  Disabled(c);
  all_.Remove(c, c->serial_);
}

// A component waits in `starting_` from its OnEnable to its Start; one that is
// disabled or deactivated first leaves and comes back with its next OnEnable.
void Scene::RunStarts() {
  starting_.ForEach([this](Component* c) {
    starting_.Remove(c, c->serial_);
    if (c->started_ || !c->awoken_ || !c->IsActiveAndEnabled()) return;
    // Set before Start runs: if Start disables and re-enables its own component, Enabled must see
    // it as started, or it would go back to `starting_` instead of the step lists.
    c->started_ = true;
    if (c->stepsFixed_) FixedList(c).Insert(c, c->serial_);
    if (c->stepsFrame_) FrameList(c).Insert(c, c->serial_);
    c->Start();
  });
}

void Scene::FixedUpdateAll(bool observed) {
  auto step = [](Component* c) {
    if (c->IsActiveAndEnabled()) c->FixedUpdate();
  };
  fixed_.ForEach(step);
  if (observed) visualFixed_.ForEach(step);
}

void Scene::UpdateAll(bool observed) {
  auto step = [](Component* c) {
    if (c->IsActiveAndEnabled()) c->Update();
  };
  frame_.ForEach(step);
  if (observed) visualFrame_.ForEach(step);
}

void Scene::ResumeVisuals(double skipped) {
  const uint64_t end = nextSerial_;
  all_.ForEach([skipped, end](Component* c) {
    // With nextSerial_ at 8 when the pass begins, component 7 is told and one registered as 8
    // during the pass is not.
    if (c->serial_ < end && c->visualOnly_ && c->started_ && c->IsActiveAndEnabled()) c->OnVisualsResumed(skipped);
  });
}

// Components made while the news goes round do not hear it.
void Scene::BroadcastPause(bool paused) {
  const uint64_t end = nextSerial_;
  all_.ForEach([paused, end](Component* c) {
    // Only the object's activity is asked here, not IsActiveAndEnabled as for the steps.
    if (c->serial_ < end && c->awoken_ && !c->destroying_ && c->object_->ActiveInHierarchy())
      c->OnApplicationPause(paused);
  });
}

void Scene::BroadcastQuit() {
  const uint64_t end = nextSerial_;
  all_.ForEach([end](Component* c) {
    if (c->serial_ < end && c->awoken_) c->OnApplicationQuit();
  });
}

void Scene::DestroyNow(Component* c) {
  engine_->Routines().StopAll(c);
  engine_->Routines().CancelAll(c);
  if (c->enableCalled_) c->DeliverDisable();
  if (c->awoken_) c->OnDestroy();
  engine_->Routines().StopAll(c);  // routines its OnDestroy may have started
  engine_->Routines().CancelAll(c);
  // Cleared only after the callbacks, so that during them the component still counts as alive. Its
  // memory stays until the caller erases it from its object.
  c->life_->alive = false;
  Forget(c);
}

// Goes over the subtree in three passes: stop and disable, then OnDestroy, then mark dead. So no
// OnDestroy runs before the last component is disabled, and each one finds the rest of the subtree
// still alive.
void Scene::DestroyNow(GameObject* object) {
  std::vector<GameObject*> subtree;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    subtree.push_back(o);
    for (auto* child : o->children_) collect(child);
  };
  collect(object);
  for (auto* o : subtree)
    for (auto& c : o->components_) {
      c->destroying_ = true;
      o->ForgetLookups();
      engine_->Routines().StopAll(c.get());
      engine_->Routines().CancelAll(c.get());
      if (c->enableCalled_) c->DeliverDisable();
    }
  for (auto* o : subtree)
    for (auto& c : o->components_)
      if (c->awoken_) c->OnDestroy();
  for (auto* o : subtree) {
    for (auto& c : o->components_) {
      engine_->Routines().StopAll(c.get());
      engine_->Routines().CancelAll(c.get());
      c->life_->alive = false;
      Forget(c.get());
    }
    o->life_->alive = false;
  }
  // Must come before the erase below, while object->parent_ can still be read.
  auto& siblings = SiblingsOf(object);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
  // Parents were collected before their children, so going backwards frees children first.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) objects_.erase(*it);
}

void Scene::ProcessDestroyQueue(double now) {
  for (std::size_t i = 0; i < delayed_.size(); ++i) {
    // The margin absorbs rounding: a call due at 12 is taken at 11.9999995.
    if (delayed_[i].due <= now + kTimeEpsilon) {
      if (auto* o = delayed_[i].object.Get()) Destroy(o);
      delayed_[i].object.Reset();
    }
  }
  std::erase_if(delayed_, [](auto& d) { return !d.object; });

  // OnDestroy may destroy more; keep going until nothing is left, with a bound
  // against two objects that keep recreating each other.
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentQueue_.empty()); ++round) {
    destroyingComponents_.clear();
    // Callbacks below may queue more; the swap sends those requests to an empty queue for the next
    // round instead of the vector being walked. What remains after 64 rounds waits for the next
    // call.
    destroyingComponents_.swap(componentQueue_);
    for (auto* c : destroyingComponents_) {
      if (!c->life_->alive) continue;
      DestroyNow(c);
      GameObject* owner = c->object_;
      auto& list = owner->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
      owner->ForgetLookups();
    }
    destroyingObjects_.clear();
    destroyingObjects_.swap(destroyQueue_);
    for (auto& ref : destroyingObjects_)
      if (auto* o = ref.Get()) DestroyNow(o);
    destroyingObjects_.clear();
  }
}

}  // namespace engine
