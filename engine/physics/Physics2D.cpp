#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/EngineLocal.h"

namespace engine {
namespace {

using Pair = std::pair<uint64_t, uint64_t>;

struct TriggerWorld {
  struct Entry {
    Collider2D* collider;
    Collider2D::Shape shape;
  };
  std::vector<Ref<Collider2D>> colliders;
  std::vector<Pair> contacts;  // sorted
  // Scratch of each step, kept so that a step in steady play allocates nothing.
  std::vector<Entry> live;
  std::vector<Pair> now;
  std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> entered;
  std::vector<Ref<Component>> listeners;

  void Step() {
    std::erase_if(colliders, [](auto& c) { return !c; });
    live.clear();
    now.clear();
    entered.clear();
    for (auto& ref : colliders)
      if (Collider2D* c = ref.Get(); c->IsActiveAndEnabled()) live.push_back({c, c->WorldShape()});
    std::sort(live.begin(), live.end(),
              [](const Entry& a, const Entry& b) { return a.shape.bounds.x < b.shape.bounds.x; });

    for (std::size_t i = 0; i < live.size(); ++i) {
      const Entry& a = live[i];
      for (std::size_t j = i + 1; j < live.size() && live[j].shape.bounds.x <= a.shape.bounds.XMax(); ++j) {
        const Entry& b = live[j];
        if (&a.collider->gameObject() == &b.collider->gameObject()) continue;
        if (!Collider2D::Overlap(a.shape, b.shape)) continue;
        Pair key = std::minmax(a.collider->Serial(), b.collider->Serial());
        now.push_back(key);
        if (!std::binary_search(contacts.begin(), contacts.end(), key)) {
          bool aFirst = a.collider->Serial() < b.collider->Serial();
          entered.push_back(aFirst ? std::make_pair(Ref<Collider2D>(a.collider), Ref<Collider2D>(b.collider))
                                   : std::make_pair(Ref<Collider2D>(b.collider), Ref<Collider2D>(a.collider)));
        }
      }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    contacts.swap(now);
    // In a fixed order, so replays match.
    std::sort(entered.begin(), entered.end(), [](auto& x, auto& y) {
      return std::make_pair(x.first->Serial(), x.second->Serial()) <
             std::make_pair(y.first->Serial(), y.second->Serial());
    });
    for (auto& [a, b] : entered) {
      Dispatch(a, b, listeners);
      Dispatch(b, a, listeners);
    }
  }

  // Every enabled component on `to`'s object hears that `other` entered.
  static void Dispatch(const Ref<Collider2D>& to, const Ref<Collider2D>& other,
                       std::vector<Ref<Component>>& listeners) {
    if (!to || !other) return;
    GameObject& object = to->gameObject();
    if (!object.ActiveInHierarchy()) return;
    listeners.clear();
    for (auto& c : object.Components()) listeners.push_back(c.get());
    for (auto& ref : listeners) {
      Component* c = ref.Get();
      Collider2D* o = other.Get();
      if (c && o && c->IsActiveAndEnabled()) c->OnTriggerEnter2D(*o);
    }
  }

  void Forget(uint64_t serial) {
    std::erase_if(contacts, [serial](const Pair& p) { return p.first == serial || p.second == serial; });
  }
};

std::shared_ptr<TriggerWorld> WorldFor(Engine& engine) {
  return EngineLocal<TriggerWorld>::Get(engine, [](Engine& e, std::shared_ptr<TriggerWorld> world) {
    e.AddHook(Phase::PhysicsStep, [world] { world->Step(); });
  });
}

}  // namespace

void Physics2D::Register(Collider2D& collider) {
  auto world = WorldFor(collider.engine());
  for (auto& ref : world->colliders)
    if (ref.Get() == &collider) return;
  world->colliders.push_back(&collider);
}

void Physics2D::Unregister(Collider2D& collider) {
  auto world = EngineLocal<TriggerWorld>::Find(collider.engine());
  if (!world) return;
  std::erase_if(world->colliders, [&](auto& ref) { return !ref || ref.Get() == &collider; });
  world->Forget(collider.Serial());
}

std::size_t Physics2D::ContactCount(Engine& engine) {
  auto world = EngineLocal<TriggerWorld>::Find(engine);
  return world ? world->contacts.size() : 0;
}

std::size_t Physics2D::ColliderCount(Engine& engine) {
  auto world = EngineLocal<TriggerWorld>::Find(engine);
  return world ? world->colliders.size() : 0;
}

}  // namespace engine
