#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/EngineLocal.h"

namespace engine {
namespace {

using Pair = std::pair<uint64_t, uint64_t>;

// A set of pairs of serials (never 0) by open addressing: steady play neither
// grows it nor sorts it, and a look-up costs a probe or two.
class PairSet {
 public:
  std::size_t Size() const { return size_; }
  bool Contains(const Pair& key) const {
    if (slots_.empty()) return false;
    for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return true;
      if (slots_[i].first == 0) return false;
    }
  }
  void Insert(const Pair& key) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return;
      if (slots_[i].first == 0) {
        slots_[i] = key;
        ++size_;
        return;
      }
    }
  }
  void Clear() {
    if (size_ == 0) return;
    std::fill(slots_.begin(), slots_.end(), Pair{});
    size_ = 0;
  }
  // Drops every pair with `serial` in it.
  void EraseWith(uint64_t serial) {
    scratch_.assign(slots_.begin(), slots_.end());
    std::fill(slots_.begin(), slots_.end(), Pair{});
    size_ = 0;
    for (const Pair& key : scratch_)
      if (key.first != 0 && key.first != serial && key.second != serial) Insert(key);
  }
  void Swap(PairSet& other) {
    slots_.swap(other.slots_);
    std::swap(size_, other.size_);
  }

 private:
  std::size_t Home(const Pair& key) const {
    const uint64_t h = (key.first * 0x9E3779B97F4A7C15ull) ^ (key.second * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>(h ^ (h >> 29)) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<Pair> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Pair{});
    size_ = 0;
    for (const Pair& key : old)
      if (key.first != 0) Insert(key);
  }
  std::vector<Pair> slots_;  // {0, 0}: empty
  std::vector<Pair> scratch_;
  std::size_t size_ = 0;
};

// Every buffer is kept between steps, so a step in steady play allocates
// nothing.
struct TriggerWorld {
  // Colliders join when enabled on an active object and leave when disabled,
  // deactivated or destroyed (which disables them first): every member takes
  // part, and a plain pointer to it is good while it is a member.
  struct Member {
    Collider2D* collider;
    float lo = 0;  // low edge of its shape along the sweep axis at the last step
    const Collider2D::Shape* shape = nullptr;
    bool moved = false;  // its shape or layers changed since the last step (or it is new)
    // What the last step saw of it: a step that sees the same of every
    // member finds the same overlaps, so it has nothing to do.
    uint64_t shapeVersion = 0;
    int layer = 0;
    uint32_t mask = 0;
  };
  struct Entry {
    float lo, hi, crossLo, crossHi;  // bounds along the sweep axis and across it
    Collider2D* collider;
    const GameObject* object;
    const Collider2D::Shape* shape;  // the collider's own, unchanged during the sweep
    bool moved;
  };
  // Kept in the order of their low edges at the last step: things move a
  // little between steps, so re-sorting is nearly free.
  std::vector<Member> colliders;
  PairSet contacts;  // the pairs overlapping after the last step
  // This step's members by layer, each list in the order of the low edges.
  std::array<std::vector<Entry>, Collider2D::kLayers> layers;
  uint32_t present = 0;                               // layers with members this step
  std::array<uint32_t, Collider2D::kLayers> reach{};  // the masks of a layer's members together
  PairSet touching;
  // Destruction waits for the end of the frame, so plain pointers last the step.
  std::vector<std::pair<Collider2D*, Collider2D*>> entered;
  std::size_t entries = 0;  // entries dispatched, all steps together
  bool alongY = false;      // sweep along the axis the colliders spread over most
  bool joined = false;      // colliders came or left since the last step

  void Step() {
    bool changed = joined;
    joined = false;
    float xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    bool first = true;
    for (Member& m : colliders) {
      Collider2D* c = m.collider;
      m.shape = &c->CurrentShape();
      m.moved = c->ShapeVersion() != m.shapeVersion || c->Layer() != m.layer || c->TouchMask() != m.mask;
      if (m.moved) m.shapeVersion = c->ShapeVersion(), m.layer = c->Layer(), m.mask = c->TouchMask();
      changed |= m.moved;
      const Rect& b = m.shape->bounds;
      m.lo = alongY ? b.y : b.x;
      const float cx = b.x + b.width / 2, cy = b.y + b.height / 2;
      if (first) xLo = xHi = cx, yLo = yHi = cy, first = false;
      xLo = std::min(xLo, cx), xHi = std::max(xHi, cx), yLo = std::min(yLo, cy), yHi = std::max(yHi, cy);
    }
    // Nothing moved, came, left or changed its layers (the second step of a
    // frame, when only the frame moves things): the same contacts, no entries.
    if (!changed) return;
    // Insertion sort: linear on the nearly sorted order of the step before.
    for (std::size_t i = 1; i < colliders.size(); ++i)
      for (std::size_t j = i; j > 0 && colliders[j].lo < colliders[j - 1].lo; --j)
        std::swap(colliders[j], colliders[j - 1]);
    for (uint32_t bits = present; bits; bits &= bits - 1) layers[std::countr_zero(bits)].clear();
    present = 0;
    for (const Member& m : colliders) {
      Collider2D* c = m.collider;
      const Rect& b = m.shape->bounds;
      const int layer = c->Layer();
      const uint32_t bit = Collider2D::LayerBit(layer);
      if (!(present & bit)) present |= bit, reach[layer] = 0;
      reach[layer] |= c->TouchMask();
      layers[layer].push_back(alongY ? Entry{b.y, b.YMax(), b.x, b.XMax(), c, &c->gameObject(), m.shape, m.moved}
                                     : Entry{b.x, b.XMax(), b.y, b.YMax(), c, &c->gameObject(), m.shape, m.moved});
    }
    // The next step sorts along the wider spread (the board is tall).
    alongY = yHi - yLo > xHi - xLo;

    // Sweep each pair of layers that may meet: only pairs whose extents along
    // the axis meet are looked at closer.
    touching.Clear();
    entered.clear();
    for (uint32_t ps = present; ps; ps &= ps - 1) {
      const int p = std::countr_zero(ps);
      for (uint32_t qs = present & ~(Collider2D::LayerBit(p) - 1); qs; qs &= qs - 1) {
        const int q = std::countr_zero(qs);
        if (!(reach[p] & Collider2D::LayerBit(q)) || !(reach[q] & Collider2D::LayerBit(p))) continue;
        if (p == q)
          SweepWithin(layers[p]);
        else
          SweepAcross(layers[p], layers[q]);
      }
    }
    contacts.Swap(touching);
    // In a fixed order, so replays match.
    std::sort(entered.begin(), entered.end(), [](auto& x, auto& y) {
      return std::make_pair(x.first->Serial(), x.second->Serial()) <
             std::make_pair(y.first->Serial(), y.second->Serial());
    });
    entries += entered.size();
    for (auto& [a, b] : entered) {
      Dispatch(*a, *b);
      Dispatch(*b, *a);
    }
  }

