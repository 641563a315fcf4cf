#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Scene;

struct Transform {
  Vec3 localPosition{};
  float localRotation = 0;  // degrees about z
  Vec2 localScale{1, 1};
};

// A named node of the scene tree carrying components.
class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // Full path from the scene root, names joined by "/".
  std::string Path() const;

  bool ActiveSelf() const { return activeSelf_; }
  // This object and all its parents active (kept up to date, not walked).
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool PendingDestroy() const { return pendingDestroy_; }

  GameObject* Parent() const { return parent_; }
  void SetParent(GameObject* parent, bool keepWorldPosition = false);
  const std::vector<GameObject*>& Children() const { return children_; }
  GameObject* Child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  std::size_t ChildCount() const { return children_.size(); }
  // Direct child by name, or a descendant by "a/b/c".
  GameObject* Find(std::string_view path) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const GameObject* ancestor) const;

  // Handing out the transform for writing counts as a change of placement;
  // read it through a const object to leave the caches alone.
  Transform& transform() {
    PlacementChanged();
    return transform_;
  }
  const Transform& transform() const { return transform_; }
  Affine2D LocalMatrix() const;
  // The local matrix with another translation (a rectangle's anchored place).
  Affine2D LocalMatrixAt(Vec2 translation) const;
  Affine2D WorldMatrix() const;
  Affine2D WorldMatrixInverse() const;
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 position);
  float WorldRotation() const;

  // What is worked out from where objects are (world matrices, rectangle
  // sizes, collider shapes) is remembered with the stamp below and used again
  // while the stamp stays. The stamp changes when this object or one above it
  // changes its transform, rectangle, parent or components, or the screen
  // changes size: a change marks the subtree, so an object that stays put
  // under parents that stay put keeps its stamp however much moves elsewhere.
  uint64_t PlacementStamp() const {
    return placementDirty_ || placementEpoch_ != placementEpoch ? RefreshPlacement() : placementStamp_;
  }
  void PlacementChanged() {
    if (!placementDirty_) MarkPlacementDirty();
  }
  // Every placement at once (the screen's size changed).
  static void AllPlacementsChanged() { ++placementEpoch; }
  // A matrix worked out by a view of the scene, kept with the stamp it was
  // made at (the scene view keeps the object's matrix to its root space here).
  struct PlacementCache {
    uint64_t stamp = 0;
    Affine2D matrix{};
  };
  PlacementCache& ViewCache() const { return viewCache_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // Answers are remembered per type until the object's components change, so
  // asking again (every frame, every physics step) costs no dynamic_cast.
  template <class T>
  T* GetComponent() const {
    const void* key = TypeKey<T>();
    for (const auto& known : lookups_)
      if (known.type == key) return static_cast<T*>(known.found);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) {
        found = t;
        break;
      }
    lookups_.push_back({key, found});
    return found;
  }
  // GetComponent for a walk that asks every object of a subtree once: an
  // answer not remembered yet is looked up but not remembered, so objects
  // that come and go are not made to grow their memo by the walk.
  template <class T>
  T* PeekComponent() const {
    const void* key = TypeKey<T>();
    for (const auto& known : lookups_)
      if (known.type == key) return static_cast<T*>(known.found);
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  Scene& scene() const { return *scene_; }
  bool Persistent() const { return persistent_; }
  // Survives the scene being cleared (a scene change).
  void DontDestroyOnLoad() { persistent_ = true; }

  const std::shared_ptr<Liveness>& Life() const { return life_; }

 private:
  friend class Scene;
  GameObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> component);
  // One address per component type, to key the remembered lookups.
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  // The components changed (one added, one on its way out or gone); a
  // rectangle or canvas coming or going changes how the subtree is placed.
  void ForgetLookups() {
    lookups_.clear();
    PlacementChanged();
  }
  void PropagateActivation(bool nowActive);
  void MarkPlacementDirty();
  uint64_t RefreshPlacement() const;
  // Recomputes the cached ActiveInHierarchy of this subtree, without callbacks.
  void RefreshActive();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto* child : children_) child->CollectInChildren(out, includeInactive);
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  bool persistent_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  struct Lookup {
    const void* type;
    void* found;  // the T* GetComponent<T> answered, or null
  };
  mutable std::vector<Lookup> lookups_;
  Transform transform_;
  // A dirty object's descendants are all dirty, so a clean one has clean parents.
  mutable bool placementDirty_ = true;
  mutable uint64_t placementEpoch_ = 0;
  mutable uint64_t placementStamp_ = 0;
  mutable PlacementCache worldCache_, worldInverseCache_;
  // Cosine and sine of the last turn a matrix was made for: a moving object
  // mostly keeps its turn.
  mutable float turnDegrees_ = 0, turnCos_ = 1, turnSin_ = 0;
  mutable PlacementCache viewCache_;
  static inline uint64_t placementEpoch = 1;
  std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
};

using ObjectRef = Ref<GameObject>;

}  // namespace engine
