#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ComponentList.h"
#include "engine/GameObject.h"

namespace engine {

class Engine;

// The tree of objects. Owns every object and component; destruction is
// deferred to the end of the frame.
class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroyed at the end of the frame, or `delay` seconds of game time later.
  void Destroy(GameObject* object, double delay = 0);
  void Destroy(Component* component);
  // A scene change: every object not marked to survive goes.
  void Clear();

  const std::vector<GameObject*>& Roots() const { return roots_; }
  // "root/child/grandchild".
  GameObject* Find(std::string_view path) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;

  // First object active in the hierarchy carrying a T, in tree order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    for (auto* root : roots_)
      if (Search(*root, includeInactive, [&](GameObject& o) { return (found = o.GetComponent<T>()) != nullptr; }))
        break;
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* root : roots_)
      Search(*root, includeInactive, [&](GameObject& o) {
        for (auto& c : o.components_)
          if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return false;
      });
    return out;
  }
  // Every object, depth first in sibling order; `visit` may change the tree.
  void Walk(const std::function<void(GameObject&)>& visit) const;
  std::size_t ObjectCount() const { return objects_.size(); }
  // Grows whenever an object moves to another parent or a component is added
  // or sent to be destroyed, so that what depends on the tree above an object
  // can cheaply tell whether to look again.
  uint64_t TreeVersion() const { return treeVersion_; }
  // Changes whenever a look-up by type could answer otherwise: a component
  // added or sent to be destroyed, an object moved, activated or deactivated.
  // Never the same in two scenes, so a remembered miss cannot pass to another.
  uint64_t LookupVersion() const { return lookupVersion_; }
  // The same for a component added, the one change that can make a type the
  // scene has nowhere, active or not, appear.
  uint64_t AddedVersion() const { return addedVersion_; }
  // Components stepped by the loop right now (started, enabled, active, and
  // overriding the step), and those waiting for their Start.
  // Visual-only components count as stepped (while somebody looks).
  std::size_t FixedSteppedCount() const { return fixed_.Count() + visualFixed_.Count(); }
  std::size_t FrameSteppedCount() const { return frame_.Count() + visualFrame_.Count(); }
  std::size_t StartPendingCount() const { return starting_.Count(); }

  // Loop entry points (called by Engine).
  void RunStarts();
  // Visual-only components are stepped after the others, and only `observed`.
  void FixedUpdateAll(bool observed = true);
  void UpdateAll(bool observed = true);
  // Somebody looks again after `skipped` seconds of game time: every started
  // visual-only component hears it.
  void ResumeVisuals(double skipped);
  void ProcessDestroyQueue(double now);
  void BroadcastPause(bool paused);
  void BroadcastQuit();

 private:
  friend class GameObject;
  friend class Component;
  // Depth first in sibling order until `found` says so; skips inactive
  // subtrees unless asked not to. Lookups only: the tree must not change.
  template <class Found>
  static bool Search(GameObject& o, bool includeInactive, const Found& found) {
    if (!includeInactive && !o.ActiveInHierarchy()) return false;
    if (found(o)) return true;
    for (auto* child : o.children_)
      if (Search(*child, includeInactive, found)) return true;
    return false;
  }
  void Register(Component* component);
  // The tree changed (a parent, a component): both versions move on.
  void TreeChanged();
  void ActivationChanged();
  // A component's OnEnable or OnDisable is being delivered.
  void Enabled(Component* component);
  void Disabled(Component* component);
  void Forget(Component* component);
  ComponentList& FixedList(const Component* component);
  ComponentList& FrameList(const Component* component);
  std::vector<GameObject*>& SiblingsOf(GameObject* object);
  void DestroyNow(GameObject* object);
  void DestroyNow(Component* component);

  struct Delayed {
    Ref<GameObject> object;
    double due;
  };

  Engine* engine_;
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  uint64_t nextSerial_ = 1;
  uint64_t treeVersion_ = 1;
  uint64_t lookupVersion_;
  uint64_t addedVersion_;
  ComponentList all_;                        // every live component (pause and quit reach them)
  ComponentList starting_;                   // enabled on an active object, Start not yet called
  ComponentList fixed_;                      // started and enabled, overriding FixedUpdate
  ComponentList frame_;                      // started and enabled, overriding Update
  ComponentList visualFixed_, visualFrame_;  // the same for visual-only components
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Component*> componentQueue_;
  // The queues' round being destroyed; kept, so that a steady trickle of
  // destruction (finished sounds) allocates nothing.
  std::vector<Ref<GameObject>> destroyingObjects_;
  std::vector<Component*> destroyingComponents_;
  std::vector<Delayed> delayed_;
  std::vector<GameObject*> activation_;  // children being (de)activated, as a stack of snapshots
};

}  // namespace engine