  // Every enabled component on `to`'s object that listens hears that `other`
  // entered. Components added meanwhile are not told (the list may grow
  // under the walk; it only shrinks at the end of the frame).
  static void Dispatch(Collider2D& to, Collider2D& other) {
    GameObject& object = to.gameObject();
    if (!object.ActiveInHierarchy()) return;
    const std::size_t count = object.Components().size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = object.Components()[i].get();
      if (c->HearsTriggers() && c->IsActiveAndEnabled()) c->OnTriggerEnter2D(other);
    }
  }

  void SweepWithin(const std::vector<Entry>& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size() && list[j].lo <= list[i].hi; ++j) Consider(list[i], list[j]);
  }

  // Both lists walked together in the order of their low edges; each entry
  // meets those of the other list that begin within its extent.
  void SweepAcross(const std::vector<Entry>& p, const std::vector<Entry>& q) {
    std::size_t i = 0, j = 0;
    while (i < p.size() && j < q.size()) {
      if (p[i].lo <= q[j].lo) {
        const Entry& a = p[i++];
        for (std::size_t k = j; k < q.size() && q[k].lo <= a.hi; ++k) Consider(a, q[k]);
      } else {
        const Entry& b = q[j++];
        for (std::size_t k = i; k < p.size() && p[k].lo <= b.hi; ++k) Consider(b, p[k]);
      }
    }
  }

  void Consider(const Entry& a, const Entry& b) {
    if (b.crossHi < a.crossLo || b.crossLo > a.crossHi || a.object == b.object) return;
    const Pair key = std::minmax(a.collider->Serial(), b.collider->Serial());
    // Neither changed since the last step: the same answer as then (a pile
    // of held signals on a module is not tested again and again).
    if (!a.moved && !b.moved) {
      if (contacts.Contains(key)) touching.Insert(key);
      return;
    }
    if (!a.collider->MayTouch(*b.collider) || !Collider2D::Overlap(*a.shape, *b.shape)) return;
    touching.Insert(key);
    if (!contacts.Contains(key)) {
      const bool aFirst = a.collider->Serial() < b.collider->Serial();
      entered.emplace_back(aFirst ? a.collider : b.collider, aFirst ? b.collider : a.collider);
    }
  }

  void Forget(uint64_t serial) { contacts.EraseWith(serial); }
};

std::shared_ptr<TriggerWorld> WorldFor(Engine& engine) {
  return EngineLocal<TriggerWorld>::Get(engine, [](Engine& e, std::shared_ptr<TriggerWorld> world) {
    e.AddHook(Phase::PhysicsStep, [world] { world->Step(); });
  });
}

}  // namespace

void Physics2D::Register(Collider2D& collider) {
  auto world = WorldFor(collider.engine());
  for (auto& member : world->colliders)
    if (member.collider == &collider) return;
  world->colliders.push_back({&collider});
  world->joined = true;
}

void Physics2D::Unregister(Collider2D& collider) {
  auto world = EngineLocal<TriggerWorld>::Find(collider.engine());
  if (!world) return;
  std::erase_if(world->colliders, [&](const auto& member) { return member.collider == &collider; });
  world->joined = true;
  world->Forget(collider.Serial());
}

std::size_t Physics2D::ContactCount(Engine& engine) {
  auto world = EngineLocal<TriggerWorld>::Find(engine);
  return world ? world->contacts.Size() : 0;
}

std::size_t Physics2D::ColliderCount(Engine& engine) {
  auto world = EngineLocal<TriggerWorld>::Find(engine);
  return world ? world->colliders.size() : 0;
}

std::size_t Physics2D::EntryCount(Engine& engine) {
  auto world = EngineLocal<TriggerWorld>::Find(engine);
  return world ? world->entries : 0;
}

}  // namespace engine
